#pragma once
// The room properties and room options every way into a room sends, and the checked reading
// of the properties that come from other phones' rooms.
//
// Friend rooms keep their password as the service's join secret: it is never a room
// property, never listed and never logged, and the service checks it on every join by
// name. The other rooms carry "RoomPassworld" = "" as before, which the automatic match
// expects.

#include <optional>
#include <string_view>

#include "platform/net/NetTypes.h"
#include "profile/GameMode.h"

namespace pinehunt {

namespace RoomKeys {
inline constexpr std::string_view GameMode = "GameMode";
inline constexpr std::string_view RoomPassworld = "RoomPassworld";
inline constexpr std::string_view WithBots = "withbots";
inline constexpr std::string_view Offline = "Offline";
// The public flag's key is the boolean true itself.
inline Value PublicFlag() {
    return Value(true);
}
}  // namespace RoomKeys

enum class RoomPath { SinglePlayer, Public, Custom, Friend };

// The room property table of a path.
PropertyTable RoomPropertiesFor(RoomPath path, GameMode mode);
// The room options of a path; `maxPlayers` is the settings asset's room size (ignored for
// the single-player room, which holds one).
RoomOptions RoomOptionsFor(RoomPath path, GameMode mode, int maxPlayers);
// What the automatic match asks of a room.
PropertyTable AutoMatchFilter(GameMode mode);

// The room's game mode: a missing "GameMode" is COOPS; a value that is not the name of a
// mode is refused (none).
std::optional<GameMode> RoomGameMode(const PropertyTable& props);
// The "Offline" flag: missing or not a truth value reads false.
bool RoomIsOffline(const PropertyTable& props);

}  // namespace pinehunt
