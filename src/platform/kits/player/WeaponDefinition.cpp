/*
 * Checks a weapon's content values one by one and returns at the first that breaks its limits, so
 * a definition with several errors shows them one at a time.
 */
#include "platform/kits/player/WeaponDefinition.h"

#include <cmath>

namespace pinehunt {

std::optional<std::string> WeaponDefinition::Problem() const {
    // NaN and infinity fail here too; testing only v < min would let NaN through, since its
    // comparisons are false.
    auto finiteAtLeast = [](float v, float min) { return std::isfinite(v) && v >= min; };
    if (weaponNumber < 0) return "weaponNumber: must be 0 or more";
    if (!finiteAtLeast(damage, 0)) return "damage: must be a number, 0 or more";
    if (!finiteAtLeast(fireRate, 0)) return "fireRate: must be a number, 0 or more";
    if (!finiteAtLeast(reloadTime, 0)) return "reloadTime: must be a number, 0 or more";
    if (!unarmed && firesRay && !(std::isfinite(range) && range > 0))
        return "range: a ray weapon needs a range above 0";
    if (maxAmmo < 0) return "maxAmmo: must be 0 or more";
    if (startAmmo < 0 || startAmmo > maxAmmo) return "startAmmo: must be within 0..maxAmmo";
    if (!nonReloadWeapon && !unarmed && bulletsPerClip <= 0)
        return "bulletsPerClip: a reloading weapon needs a clip above 0";
    // An unarmed slot that leaves nonReloadWeapon false is still held to its clip size: with
    // bulletsPerClip 0, the default startBulletsLeft of 30 is refused.
    if (startBulletsLeft < 0 || (!nonReloadWeapon && startBulletsLeft > bulletsPerClip))
        return "startBulletsLeft: must be within 0..bulletsPerClip";
    return std::nullopt;
}

}  // namespace pinehunt
