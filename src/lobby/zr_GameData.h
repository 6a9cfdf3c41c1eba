#pragma once
// The game-settings asset: the tunable settings of the game (room size, application
// version, game modes, templates, team users) and the player-name check. It is the
// resource "GameData", read from data/gamedata.json under the content root, and is loaded
// once per device per run: synchronously by Instance(), or without blocking by the routine
// AsyncLoadData(). Values changed at run time (maxPlayersInRoom, CurrentTeamUser) last until
// the end of the run and are never saved.
//
// Team users' passwords are kept only as salted password hashes (see HashPassword); neither
// the file nor the log ever holds one in the clear.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/MathUtil.h"
#include "platform/engine/Routine.h"
#include "profile/GameMode.h"

namespace pinehunt {

class zr_GameData {
  public:
    enum class Role { Admin = 0, Moderator = 1 };

    struct GameTeamInfo {
        std::string UserName;
        Role m_Role = Role::Moderator;
        // A salted hash in the password-hash string format, never the password itself.
        std::string Password;
        Color m_Color;
    };

    struct SceneInfo {
        std::string ShowName;
        std::string m_Scene;  // the scene's registered name
        std::string RealSceneName;
        std::string Preview;  // picture name
    };

    struct GameModesEnabled {
        std::string ModeName;
        GameMode m_GameMode = GameMode::COOPS;
        bool isEnabled = true;
    };

    struct ScoreRewards {
        int ScorePerKill = 50;
        int ScorePerHeadShot = 25;
        int ScoreForWinMatch = 100;
        int ScorePerTimePlayed = 3;
    };

    // The resource name and the file that holds it, under the content root's data/.
    static constexpr std::string_view kResourceName = "GameData";
    static constexpr std::string_view kResourceFile = "gamedata.json";

    // Fields, in declared order, with their construction defaults -------------------------
    bool UseLobbyChat = true;
    bool UseVoiceChat = true;
    bool ShowTeamMateHealthBar = true;
    bool KillCamFollowEnemys = true;
    bool ShowBlood = true;
    bool DetectAFK = false;
    bool MasterCanKickPlayers = true;
    bool ArriveKitsCauseDamage = true;
    bool CalculateNetworkFootSteps = false;
    bool Lock60FPS = true;
    bool ShowNetworkStats = false;
    bool RememberPlayerName = true;
    std::vector<SceneInfo> AllScenes;
    uint8_t maxPlayersInRoom = 4;
    std::string GameVersion = "1.0";
    float AFKTimeLimit = 60;
    // COOPS first, IAMBIGFOOT second: matchmaking takes them by position.
    std::vector<GameModesEnabled> m_GameModesAvailables;
    std::string Team1Name = "Delta";
    Color Team1Color{0, 0, 1, 1};
    std::string Team2Name = "Recon";
    Color Team2Color{0, 1, 0, 1};
    std::string SpactatePlayer;  // template names; empty for none
    std::string Player1;
    std::vector<std::string> FPSBots;
    std::vector<std::string> BigfootBots;
    std::vector<std::string> Animals;
    std::vector<GameTeamInfo> GameTeam;
    std::optional<GameTeamInfo> CurrentTeamUser;  // run time only
    bool isChating = false;                       // run time only
    // Host (scheme and authority) of the platform store whose application page the rating
    // prompt and the version gate open.
    std::string StoreHost = "https://store.pinehunt.example";

    // Loading ------------------------------------------------------------------------------
    // The asset, loading it synchronously on first use; none (nullptr) when the resource
    // is missing or malformed (logged) or while an asynchronous load is under way.
    static zr_GameData* Instance();
    // Loads the asset without blocking: the file is read and checked on a following frame
    // through the device's work queue, and the routine waits a frame at a time until then.
    // The load completes even if the routine's component goes away first.
    static Routine AsyncLoadData();
    static bool isDataCached();
    static bool isCaching();
    static zr_GameData* m_Data();
    // The asset is unloaded (disabled): isDataCached is cleared.
    static void OnDisable();
    // Forgets the loaded asset on this device (tests, content reloads).
    static void Unload();
    // Installs an asset built elsewhere (a test, a tool) as this device's loaded one.
    static void Install(std::shared_ptr<zr_GameData> data);

    // Player names ---------------------------------------------------------------------------
    // 0 free, 1 reserved by a team user (exact match), 2 contains '[' or '{'. A free name
    // signs the team user out.
    int CheckPlayerName(const std::string& pName);
    // Team-user sign-in: the first entry with that name whose hash accepts the password
    // becomes CurrentTeamUser.
    bool CheckPasswordUse(const std::string& PName, const std::string& Pass);
    // " <color=#RRGGBBAA>[Role]</color>" for the signed-in team user, "" when none.
    std::string RolePrefix() const;

    // A salted hash of `password` in the password-hash string format (interactive cost).
    static std::string HashPassword(std::string_view password);
    // Whether `hash` is a password hash this build can verify.
    static bool IsPasswordHash(std::string_view hash);
};

std::string_view RoleName(zr_GameData::Role role);
// Eight upper-case hexadecimal digits: red, green, blue, alpha.
std::string ColorToHexRGBA(Color color);

}  // namespace pinehunt
