#pragma once
// Hand placement of the third-person models on their guns, run by the animator's
// inverse-kinematics pass (after the animation of the frame, Animator.h).
//
// Without an animator nothing happens. With `ikActive` clear every hand weight and the
// look-at weight are 0. Otherwise each placed hand gets weight 1 for position and rotation
// on its target; a hand whose target is not set (or is gone) is skipped. Switching the
// component off clears `ikActive`. Animation events turn placement on and off.

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/media/Animator.h"

namespace pinehunt {

// The left hand on the gun's grip.
class SetGunIKonHand : public Component, public AnimatorIKReceiver {
  public:
    Ref<Animator> animator;
    bool ikActive = false;
    Ref<GameObject> leftHandObj;

    void ActivateIK() { ikActive = true; }
    void DeactivateIK() { ikActive = false; }

    void OnAnimatorIK(int layerIndex) override;
    void OnDisable() override { ikActive = false; }
};

// Both hands, on the carry or the shooting grips.
class SetTorvGunIK : public Component, public AnimatorIKReceiver {
  public:
    Ref<Animator> animator;
    bool ikActive = false;
    bool isShoot = false;
    Ref<GameObject> leftHandObj;
    Ref<GameObject> rightHandObj;
    Ref<GameObject> leftHandShootObj;
    Ref<GameObject> rightHandShootObj;

    void ActivateIK() { Set(true, false); }
    void DeactivateIK() { Set(false, false); }
    void ActivateShootIK() { Set(true, true); }
    void DeactivateShootIK() { Set(false, false); }

    void OnAnimatorIK(int layerIndex) override;
    void OnDisable() override { ikActive = false; }

  private:
    void Set(bool active, bool shoot) {
        ikActive = active;
        isShoot = shoot;
    }
};

}  // namespace pinehunt
