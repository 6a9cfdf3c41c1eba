/*
 * Keeps three counters per device, each raised by one through the current device's tally.
 */
#include "combat/PickupTally.h"

#include "platform/engine/DeviceLocal.h"
#include "platform/engine/SaturatingMath.h"

namespace pinehunt {

namespace {
const DeviceLocal<PickupTally> tally{};
}  // namespace

int32_t PickupTally::total() const {
    // Both additions saturate, so counters near the int32 limit give the largest value instead of
    // overflowing.
    return SaturatingAdd(SaturatingAdd(weapons, items), ammo);
}

PickupTally& PickupTally::Current() {
    return tally.get();
}

void PickupTally::CountWeapon() {
    Current().weapons = SaturatingAdd(Current().weapons, 1);
}

void PickupTally::CountItem() {
    Current().items = SaturatingAdd(Current().items, 1);
}

void PickupTally::CountAmmo() {
    Current().ammo = SaturatingAdd(Current().ammo, 1);
}

}  // namespace pinehunt
