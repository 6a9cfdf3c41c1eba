#pragma once
// The bot soldier's gun: one shot at a time towards an aim point, spread by its
// inaccuracy, with its own damage and range. A hit on a ShotReceiver (a hunter's avatar,
// another bot) is credited to no player. The spread is drawn from the device's random
// generator, so a seeded match shoots the same.

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/media/AudioClip.h"
#include "platform/kits/player/ShotRay.h"

namespace pinehunt {

class SoldierWeaponFire : public Component {
  public:
    float damage = 10;
    float range = 100;
    float inaccuracy = 2;       // degrees: the shot leaves within this cone
    float muzzleHeight = 1.5f;  // above the object's position, when `muzzle` is unset
    Ref<GameObject> muzzle;
    LayerMask rayMask = kShotMask;
    AudioClip fireSound;

    Event<const ShotResult&> shotFired;
    int shotsFired() const { return shotsFired_; }

    Vector3 muzzlePosition() const;
    // Colliders on this object or below it are passed by (the soldier's root when unset).
    Ref<GameObject> shooter;

    // One shot towards `aimPoint`.
    ShotResult FireAt(Vector3 aimPoint);

  private:
    int shotsFired_ = 0;
};

}  // namespace pinehunt
