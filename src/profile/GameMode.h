#pragma once
// The networked game mode: the kind of room, carried by name in the room property
// "GameMode" and listed by the game-settings asset. Not the same type as
// Constants::GameMode, which tells the kind of match being played on this device.

#include <optional>
#include <string_view>

namespace pinehunt {

enum class GameMode { COOPS = 0, IAMBIGFOOT = 1 };

// The enumeration name ("COOPS", "IAMBIGFOOT"), as rooms carry it.
std::string_view GameModeName(GameMode mode);
// The mode with exactly that name (letter case included), or none.
std::optional<GameMode> GameModeFromName(std::string_view name);

}  // namespace pinehunt
