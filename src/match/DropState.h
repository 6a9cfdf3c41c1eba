#pragma once
// What a dead hunter's drop hands to the objects it creates on the master client.
//
// A weapon drop template carries a component deriving WeaponDropReceiver (the weapon
// pickup's SetCamo: camouflage, reserve ammunition, bullets in the magazine); an item
// template (trap, grenade, health) carries one deriving ItemDropReceiver (doRandom,
// itemCount). The drop looks them up on the created object and its children; an object
// without one is logged and keeps its template's values.
//
// The pickup components (combat/WeaponPickup.h, combat/HealthPickup.h) are the receivers;
// "TrowGunRPC" also takes an object with a WeaponDropReceiver for a weapon pickup.

#include <cstdint>

namespace pinehunt {

class WeaponDropReceiver {
  public:
    virtual ~WeaponDropReceiver() = default;
    virtual void SetCamo(int CamoNumber, int _ammo, int _bulletLeft) = 0;
};

class ItemDropReceiver {
  public:
    virtual ~ItemDropReceiver() = default;
    bool doRandom = true;
    int32_t itemCount = 1;
};

}  // namespace pinehunt
