#pragma once
// The camouflage operations the match asks for on a weapon of a hunter's weapon set: the
// camouflage applied last, the stored equipped one, or a given one. A weapon is dressed
// through the WeaponCamoApplyInfo on its object (put there by the avatar template, see
// content/LoadoutContent.h); a weapon without one has no applier.
//
// Main loop only, with the weapon's device current.

#include <optional>

namespace pinehunt {

class Weapon;

namespace MatchWeaponCamo {

// appliedChemo of the weapon's applier; none when it has no applier.
std::optional<int> AppliedCamo(Weapon& weapon);
// ApplyCamoWeapon(): the stored equipped camouflage of the weapon's menu number.
void ApplyStoredCamo(Weapon& weapon);
// ApplyCamoWeapon(camonumber).
void ApplyCamo(Weapon& weapon, int camonumber);

}  // namespace MatchWeaponCamo

}  // namespace pinehunt
