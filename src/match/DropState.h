#pragma once
// What a dead hunter's drop hands to the objects it creates on the master client.
//
// A weapon drop template carries a component deriving WeaponDropReceiver (the weapon
// pickup's SetCamo: camouflage, reserve ammunition, bullets in the magazine); an item
// template (trap, grenade, health) carries one deriving ItemDropReceiver (doRandom,
// itemCount). The drop looks them up on the created object and its children; an object
// without one is logged and keeps its template's values.
//
// WeaponDropState and ItemDropState are the plain holders the match content puts on its
// templates: they keep the values on the master's copy. Taking the object, showing the
// camouflage and telling the other clients ("RPC_SetCamo", "RPC_updateCount") is the work
// of the pickup components, which derive from the same receivers.

#include <cstdint>

#include "platform/engine/Component.h"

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

class WeaponDropState : public Component, public WeaponDropReceiver {
  public:
    int32_t camoNumber = 0;
    int32_t ammo = 0;
    int32_t bulletLeft = 0;
    void SetCamo(int CamoNumber, int _ammo, int _bulletLeft) override {
        camoNumber = CamoNumber;
        ammo = _ammo < 0 ? 0 : _ammo;
        bulletLeft = _bulletLeft < 0 ? 0 : _bulletLeft;
    }
};

class ItemDropState : public Component, public ItemDropReceiver {};

}  // namespace pinehunt
