/*
 * Sets the hands' inverse-kinematics goals in each animator pass. The active flag decides between
 * clearing the weights and placing the hands, and for the two-handed component the shooting flag
 * picks the pair of targets.
 */
#include "combat/HandPlacement.h"

namespace pinehunt {

namespace {
// At weight 0 the goal no longer pulls, and the hand follows its animation again.
void ClearHand(Animator& animator, AvatarIKGoal goal) {
    animator.SetIKPositionWeight(goal, 0);
    animator.SetIKRotationWeight(goal, 0);
}

void PlaceHand(Animator& animator, AvatarIKGoal goal, const GameObject* target) {
    // Leaving before the weights are raised keeps the hand from being pulled to a goal that was
    // never set.
    if (target == nullptr) return;
    animator.SetIKPositionWeight(goal, 1);
    animator.SetIKRotationWeight(goal, 1);
    animator.SetIKPosition(goal, target->transform().position());
    animator.SetIKRotation(goal, target->transform().rotation());
}
}  // namespace

void SetGunIKonHand::OnAnimatorIK(int) {
    Animator* a = animator.get();
    if (a == nullptr) return;
    if (!ikActive) {
        ClearHand(*a, AvatarIKGoal::LeftHand);
        a->SetLookAtWeight(0);
        return;
    }
    PlaceHand(*a, AvatarIKGoal::LeftHand, leftHandObj.get());
}

void SetTorvGunIK::OnAnimatorIK(int) {
    Animator* a = animator.get();
    if (a == nullptr) return;
    if (!ikActive) {
        ClearHand(*a, AvatarIKGoal::LeftHand);
        ClearHand(*a, AvatarIKGoal::RightHand);
        a->SetLookAtWeight(0);
        return;
    }
    // Each hand picks its target separately, so a missing shooting grip skips that hand and does
    // not fall back to the carry grip.
    PlaceHand(*a, AvatarIKGoal::LeftHand, isShoot ? leftHandShootObj.get() : leftHandObj.get());
    PlaceHand(*a, AvatarIKGoal::RightHand, isShoot ? rightHandShootObj.get() : rightHandObj.get());
}

}  // namespace pinehunt
