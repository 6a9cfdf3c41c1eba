#pragma once
// The match manager: one per match scene ("GamePlay"), on the scene object that also
// carries the match's NetworkView (its remote calls "RevivePlayer",
// "AddMyNameToKilledPlayer" and "RPC_ConvertToBigfoot" arrive there) and the population
// manager. Reached through GameManager::instance().
//
// Life cycle:
//   Awake   the match start, in this order: remember whether this client is master;
//           after the tutorial mark the menu to show the summary; not connected: load
//           "Menu" and stop; become the instance, find the voice recorder; create the
//           local avatar (InitPlayer(FPS)); cache "FPS" as the local team; after the
//           tutorial draw the in-game quest 5 s later, before it hide the quest line; send
//           the nine kill values as 0; reset the match tallies and the quest counters.
//   Awake (connected) to OnDisable: the reward port and the in-match quest port are bound
//           for this manager.
//   Start   the gameplay tutorial, when the tutorial hunt was asked for in single player
//           and the tutorial is not complete.
//   Room callbacks (while enabled): players entering and leaving, the master hand-over,
//           the local player's property changes, the local client leaving the room.
//
// The implementation is split by concern: GameManager.cpp (start, room callbacks, game
// mode and teams), GameManager_Spawn.cpp (spawning, equipping, spectating, revival,
// Bigfoot conversion), GameManager_Kills.cpp (deaths and drops, creature death accounting,
// assistance rewards, coins and ammunition), GameManager_Notifications.cpp (side and centre
// messages, ads and analytics requests), GameManager_Quests.cpp (the in-match quests).
//
// Everything runs on the main loop of the manager's device. Operations that need the HUD
// (UIManager) or another optional component skip that step when it is absent; those that
// the game binds to buttons may be called at any time after Awake.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "match/InMatchQuestsPort.h"
#include "match/SummeryPanal.h"
#include "match/Team.h"
#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/Object.h"
#include "platform/net/NetTypes.h"
#include "platform/net/NetworkCallbacks.h"
#include "platform/net/TypedArgs.h"
#include "profile/CoinLedger.h"
#include "profile/GameMode.h"
#include "profile/RewardPorts.h"

namespace pinehunt {

class AudioSource;
class Camera;
class CreatureAI;
class FirstPersonBody;
class GameObject;
class NetworkPlayer;
class NetworkView;
class QuestData;
class Text;
class VoiceRecorder;
class Weapon;
class WeaponSet;

class GameManager : public NetworkBehaviour, public MatchRewardsPort, public InMatchQuestsPort {
  public:
    // --- Fixed amounts ------------------------------------------------------------------
    static constexpr int kCoinPurchasePrice = 2000;  // every HUD coin purchase
    static constexpr int kHealthPurchaseHeal = 300;  // "Health" purchase, rewarded refill
    static constexpr float kEquipDelay = 1;          // spawn to EquipWeaponDelayed
    static constexpr float kIngameQuestDelay = 5;    // match start to InitIngameQuest
    static constexpr float kConnectedNoticeSeconds = 2;
    static constexpr float kKillDisplayDelay = 3;  // main monster death to its display
    static constexpr float kSideMessageSeconds = 3;
    static constexpr float kCenterMessageSeconds = 4;
    static constexpr int kRoomClosesAfterMainMonsters = 2;

