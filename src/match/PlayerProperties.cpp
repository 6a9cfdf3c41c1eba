/*
 * Turns per-player counters and role text into reads and writes of the room's player properties,
 * looked up by actor number. Reads go through Cached, and a failed lookup becomes 0 or an empty
 * string. Writes take two paths: kills go through Raise, which passes on only the increment, while
 * deaths and score work out a new total from the cached one and send it through Set. Both paths
 * first check that the player is in the room.
 */
#include "match/PlayerProperties.h"

#include <fmt/format.h>

#include <limits>

#include "lobby/PlayerNameRules.h"
#include "lobby/zr_GameTexts.h"
#include "match/PropertiesKeys.h"
#include "platform/engine/SaturatingMath.h"
#include "platform/net/NetworkClient.h"

namespace pinehunt {

namespace {

// Null both outside a room and when the room has no player with that actor number, so the result
// must be tested before use.
const NetPlayer* Cached(PlayerRef p) {
    const NetworkClient& client = NetworkClient::Current();
    const NetRoom* room = client.room();
    return room != nullptr ? room->GetPlayer(p.actorNumber) : nullptr;
}

}  // namespace

bool PlayerProperties::TryGetInt(PlayerRef p, std::string_view key, int32_t& out) {
    const NetPlayer* player = Cached(p);
    if (player == nullptr) return false;
    const Value* value = player->customProperties.Find(Value(key));
    // A value of another type counts as absent. On false, out keeps whatever the caller put there.
    if (value == nullptr || !value->is<int32_t>()) return false;
    out = *value->as<int32_t>();
    return true;
}

// A result of 0 can mean a stored 0 or no usable value; TryGetInt tells the two apart.
int32_t PlayerProperties::GetKills(PlayerRef p, std::string_view key) {
    int32_t value = 0;
    return TryGetInt(p, key, value) ? value : 0;
}

int32_t PlayerProperties::GetKills(PlayerRef p) {
    return GetKills(p, PropertiesKeys::KillsKey);
}

int32_t PlayerProperties::GetDeaths(PlayerRef p) {
    return GetKills(p, PropertiesKeys::DeathsKey);
}

int32_t PlayerProperties::GetPlayerScore(PlayerRef player) {
    return GetKills(player, PropertiesKeys::ScoreKey);
}

// Replaces the stored value, so callers pass the full total, not an increment.
void PlayerProperties::Set(PlayerRef p, std::string_view key, int32_t value) {
    NetworkClient& client = NetworkClient::Current();
    if (Cached(p) == nullptr) {
        Log::Warning("property '{}' not sent: player {} is not in the room", std::string(key),
                     p.actorNumber);
        return;
    }
    PropertyTable change;
    change.Set(Value(key), Value(value));
    client.SetPlayerProperties(p.actorNumber, change);
}

// Kill values only rise: each post is a compare-and-set raise, so a late echo or a second
// writer can neither lower a value nor lose a kill.
void PlayerProperties::Raise(PlayerRef p, std::string_view key, int32_t by) {
    if (Cached(p) == nullptr) {
        Log::Warning("property '{}' not sent: player {} is not in the room", std::string(key),
                     p.actorNumber);
        return;
    }
    NetworkClient::Current().RaisePlayerProperty(p.actorNumber, Value(key), by);
}

void PlayerProperties::PostKill(PlayerRef p, int32_t kills) {
    Raise(p, PropertiesKeys::KillsKey, kills);
}

void PlayerProperties::PostKill(PlayerRef p, std::string_view key) {
    Raise(p, key, 1);
}

void PlayerProperties::PostDeaths(PlayerRef p, int32_t deaths) {
    // With 4 deaths cached, posting 1 sends 5; with no such property yet, it sends 1.
    Set(p, PropertiesKeys::DeathsKey, SaturatingAdd(GetDeaths(p), deaths));
}

void PlayerProperties::PostScore(PlayerRef player, int32_t ScoreToAdd) {
    // A negative ScoreToAdd lowers the score.
    Set(player, PropertiesKeys::ScoreKey, SaturatingAdd(GetPlayerScore(player), ScoreToAdd));
}

std::string PlayerProperties::NickNameAndRole(PlayerRef p) {
    const NetPlayer* player = Cached(p);
    if (player == nullptr) return "";
    const Value* role = player->customProperties.Find(Value(PropertiesKeys::UserRole));
    // Both come from another phone: only the format's own tags may be markup.
    const std::string name = PlayerNameRules::ForDisplay(player->nickName);
    // Returning the bare name here avoids an empty pair of bold tags in front of it.
    if (role == nullptr || role->isNull()) return name;
    const std::string roleText = PlayerNameRules::ForDisplay(
        role->is<std::string>() ? *role->as<std::string>() : role->ToString(),
        PlayerNameRules::kDefaultLimit, "");
    // The arguments are numbered because the role prints before the name.
    return fmt::format("<b>{1}</b> {0}", name, roleText);
}

std::string PlayerProperties::GetName(GameMode mode) {
    switch (mode) {
        case GameMode::COOPS:
            return zr_GameTexts::COOPS;
        case GameMode::IAMBIGFOOT:
            return zr_GameTexts::IAMBIGFOOT;
    }
    return std::string(GameModeName(mode));
}

}  // namespace pinehunt
