/*
 * Converts networked modes to and from room names; both functions must keep identical spellings.
 */
#include "profile/GameMode.h"

namespace pinehunt {

std::string_view GameModeName(GameMode mode) {
    switch (mode) {
        case GameMode::COOPS:
            return "COOPS";
        case GameMode::IAMBIGFOOT:
            return "IAMBIGFOOT";
    }
    // Reached only by values outside the enumeration, which read as COOPS.
    return "COOPS";
}

std::optional<GameMode> GameModeFromName(std::string_view name) {
    if (name == "COOPS") return GameMode::COOPS;
    if (name == "IAMBIGFOOT") return GameMode::IAMBIGFOOT;
    return std::nullopt;
}

}  // namespace pinehunt