    // --- Spawning and teams (content sets the lists with the scene) ---------------------
    std::vector<Vector3> FPSSpawnPoint;
    std::vector<Vector3> bigFootSpawnPoint;  // one per monster slot
    std::vector<Vector3> bearSpawn;
    std::vector<Vector3> wolfSpawn;
    std::vector<Vector3> dearSpawn;
    // Every networked player avatar in the scene; each avatar adds itself when created and
    // removes itself when destroyed.
    std::vector<Ref<NetworkPlayer>> playersList;
    int32_t currentFPSSpawnPoint = 0;
    int32_t currentBigfootSpawnPoint = 0;
    bool isGameModeSet = false;
    std::optional<PlayerRef> newPlayerJoined;  // declared; not used
    Ref<pinehunt::VoiceRecorder> VoiceRecorder;
    // Players who died and have not been revived.
    std::vector<PlayerRef> nameOfKilledPlayers;
    bool MicStatus = true;  // no behaviour depends on it
    GameMode mGameMode = GameMode::COOPS;
    bool isGameOver = false;
    bool isGameStart = false;
    bool wasAlreadyMaster = false;
    // Weapon slots and camouflages handed back after a revive (written at death).
    int32_t weapon0 = -1;
    int32_t weapon1 = -1;
    int32_t weaponCamo0 = -1;
    int32_t weaponCamo1 = -1;

    // --- Carried field items (GameManager_Items.cpp; counted per match) -----------------
    // Carrying limits (set with the scene).
    int32_t maxHealthkit = 0;
    int32_t maxTraps = 0;
    int32_t maxBait = 0;
    int32_t maxHungerItem = 0;
    int32_t maxThirstItem = 0;
    // Switched on while the goggles are on.
    Ref<Camera> HeighlightCamera;
    int32_t healthkitInHand = 0;
    int32_t trapInHand = 0;
    int32_t baitInHand = 0;
    int32_t hungerItemInHand = 0;
    int32_t thirstItemInHand = 0;
    // The stored render camera (CameraRendered).
    Ref<Camera> cameraRender;
    Ref<AudioSource> okButtonSound;
    Ref<AudioSource> backButtonSound;
    Ref<AudioSource> hungerItemUseSound;
    Ref<AudioSource> thirstItemUseSound;
    Ref<AudioSource> medkitUseSound;
    Ref<AudioSource> trapPlacementSound;
    Ref<AudioSource> mapOpenSound;

    // --- Notifications (HUD objects of the match scene) ---------------------------------
    std::vector<Ref<Text>> SideNoticification;  // side-message slots
    Ref<Text> CenterNoticification;
    Ref<Text> noticificationHeading;
    Ref<Text> noticificationDecription;
    Ref<Text> inGameNoticificationHeading;  // its parent is the in-game-quest panel
    Ref<GameObject> coinupdateTextPanel;
    Ref<Text> coinupdateText;

    // --- In-match quests (GameManager_Quests.cpp) ---------------------------------------
    // The daily and game quest sets and the kill rewards come with the match scene.
    std::shared_ptr<const QuestData> dailyQuestData;
    std::shared_ptr<const QuestData> GameQuestData;
    Ref<Text> IngameQuestDisplayer;
    // Kills of each kind since the current in-game quest was drawn.
    int32_t TotalIngamekillCountBear = 0;
    int32_t TotalIngamekillCountFeralPig = 0;
    int32_t TotalIngamekillCountWolf = 0;
    int32_t TotalIngamekillCountPlayer = 0;
    // Coins per kill of the local player. The end-of-match summary reckons bears, wolves,
    // players and feral pigs at its own fixed amounts, which these four must equal.
    int32_t bearKillReward = SummeryPanal::kCoinsPerBear;
    int32_t wolfKillReward = SummeryPanal::kCoinsPerWolf;
    int32_t pigKillReward = SummeryPanal::kCoinsPerFeralPig;
    int32_t playerKillReward = SummeryPanal::kCoinsPerPlayer;
    int32_t bigfootKillReward = 0;
    int32_t monsterKillReward = 0;

    // --- Statics (one per device) -------------------------------------------------------
    // The manager of the current match; null outside a match.
    static GameManager* instance();
    // The local player's avatar; null before it is created and after it is gone.
    static NetworkPlayer* myNetworkPlayer();
    static void setMyNetworkPlayer(NetworkPlayer* player);

