/*
 * Handles one use of an ammunition box: it looks up the local weapon set afresh, then either
 * refills the weapon in hand and counts the pickup, or plays the full sound.
 */
#include "combat/AmmoPickup.h"

#include "combat/PickupBasics.h"
#include "combat/PickupTally.h"
#include "platform/engine/Engine.h"
#include "platform/kits/player/WeaponSet.h"

namespace pinehunt {

void AmmoPickup::Awake() {
    UsableObject::List(gameObject());
    myTransform = &transform();
}

// Runs on each use, so the references follow a replaced avatar. On failure the old references
// stay, so callers must check the result.
bool AmmoPickup::InIt() {
    WeaponSet* set = PickupBasics::LocalWeapons();
    if (set == nullptr) {
        Log::Warning("ammunition box '{}' used without a local weapon set", gameObject().name());
        isInit = false;
        return false;
    }
    weapons = set;
    PickupBasics::IgnoreLocalCapsule(gameObject());
    Weapon* inHand = set->currentWeaponBehaviour();
    weaponInHand = inHand;
    weaponObj = inHand != nullptr ? &inHand->gameObject() : nullptr;
    isInit = true;
    return true;
}

void AmmoPickup::OnUsed(FirstPersonBody& /*user*/) {
    PickUpItem();
}

void AmmoPickup::PickUpItem() {
    if (!InIt()) return;
    Weapon* inHand = weaponInHand.get();
    // Equality counts as full: 90 of 90 adds nothing.
    if (inHand == nullptr || inHand->unarmed() || inHand->ammo >= inHand->maxAmmo()) {
        PickupBasics::PlayAt(fullSound, transform().position());
        return;
    }
    weapons->RefillAmmo(*inHand, ammoToAdd);
    PickupBasics::PlayAt(pickupSound, transform().position());
    PickupTally::CountAmmo();
}

}  // namespace pinehunt
