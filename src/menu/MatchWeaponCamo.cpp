/*
 * Looks the applier component up on the weapon's own object at each call and forwards to it,
 * keeping nothing between calls. A weapon without an applier is tolerated: the query answers
 * nullopt silently, while the two dressing calls log a warning with the object's name and change
 * nothing.
 */
#include "menu/MatchWeaponCamo.h"

#include "menu/WeaponCamoApplyInfo.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/kits/player/Weapon.h"

namespace pinehunt::MatchWeaponCamo {

namespace {

WeaponCamoApplyInfo* ApplierOf(Weapon& weapon) {
    return weapon.GetComponent<WeaponCamoApplyInfo>();
}

}  // namespace

std::optional<int> AppliedCamo(Weapon& weapon) {
    const WeaponCamoApplyInfo* info = ApplierOf(weapon);
    if (info == nullptr) return std::nullopt;
    // The applier's number is passed on unchecked, so nullopt means just that the applier is
    // missing.
    return info->GetCamoNumber();
}

void ApplyStoredCamo(Weapon& weapon) {
    if (WeaponCamoApplyInfo* info = ApplierOf(weapon)) {
        info->ApplyCamoWeapon();
    } else {
        Log::Warning("weapon '{}' has no camouflage applier", weapon.gameObject().name());
    }
}

void ApplyCamo(Weapon& weapon, int camonumber) {
    if (WeaponCamoApplyInfo* info = ApplierOf(weapon)) {
        info->ApplyCamoWeapon(camonumber);
    } else {
        Log::Warning("weapon '{}' has no camouflage applier", weapon.gameObject().name());
    }
}

}  // namespace pinehunt::MatchWeaponCamo
