#pragma once
// One slot of the weapon set: its content definition and its running state. Game code
// reads and writes the state fields directly (pickups, drops, the shop, rewards); the
// ammunition helpers below keep counts from going negative or overflowing.

#include "platform/engine/Component.h"
#include "platform/kits/player/WeaponDefinition.h"

namespace pinehunt {

class Weapon : public Component {
  public:
    explicit Weapon(WeaponDefinition definition);

    const WeaponDefinition& definition() const { return definition_; }

    // Running state.
    bool haveWeapon = false;    // owned (carried) in this match
    int ammo = 0;               // reserve ammunition
    int bulletsLeft = 0;        // loaded in the clip
    bool dropWillDupe = false;  // giving it up leaves the pickup it came from in place
    double lastFireTime = -1e30;

    // True while a reload runs (set by the weapon set's reload).
    bool doReload() const { return reloading_; }

    int weaponNumber() const { return definition_.weaponNumber; }
    int maxAmmo() const { return definition_.maxAmmo; }
    int bulletsPerClip() const { return definition_.bulletsPerClip; }
    float range() const { return definition_.range; }
    float damage() const { return definition_.damage; }
    float fireRate() const { return definition_.fireRate; }
    bool droppable() const { return definition_.droppable; }
    bool addsToTotalWeaps() const { return definition_.addsToTotalWeaps; }
    bool nonReloadWeapon() const { return definition_.nonReloadWeapon; }
    bool unarmed() const { return definition_.unarmed; }
    const std::string& weaponDropObj() const { return definition_.weaponDropObj; }

    // Reserve += amount, capped at maxAmmo. Returns what was added (0 for amount <= 0).
    int AddReserveAmmo(int amount);
    // Takes the counts a pickup or a drop carries; negative counts (bad input) become 0.
    void SetAmmunition(int reserve, int loaded);
    // Whether a shot can be taken from the clip (or, without reload, from the reserve).
    bool HasRoundReady() const;
    // Nothing left to fire or to load.
    bool IsEmpty() const { return ammo <= 0 && bulletsLeft <= 0; }

  private:
    friend class WeaponSet;
    WeaponDefinition definition_;
    bool reloading_ = false;
};

}  // namespace pinehunt
