/*
 * Converts between Team, its property name and its network number. Unknown names become None,
 * while an unknown number gives no value at all, so callers can tell 3 (refused) from 0 (None).
 */
#include "match/Team.h"

namespace pinehunt {

std::string_view TeamName(Team team) {
    switch (team) {
        case Team::FPS:
            return "FPS";
        case Team::BIGFOOT:
            return "BIGFOOT";
        case Team::None:
            break;
    }
    return "None";
}

Team TeamFromName(std::string_view name) {
    if (name == "FPS") return Team::FPS;
    if (name == "BIGFOOT") return Team::BIGFOOT;
    return Team::None;
}

std::optional<Team> TeamFromNumber(int32_t number) {
    // Relies on the values being contiguous with BIGFOOT last; a team added after it needs this
    // bound moved.
    if (number < 0 || number > static_cast<int32_t>(Team::BIGFOOT)) return std::nullopt;
    return static_cast<Team>(number);
}

}  // namespace pinehunt
