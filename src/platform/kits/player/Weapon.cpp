/*
 * Holds a weapon's changing ammunition state, seeded from its definition.
 */
#include "platform/kits/player/Weapon.h"

#include <algorithm>
#include <cstdint>

#include "platform/engine/Log.h"

namespace pinehunt {

Weapon::Weapon(WeaponDefinition definition) : definition_(std::move(definition)) {
    haveWeapon = definition_.startOwned;
    ammo = definition_.startAmmo;
    bulletsLeft = definition_.startBulletsLeft;
}

int Weapon::AddReserveAmmo(int amount) {
    if (amount <= 0) return 0;
    // Summed in 64 bits so that a huge amount cannot overflow before the cap.
    const int64_t wanted = static_cast<int64_t>(ammo) + amount;
    const int before = ammo;
    // A reserve already over the maximum is kept: with a maximum of 100, 95 plus 10 returns 5,
    // while 120 plus 10 stays 120 and returns 0.
    ammo = static_cast<int>(std::min<int64_t>(wanted, std::max(maxAmmo(), before)));
    return ammo - before;
}

void Weapon::SetAmmunition(int reserve, int loaded) {
    if (reserve < 0 || loaded < 0) {
        Log::Warning("{}: negative ammunition {} / {} taken as 0", definition_.name, reserve,
                     loaded);
    }
    ammo = std::max(0, reserve);
    bulletsLeft = std::max(0, loaded);
}

bool Weapon::HasRoundReady() const {
    return nonReloadWeapon() ? ammo > 0 : bulletsLeft > 0;
}

}  // namespace pinehunt
