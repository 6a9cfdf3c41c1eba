#pragma once
// What the local hunter took from pickups on this device (the simulator's summary and the
// autopilot read it). Counted by the pickups on the taker's device when a taking gave
// something; saturating, one tally per device. The simulator starts it again for each
// match.

#include <cstdint>

namespace pinehunt {

struct PickupTally {
    int32_t weapons = 0;  // weapon pickups taken
    int32_t items = 0;    // item pickups (kits, traps, bait, goggles, food, drink, grenades)
    int32_t ammo = 0;     // bullet pickups and ammunition boxes that refilled a weapon

    int32_t total() const;
    // The tally of the current device.
    static PickupTally& Current();
    static void CountWeapon();
    static void CountItem();
    static void CountAmmo();
};

}  // namespace pinehunt
