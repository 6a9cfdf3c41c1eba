#pragma once
// The autopilot's spending rule in the menu, between two matches: one purchase per visit,
// the cheapest thing the phone can pay for, looked for in this order:
//   1. a weapon sold for coins that the phone does not own (it is equipped once bought);
//   2. a camouflage sold for coins for the equipped weapon (equipped once bought);
//   3. a character sold for coins (equipped once bought).
// It acts through the selection panel's own operations, as the panel's buttons do, so a
// purchase is refused or accepted exactly as for a player. Returns what was bought, as a
// line for the summary ("weapon ScoutRifle for 2500"), or none.

#include <optional>
#include <string>

namespace pinehunt {

struct LoadoutPanels;

std::optional<std::string> ShopInMenu(const LoadoutPanels& panels);

}  // namespace pinehunt
