#pragma once
// The side a player plays on, carried in the "Team" player property by its enumeration
// name ("None", "FPS", "BIGFOOT").

#include <cstdint>
#include <optional>
#include <string_view>

namespace pinehunt {

enum class Team : int32_t { None = 0, FPS = 1, BIGFOOT = 2 };

// The enumeration name, as the "Team" property carries it.
std::string_view TeamName(Team team);
// "FPS" -> FPS, "BIGFOOT" -> BIGFOOT, anything else (also "None") -> None.
Team TeamFromName(std::string_view name);
// The team of a number received from the network; none for a number no team has.
std::optional<Team> TeamFromNumber(int32_t number);

}  // namespace pinehunt
