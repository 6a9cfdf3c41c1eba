#pragma once
// One weapon as the content describes it: plain data that the weapons file fills, in slot
// order, and that tests write directly. The running state (owned, ammunition) lives on the
// Weapon component made from it.

#include <optional>
#include <string>

#include "platform/engine/media/AudioClip.h"

namespace pinehunt {

struct WeaponDefinition {
    std::string name;         // the weapon object's name
    int weaponNumber = 0;     // menu number: ownership and camouflage keys  [Limits: >= 0]
    bool unarmed = false;     // the empty-hands slot: never fires
    bool startOwned = false;  // owned when the set is built

    // Firing.
    float range = 100;      // ray length  [Limits: > 0 for a ray weapon]
    float damage = 10;      // per shot  [Limits: >= 0]
    float fireRate = 0.1f;  // seconds between shots  [Limits: >= 0]
    bool firesRay = true;   // false: thrown (grenades); the shot is only announced

    // Ammunition. A reloading weapon fires from its clip (`bulletsLeft`) and refills it
    // from the reserve (`ammo`); a non-reloading one fires straight from the reserve.
    bool nonReloadWeapon = false;
    int bulletsPerClip = 30;       // [Limits: > 0 for a reloading weapon]
    int maxAmmo = 90;              // reserve cap  [Limits: >= 0]
    int startAmmo = 60;            // reserve when built  [Limits: 0..maxAmmo]
    int startBulletsLeft = 30;     // clip when built  [Limits: 0..bulletsPerClip]
    float reloadTime = 1.5f;       // seconds  [Limits: >= 0]
    bool autoReload = true;        // an emptied clip reloads by itself while reserve is left
    bool removeWhenEmpty = false;  // lost once clip and reserve are both empty (grenades)

    // Carrying and dropping.
    bool droppable = true;
    bool addsToTotalWeaps = true;  // counts towards the set's maxWeapons
    std::string weaponDropObj;     // drop template name

    // Presentation read by other components.
    AudioClip fireSound;
    AudioClip reloadSound;
    bool fpZoomForTp = false;  // scoped: aiming in third person switches to first person

    // The first field that breaks its limits, as "field: reason"; none when sound.
    std::optional<std::string> Problem() const;
};

}  // namespace pinehunt