    // --- Engine hooks -------------------------------------------------------------------
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // --- Spawning (GameManager_Spawn.cpp) -----------------------------------------------
    // RefreshInstance with the local avatar, the settings asset's Player1 template, team.
    void InitPlayer(Team team);
    // (Re)creates the local avatar from `avatarTemplate` at a spawn point (a revive: where
    // the old body fell, and that point stays moved), announces the team, resets the bots
    // and equips after 1 s. A missing template or an empty spawn list is a content error:
    // logged, and no avatar is created.
    void RefreshInstance(const std::string& avatarTemplate, Team team);
    // The hunter spawn point: the first before the tutorial is complete; then the next in
    // turn when `sequencial`, else one drawn uniformly. `team` is not used. None (logged)
    // for an empty list.
    std::optional<Vector3> GetAnTeamSpawnPoint(Team team, bool sequencial);
    // "RPC_SetTeam" (team, local name) on the local avatar's view to all, buffered; then
    // the local "Team" property = the team's name.
    static void SetPlayerTeam(Team team);
    // 2 -> BIGFOOT, 1 -> FPS, other -> None; "Team" property, then respawn.
    void JoinTeam(int id);
    // Re-initialises the population's bots. During the match start (Awake) there is
    // nothing to reset yet: the population manager comes up after the match manager and
    // starts its own bots. Start then only checks that it came up (a population still
    // missing by then is reported, once, as missing).
    void ResetAI();
    // Gives the weapons: the kept ones after a revive, else the weapon-test offer, else
    // the equipped weapon (Constants::CurrentWeaponEquipped).
    void EquipWeaponDelayed();
    // Spectating (HUD buttons).
    void Spactate();
    void SpactatePlayer(const std::string& spectatorTemplate);
    void SetUpSpectating(GameObject& obj);
    // Revives the local player where it fell, with its weapons.
    void ReviveMe() override;
    // The local client gives up the match: isGameOver, leave the room.
    void ShowGameOver();
    // Remote call "RPC_ConvertToBigfoot": converts the local player when it is the one.
    void RPC_ConvertToBigfoot(PlayerRef bigfootPlayer);
    // Remote call "RevivePlayer": `player` is no longer among the dead; only the player
    // itself announces its revival (from anyone else: refused, logged).
    void RevivePlayer(PlayerRef player, const RpcInfo& info);

    // --- Game mode and teams (GameManager.cpp) ------------------------------------------
    // The room's mode; COOPS outside a room or for a missing or unknown value (read again
    // next time); a value once read is kept.
    GameMode GetGameMode();
    // `p`'s "Team" property; none when `p` is missing or the client is not connected.
    std::optional<std::string> GetTeam(std::optional<PlayerRef> p) const;
    Team GetTeamEnum(std::optional<PlayerRef> p) const;
    static Team GetPlayerTeam();
    // The first avatar in playersList whose view is owned by `player`; null if absent.
    static NetworkPlayer* GetNetWorkPlayer(PlayerRef player);
    // The "Team" value of the local player's property cache ("" when none); the write
    // goes into the cache only.
    std::string myTeam() const;
    void myTeam(const std::string& team);
    bool IsMasterClient() const;
    // The stored render camera, or the current camera when none is stored. A write is
    // ignored while the stored camera is active and enabled and not of lower depth.
    Camera* CameraRendered() const;
    void CameraRendered(Camera* camera);

    // --- Room callbacks -----------------------------------------------------------------
    void OnPlayerEnteredRoom(const NetPlayer& player) override;
    void OnPlayerLeftRoom(const NetPlayer& player) override;
    void OnLeftRoom() override;
    void OnPlayerPropertiesUpdate(const NetPlayer& player, const PropertyTable& changed) override;

