#include "lobby/GameDataLoader.h"

#include <fmt/format.h>

#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <stdexcept>

#include "platform/engine/ContentPaths.h"

namespace pinehunt {

namespace {

using nlohmann::json;

// A field that is missing or wrong; carries the field's path for the message.
struct FieldError : std::runtime_error {
    FieldError(const std::string& field, const std::string& problem)
        : std::runtime_error(field + ": " + problem) {}
};

// Reads the members of one JSON object, remembering which it consumed so that the rest
// can be reported as unknown.
class ObjectReader {
  public:
    ObjectReader(const json& value, std::string path) : value_(value), path_(std::move(path)) {
        if (!value_.is_object()) throw FieldError(Where(), "expected an object");
    }

    bool Bool(const char* name) {
        const json& v = Member(name);
        if (!v.is_boolean()) throw FieldError(Field(name), "expected true or false");
        return v.get<bool>();
    }
    int Int(const char* name, int min, int max) {
        const json& v = Member(name);
        if (!v.is_number_integer()) throw FieldError(Field(name), "expected a whole number");
        const auto n = v.get<int64_t>();
        if (n < min || n > max) {
            throw FieldError(Field(name), fmt::format("expected a number from {} to {}", min, max));
        }
        return static_cast<int>(n);
    }
    float Float(const char* name, float min) {
        const json& v = Member(name);
        if (!v.is_number()) throw FieldError(Field(name), "expected a number");
        const double d = v.get<double>();
        if (!(d >= min) || d > std::numeric_limits<float>::max()) {
            throw FieldError(Field(name), fmt::format("expected a number of at least {}", min));
        }
        return static_cast<float>(d);
    }
    std::string String(const char* name) {
        const json& v = Member(name);
        if (!v.is_string()) throw FieldError(Field(name), "expected a text");
        return v.get<std::string>();
    }
    std::vector<std::string> Strings(const char* name) {
        const json& v = Array(name);
        std::vector<std::string> out;
        for (size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_string()) throw FieldError(Item(name, i), "expected a text");
            out.push_back(v[i].get<std::string>());
        }
        return out;
    }
    Color Colour(const char* name) {
        const json& v = Member(name);
        const std::string field = Field(name);
        if (!v.is_array() || v.size() != 4) {
            throw FieldError(field, "expected [red, green, blue, alpha]");
        }
        float c[4];
        for (size_t i = 0; i < 4; ++i) {
            if (!v[i].is_number() || v[i].get<double>() < 0 || v[i].get<double>() > 1) {
                throw FieldError(field, "each channel must be a number from 0 to 1");
            }
            c[i] = v[i].get<float>();
        }
        return Color{c[0], c[1], c[2], c[3]};
    }
    const json& Array(const char* name) {
        const json& v = Member(name);
        if (!v.is_array()) throw FieldError(Field(name), "expected a list");
        return v;
    }
    std::string Item(const char* name, size_t index) const {
        return fmt::format("{}[{}]", Field(name), index);
    }
    std::string Field(const char* name) const { return path_.empty() ? name : path_ + "." + name; }

    // Every member must have been read.
    void Finish() const {
        for (const auto& [key, unused] : value_.items()) {
            if (!read_.count(key)) throw FieldError(Field(key.c_str()), "unknown field");
        }
    }

  private:
    const json& Member(const char* name) {
        read_.insert(name);
        const auto it = value_.find(name);
        if (it == value_.end()) throw FieldError(Field(name), "missing");
        return *it;
    }
    std::string Where() const { return path_.empty() ? "(top level)" : path_; }

    const json& value_;
    std::string path_;
    std::set<std::string> read_;
};

zr_GameData::SceneInfo ReadScene(const json& value, std::string path) {
    ObjectReader r(value, std::move(path));
    zr_GameData::SceneInfo scene;
    scene.ShowName = r.String("ShowName");
    scene.m_Scene = r.String("m_Scene");
    scene.RealSceneName = r.String("RealSceneName");
    scene.Preview = r.String("Preview");
    r.Finish();
    return scene;
}

zr_GameData::GameModesEnabled ReadMode(const json& value, std::string path) {
    ObjectReader r(value, std::move(path));
    zr_GameData::GameModesEnabled mode;
    mode.ModeName = r.String("ModeName");
    const std::string name = r.String("m_GameMode");
    const auto parsed = GameModeFromName(name);
    if (!parsed) throw FieldError(r.Field("m_GameMode"), "expected COOPS or IAMBIGFOOT");
    mode.m_GameMode = *parsed;
    mode.isEnabled = r.Bool("isEnabled");
    r.Finish();
    return mode;
}

zr_GameData::GameTeamInfo ReadTeamUser(const json& value, std::string path) {
    ObjectReader r(value, std::move(path));
    zr_GameData::GameTeamInfo user;
    user.UserName = r.String("UserName");
    if (user.UserName.empty()) throw FieldError(r.Field("UserName"), "must not be empty");
    const std::string role = r.String("m_Role");
    if (role == "Admin") {
        user.m_Role = zr_GameData::Role::Admin;
    } else if (role == "Moderator") {
        user.m_Role = zr_GameData::Role::Moderator;
    } else {
        throw FieldError(r.Field("m_Role"), "expected Admin or Moderator");
    }
    // Never echo the value: a clear-text password put here by mistake stays out of the log.
    user.Password = r.String("Password");
    if (!zr_GameData::IsPasswordHash(user.Password)) {
        throw FieldError(r.Field("Password"),
                         "expected a salted password hash (the password itself is never stored)");
    }
    user.m_Color = r.Colour("m_Color");
    r.Finish();
    return user;
}

template <typename T, typename ReadOne>
std::vector<T> ReadList(ObjectReader& r, const char* name, ReadOne readOne) {
    const json& list = r.Array(name);
    std::vector<T> out;
    for (size_t i = 0; i < list.size(); ++i)
        out.push_back(readOne(list[i], r.Item(name, i)));
    return out;
}

void CheckModeOrder(const zr_GameData& data) {
    const auto& modes = data.m_GameModesAvailables;
    if (modes.size() < 2 || modes[0].m_GameMode != GameMode::COOPS ||
        modes[1].m_GameMode != GameMode::IAMBIGFOOT) {
        throw FieldError("m_GameModesAvailables", "must list COOPS first and IAMBIGFOOT second");
    }
}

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
    d.maxPlayersInRoom = static_cast<uint8_t>(r.Int("maxPlayersInRoom", 0, 255));
    d.GameVersion = r.String("GameVersion");
    d.AFKTimeLimit = r.Float("AFKTimeLimit", 0);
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
        throw FieldError("StoreHost", "expected https:// followed by a host name only");
    }
    r.Finish();
    return data;
}

}  // namespace

GameDataLoadResult ParseGameData(std::string_view text, std::string_view source) {
    GameDataLoadResult result;
    try {
        const json root = json::parse(text.begin(), text.end());
        result.data = ReadGameData(root);
    } catch (const FieldError& e) {
        result.error = fmt::format("{}: {}", source, e.what());
    } catch (const json::parse_error& e) {
        result.error = fmt::format("{}: not valid JSON ({})", source, e.what());
    } catch (const json::exception& e) {
        result.error = fmt::format("{}: {}", source, e.what());
    }
    return result;
}

GameDataLoadResult LoadGameDataFile(const std::filesystem::path& file) {
    const std::optional<std::string> text = ContentPaths::ReadText(file);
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
