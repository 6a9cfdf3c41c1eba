/*
 * Adds a weapon set to the owner and fills it, selecting a weapon only once all the slots exist.
 */
#include "platform/kits/player/WeaponSetBuilder.h"

namespace pinehunt {

WeaponSet& BuildWeaponSet(GameObject& owner, std::span<const WeaponDefinition> slots) {
    WeaponSet& set = owner.AddComponent<WeaponSet>();
    for (const WeaponDefinition& definition : slots)
        set.AddWeapon(definition);
    int inHand = 0;
    for (int slot = 1; slot < set.slotCount(); ++slot) {
        if (set.weaponOrder[static_cast<size_t>(slot)]->haveWeapon) {
            inHand = slot;
            break;
        }
    }
    // Skipped for an empty set, where SelectWeapon would log an error for the missing slot 0.
    if (set.slotCount() > 0) set.SelectWeapon(inHand);
    set.RecountWeapons();
    return set;
}

}  // namespace pinehunt