    // --- Deaths, kills and coins (GameManager_Kills.cpp) --------------------------------
    // The local player died: remember its kept weapons and send "AddMyNameToKilledPlayer".
    void SendMasterMyName();
    // Remote call "AddMyNameToKilledPlayer": records the death; the master drops the items.
    // Only the dead player announces its death: a call naming anyone but its sender is
    // refused (logged) on every phone, so nobody is marked dead or robbed of a drop by
    // another phone.
    void AddMyNameToKilledPlayer(PlayerRef newPlayer, int weapon0, int weapon1, int health,
                                 int trapsToDrop, int wepon0Camoindex, int wepon1Camoindex,
                                 int gernadeCount, int weapon0Ammo, int weapon1Ammo,
                                 int weapon0BulletLeft, int weapon1BulletLeft, const RpcInfo& info);
    // The creature death accounting on the master client: the first time a creature's
    // health reaches 0 (the creature kit's damage step calls it, with the attacking
    // player's actor number or -1). Analytics, the main-monster count and the room
    // closing, the dead state, the attacker's "Kills" and kill value.
    void CreatureDeathAccounting(CreatureAI& creature, int attackerActor);
    // The reduced form on every other client, when the mirrored health reaches 0.
    void MirroredCreatureDeath(CreatureAI& creature);
    // The assistance reward of a main monster on this device (3 s after its death).
    void MonsterKillDisplayer(CreatureAI& creature);
    // On the master client: creature slot 0 runs away after it hit a hunter.
    void BigfootHitPlayer(int index);
    // Takes `price` coins for `reason` through the coin ledger; without them, says so (the
    // "oops" popup) and answers false.
    bool checkcoins(int price, CoinReason reason);
    void coinPurchase(const std::string& purchasetype);
    void RewardedAd(const std::string& str);
    // The amount RewardedAmo adds to the weapon in hand, by its weapon number.
    static int AmmoRewardFor(int weaponNumber);
    static constexpr int kGrenadeReward = 2;
    void RewardedAmo(bool isGernade) override;
    void GiveCoinsToPlayer(int amount);
    void GiveCoinsToPlayerWithPopup(int amount);
    void AddCoinsToAllPlayers(int amount);
    void UpdateCoinTextMessage(const std::string& str);

    // --- Field items and goggles (GameManager_Items.cpp) --------------------------------
    // Every use needs the local avatar with a living body: with nothing carried, nothing to
    // heal or a dead body, an action does nothing and shows nothing.
    //
    // Pickups and purchases: below the limit the count rises by 1, its HUD text shows it,
    // and true; at the limit false. PickupGoggle shows the goggle button (false when shown).
    bool PickupTraps();
    bool PickupBait();
    bool PickUpHealthKit();
    bool PickupHungerItem();
    bool PickupThirstItem();
    bool PickupGoggle();
    // Heals 100 when the local body is below its maximum; false otherwise.
    bool MeatPickupHeal();
    // A medical kit: -1 kit and HealPlayer(100), unless at full health.
    void AddHealth();
    // Eats / drinks: -1 item, the sound, every copy of the body loses its hunger / thirst,
    // tutorial step 5 / 6. Nothing without hunger / thirst points or when not used.
    void UseHungerItem();
    void UseThirstItem();
    // Enter (true) or leave (false) placement on the local body's ItemPlacement.
    void SetPlayerTrapControl(bool value);
    void SetPlayerBaitControl(bool value);
    // Places one trap / bait ("RPC_SpawnTrap" / "RPC_SpawnBait"; the master creates the room
    // object); with none left the placement mode is left.
    void SpawnTrap();
    void SpawnBait();
    // Goggles on / off: the highlight camera, the other teams' avatar highlights (all of
    // them hidden when off), the local filter's fade.
    void UseGoggle(bool status);
    // Field items used by the local player in this match (the autopilot's summary).
    int32_t fieldItemsUsed = 0;

    // --- Notifications, ads, analytics (GameManager_Notifications.cpp) ------------------
    void ShowSideNoticification(const std::string& message, Color textColor);
    void ShowSideNoticification(const std::string& message);
    void ShowCenterNoticification(const std::string& message);
    void DisableCenterNoticification();
    void ShowAd();
    void MasterRestrictedShowAd(const std::string& logevent);
    void LogEvent(const std::string& log);

