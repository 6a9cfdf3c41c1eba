#pragma once
// An ammunition box: refills the weapon in hand of whoever uses it, as often as they like.
// It holds no count and is never removed, so the map content places it on every device as
// a plain (not networked) object tagged "Usable".
//
// PickUpItem (OnUsed, on the user's device): InIt finds the local weapon set, lets the
// local capsule pass through the box and takes the weapon in hand; below its maxAmmo the
// weapon gets ammoToAdd more (capped) with pickupSound, and a weapon neither reloading, nor
// carried, nor a non-reloading one becomes carried and is taken in hand; otherwise (and
// with empty hands) fullSound.

#include <cstdint>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/media/AudioClip.h"
#include "platform/kits/player/UsableObject.h"

namespace pinehunt {

class Weapon;
class WeaponSet;

class AmmoPickup : public Component, public UsableObject {
  public:
    Ref<GameObject> weaponObj;
    Ref<Weapon> weaponInHand;
    Ref<WeaponSet> weapons;
    Transform* myTransform = nullptr;
    AudioClip pickupSound;
    AudioClip fullSound;
    int32_t ammoToAdd = 1;
    std::string ammoPickupReticle;
    bool isInit = false;

    void Awake() override;
    // False (logged) without a local weapon set.
    bool InIt();
    void PickUpItem();
    void OnUsed(FirstPersonBody& user) override;
};

}  // namespace pinehunt
