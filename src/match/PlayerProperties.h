#pragma once
// Reads and writes a player's networked properties through the current device's client.
// Reads come from the client's cache at once; a missing key (or a value that is not an
// integer) reads 0. The kill posts (PostKill) are compare-and-set raises
// (NetworkClient::RaisePlayerProperty): no kill is lost to a second writer and no late echo
// lowers a value; the cache shows a raise once the service has made it. The other posts
// read the cached value, add, and send a one-key update for that player. Outside a room
// reads give 0 and posts do nothing. Sums saturate at the int32 limits.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/net/NetTypes.h"
#include "profile/GameMode.h"

namespace pinehunt {

class PlayerProperties {
  public:
    PlayerProperties() = delete;

    static int32_t GetKills(PlayerRef p);
    static int32_t GetDeaths(PlayerRef p);
    static int32_t GetPlayerScore(PlayerRef player);
    // Any integer property.
    static int32_t GetKills(PlayerRef p, std::string_view key);

    // "Kills" raised by kills.
    static void PostKill(PlayerRef p, int32_t kills);
    // `key` raised by 1.
    static void PostKill(PlayerRef p, std::string_view key);
    static void PostDeaths(PlayerRef p, int32_t deaths);
    static void PostScore(PlayerRef player, int32_t ScoreToAdd);

    // "<b>{role}</b> {name}" when "UserRole" is present, otherwise the player name.
    static std::string NickNameAndRole(PlayerRef p);
    // The game texts' name of a mode; the enumeration name when there is no text.
    static std::string GetName(GameMode mode);

    // Whether the property is present and holds an integer.
    static bool TryGetInt(PlayerRef p, std::string_view key, int32_t& out);
    // Sends a one-key update of `key` = `value` for the player.
    static void Set(PlayerRef p, std::string_view key, int32_t value);
    // Raises `key` of the player by `by` through compare-and-set.
    static void Raise(PlayerRef p, std::string_view key, int32_t by);
};

}  // namespace pinehunt