    // --- In-match quests (GameManager_Quests.cpp) ---------------------------------------
    // All of it acts on the local player's device only. The match scene gives the manager
    // its two quest sets and kill rewards (BuildMatchManager); a manager built without them
    // logs that quests are missing, draws nothing and pays no kill coins.
    //
    // Draws a new in-game quest (none whose monster died this match), resets the four
    // per-quest counters, shows the quest on the HUD line and the in-game-quest panel's
    // heading, rewrites the HUD line and switches the markers. When no quest can be drawn
    // the match keeps its quest and nothing changes.
    void InitIngameQuest();
    // The HUD line from the counters, for in-game quests 0-9; other quests keep their text.
    void setIngameQuestText();
    // After the tutorial: every animal's and bot's marker hidden, then those the in-game
    // quest asks for shown (QuestMarkers).
    void EnableIndicaterForQuest();
    // Marks the first listed creature named `AIName`; nothing when none is listed.
    void EnableIndicater(const std::string& AIName) override;
    // The local player's kill values changed: after the tutorial, kill coins, monster
    // tallies, HUD flags and quest steps, then the HUD line.
    void UpdateQuest(const NetPlayer& targetPlayer);
    // One step of game quest `questNumber` (after the tutorial); "Game Quest Complete" is
    // queued when it completes.
    void SetGameQuestComplete(int questNumber) override;
    // One step of daily-set quest `questNumber`: a daily quest queues "Daily Quest
    // Complete" (its reward waits for the menu's claim); the in-game quest is paid at once,
    // counted for the summary and its panel shown; any other quest is not advanced.
    void SetDailyQuestComplete(int questNumber) override;
    // Shows the in-game-quest panel (the parent of inGameNoticificationHeading).
    void ShowIngameQuest();
    // The current in-game quest number in the daily set: the stored one, last drawn by
    // InitIngameQuest (by an earlier match until this match draws its own).
    int QuestIndexInGame() const;
    std::optional<int> InGameQuest() const override { return QuestIndexInGame(); }

    // The manager's own networked view (the scene object's).
    NetworkView* view() const;

  private:
    void RegisterRemoteCalls();
    // The reward and in-match quest ports, bound for this manager from its start while
    // it is enabled.
    void BindPorts();
    void UnbindPorts();
    void SendMatchStartKillValues();
    void ResetMatchCounters();
    void HideConnectionNotice();
    void DropItems(NetworkPlayer& dead, int weapon0, int weapon1, int health, int trapsToDrop,
                   int wepon0Camoindex, int wepon1Camoindex, int gernadeCount, int weapon0Ammo,
                   int weapon1Ammo, int weapon0BulletLeft, int weapon1BulletLeft);
    void DropWeapon(WeaponSet& masterWeapons, int slot, Vector3 around, int camo, int ammo,
                    int bulletLeft);
    void DropItem(int templateIndex, int positionIndex, Vector3 around, int count);
    Vector3 DropPoint(Vector3 around);
    // +1 main monster on this device's HUD, the kill display 3 s later; the new count.
    int CountMainMonsterDeath(CreatureAI& creature);
    void ApplyCamouflage(Weapon& weapon, std::optional<int> camo);
    WeaponSet* LocalWeapons() const;
    // The local avatar's body when it is alive; null otherwise.
    FirstPersonBody* LivingLocalBody() const;

    std::optional<size_t> ChooseSpawnPoint(bool sequencial);
    bool AdManagerExists() const;
    // "offline_" / "COOP_" + what + "_dead" by the kind of match; none in IAMBIGFOOT.
    void LogDeathEventOf(const std::string& what);

    bool started_ = false;  // the match start ran to the end (connected)
    // The first spawn runs in Awake, before the population manager beside it has come up:
    // Start checks that it did.
    bool resetAIPending_ = false;
    bool questsMissingLogged_ = false;
};

}  // namespace pinehunt
