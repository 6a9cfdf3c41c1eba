/*
 * Turns the game-settings JSON into a zr_GameData, or into an error text when something in it does
 * not fit. LoadGameDataResource finds the file, LoadGameDataFile reads it and ParseGameData does
 * the rest, so all three report failure the same way. Inside, one reader function per object type
 * pulls its fields through an ObjectReader that knows its own path in the document. A bad value
 * throws a FieldError with that path, which abandons the whole read, and JsonFields::ReadDocument
 * hands the failure back as text.
 */
#include "lobby/GameDataLoader.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "platform/engine/ContentPaths.h"
#include "platform/engine/JsonFields.h"

namespace pinehunt {

namespace {

using nlohmann::json;

using JsonFields::FieldError;
using JsonFields::ObjectReader;

// A day: a longer idle limit is a typo.
constexpr float kMaxAfkSeconds = 86400;

zr_GameData::SceneInfo ReadScene(const json& value, std::string path) {
    ObjectReader r(value, std::move(path));
    zr_GameData::SceneInfo scene;
    scene.ShowName = r.String("ShowName");
    scene.m_Scene = r.String("m_Scene");
    scene.RealSceneName = r.String("RealSceneName");
    scene.Preview = r.String("Preview");
    // Finish comes after the last read, since a field counts as unknown only once every expected
    // one has been asked for. A field added to the struct must be read above this call, or files
    // that hold it are refused.
    r.Finish();
    return scene;
}

zr_GameData::GameModesEnabled ReadMode(const json& value, std::string path) {
    ObjectReader r(value, std::move(path));
    zr_GameData::GameModesEnabled mode;
    mode.ModeName = r.String("ModeName");
    const std::string name = r.String("m_GameMode");
    const auto parsed = GameModeFromName(name);
    // An unrecognised mode name stops the load instead of falling back on some default mode.
    if (!parsed) {
        throw FieldError(r.Field("m_GameMode"), "COOPS or IAMBIGFOOT",
                         JsonFields::Describe(json(name)));
    }
    mode.m_GameMode = *parsed;
    mode.isEnabled = r.Bool("isEnabled");
    r.Finish();
    return mode;
}

zr_GameData::GameTeamInfo ReadTeamUser(const json& value, std::string path) {
    ObjectReader r(value, std::move(path));
    zr_GameData::GameTeamInfo user;
    user.UserName = r.NonEmptyString("UserName");
    const std::string role = r.String("m_Role");
    // The comparison is exact, case included: "admin" is refused, so a misspelt role cannot end up
    // as either of the two.
    if (role == "Admin") {
        user.m_Role = zr_GameData::Role::Admin;
    } else if (role == "Moderator") {
        user.m_Role = zr_GameData::Role::Moderator;
    } else {
        throw FieldError(r.Field("m_Role"), "Admin or Moderator", JsonFields::Describe(json(role)));
    }
    // Never echo the value: a clear-text password put here by mistake stays out of the log.
    user.Password = r.SecretString("Password");
    if (!zr_GameData::IsPasswordHash(user.Password)) {
        throw FieldError(r.Field("Password"),
                         "a salted password hash (the password itself is never stored)",
                         "another text");
    }
    user.m_Color = r.Colour("m_Color");
    r.Finish();
    return user;
}

// Reads the array field `name` by calling readOne on each element, in file order, with that
// element's own path, so an error deep in a list still says which entry it came from. An empty
// array gives an empty list.
template <typename T, typename ReadOne>
std::vector<T> ReadList(ObjectReader& r, const char* name, ReadOne readOne) {
    const json& list = r.Array(name);
    std::vector<T> out;
    for (size_t i = 0; i < list.size(); ++i)
        out.push_back(readOne(list[i], r.Item(name, i)));
    return out;
}

// Only the first two entries are compared, and only by mode: isEnabled plays no part, and further
// entries are accepted. A mode that should not be offered is therefore switched off with
// isEnabled, not removed from the list.
void CheckModeOrder(const zr_GameData& data) {
    const auto& modes = data.m_GameModesAvailables;
    if (modes.size() < 2 || modes[0].m_GameMode != GameMode::COOPS ||
        modes[1].m_GameMode != GameMode::IAMBIGFOOT) {
        throw FieldError("m_GameModesAvailables", "COOPS first and IAMBIGFOOT second",
                         "another list");
    }
}

// Fills the settings field by field; the first bad one throws, so an error text covers one problem
// at a time. The result reaches the caller only through the return at the end, so a half-filled
// object never gets out.
std::shared_ptr<zr_GameData> ReadGameData(const json& root) {
    auto data = std::make_shared<zr_GameData>();
    zr_GameData& d = *data;
    ObjectReader r(root, "");
    d.UseLobbyChat = r.Bool("UseLobbyChat");
    d.UseVoiceChat = r.Bool("UseVoiceChat");
    d.ShowTeamMateHealthBar = r.Bool("ShowTeamMateHealthBar");
    d.KillCamFollowEnemys = r.Bool("KillCamFollowEnemys");
    d.ShowBlood = r.Bool("ShowBlood");
    d.DetectAFK = r.Bool("DetectAFK");
    d.MasterCanKickPlayers = r.Bool("MasterCanKickPlayers");
    d.ArriveKitsCauseDamage = r.Bool("ArriveKitsCauseDamage");
    d.CalculateNetworkFootSteps = r.Bool("CalculateNetworkFootSteps");
    d.Lock60FPS = r.Bool("Lock60FPS");
    d.ShowNetworkStats = r.Bool("ShowNetworkStats");
    d.RememberPlayerName = r.Bool("RememberPlayerName");
    d.AllScenes = ReadList<zr_GameData::SceneInfo>(r, "AllScenes", ReadScene);
    // The limits passed to Int are what make the narrowing to uint8_t lossless: 256 is refused
    // here instead of becoming 0.
    d.maxPlayersInRoom = static_cast<uint8_t>(r.Int("maxPlayersInRoom", 0, 255));
    d.GameVersion = r.String("GameVersion");
    d.AFKTimeLimit = r.Number("AFKTimeLimit", 0, kMaxAfkSeconds);
    d.m_GameModesAvailables =
        ReadList<zr_GameData::GameModesEnabled>(r, "m_GameModesAvailables", ReadMode);
    CheckModeOrder(d);
    d.Team1Name = r.String("Team1Name");
    d.Team1Color = r.Colour("Team1Color");
    d.Team2Name = r.String("Team2Name");
    d.Team2Color = r.Colour("Team2Color");
    d.SpactatePlayer = r.String("SpactatePlayer");
    d.Player1 = r.String("Player1");
    d.FPSBots = r.Strings("FPSBots");
    d.BigfootBots = r.Strings("BigfootBots");
    d.Animals = r.Strings("Animals");
    d.GameTeam = ReadList<zr_GameData::GameTeamInfo>(r, "GameTeam", ReadTeamUser);
    d.StoreHost = r.String("StoreHost");
    if (d.StoreHost.rfind("https://", 0) != 0 || d.StoreHost.size() <= 8 ||
        d.StoreHost.find_first_of("/?#", 8) != std::string::npos) {
        throw FieldError("StoreHost", "https:// followed by a host name only",
                         JsonFields::Describe(json(d.StoreHost)));
    }
    r.Finish();
    return data;
}

}  // namespace

GameDataLoadResult ParseGameData(std::string_view text, std::string_view source) {
    GameDataLoadResult result;
    if (std::optional<std::string> error = JsonFields::ReadDocument(
            text, source, [&](const json& root) { result.data = ReadGameData(root); })) {
        // Keeps ok() and error in step: whenever there is an error text, data is null, even if the
        // callback had already stored a result.
        result.data = nullptr;
        result.error = std::move(*error);
    }
    return result;
}

GameDataLoadResult LoadGameDataFile(const std::filesystem::path& file) {
    const std::optional<std::string> text = ContentPaths::ReadText(file);
    // A file that cannot be read gets its own error here, so that it is not reported as malformed
    // JSON.
    if (!text) {
        GameDataLoadResult result;
        result.error = ContentPaths::CannotRead(file);
        return result;
    }
    return ParseGameData(*text, file.string());
}

GameDataLoadResult LoadGameDataResource() {
    return LoadGameDataFile(ContentPaths::DataFile(zr_GameData::kResourceFile));
}

}  // namespace pinehunt
