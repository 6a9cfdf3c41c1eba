/*
 * Passes a creature's animation requests on to its Animator and builds the one controller that
 * declares the parameters they use. Bind comes first: it stores the animator and looks up which
 * optional parameters it has, and until then requests do nothing. Triggers, bools and integers go
 * straight through, while speed and combat state are compared with cached values and written only
 * on a difference. Refresh keeps that cache in step with the animator's revision.
 */
#include "platform/kits/creature/CreatureAnimation.h"

#include <cmath>

namespace pinehunt {

std::shared_ptr<const AnimatorController> CreatureAnimation::Controller() {
    // Built once; never changed after, so sharing it across devices is safe.
    static const std::shared_ptr<const AnimatorController> controller = [] {
        namespace P = CreatureAnimatorParameters;
        using T = AnimatorParameterType;
        auto c = std::make_shared<AnimatorController>();
        c->name = "creature";
        for (std::string_view trigger :
             {P::Dead, P::Hit, P::Attack, P::Injured, P::BaitAnimationStop, P::BaitAnimation}) {
            c->parameters.push_back({std::string(trigger), T::Trigger});
        }
        c->parameters.push_back({std::string(P::IsDead), T::Bool});
        c->parameters.push_back({std::string(P::InjuredRecall), T::Bool});
        c->parameters.push_back({std::string(P::CombatStateActive), T::Bool});
        c->parameters.push_back({std::string(P::WeaponTypeState), T::Int});
        c->parameters.push_back({std::string(P::Speed), T::Float});
        c->states.push_back({"Idle", 1, true});
        return c;
    }();
    return controller;
}

// Null is accepted and turns later requests into no-ops. Resetting known_ makes the next Refresh
// read the values of the new animator instead of trusting those of the old one.
void CreatureAnimation::Bind(Animator* animator) {
    animator_ = animator;
    known_ = ~uint64_t{0};
    hasSpeed_ = animator != nullptr && animator->HasParameter(CreatureAnimatorParameters::Speed,
                                                              AnimatorParameterType::Float);
    hasCombat_ =
        animator != nullptr && animator->HasParameter(CreatureAnimatorParameters::CombatStateActive,
                                                      AnimatorParameterType::Bool);
}

void CreatureAnimation::Trigger(std::string_view name) {
    if (Animator* a = animator_.get()) a->SetTrigger(name);
}

void CreatureAnimation::ResetTrigger(std::string_view name) {
    if (Animator* a = animator_.get()) a->ResetTrigger(name);
}

void CreatureAnimation::SetBool(std::string_view name, bool value) {
    if (Animator* a = animator_.get()) a->SetBool(name, value);
}

void CreatureAnimation::SetInteger(std::string_view name, int value) {
    if (Animator* a = animator_.get()) a->SetInteger(name, value);
}

void CreatureAnimation::Refresh(Animator& a) {
    if (a.revision() == known_) return;
    if (hasSpeed_) speed_ = a.GetFloat(CreatureAnimatorParameters::Speed);
    if (hasCombat_) combat_ = a.GetBool(CreatureAnimatorParameters::CombatStateActive);
    known_ = a.revision();
}

void CreatureAnimation::SetSpeed(float speed) {
    if (!hasSpeed_) return;
    Animator* a = animator_.get();
    if (a == nullptr) return;
    Refresh(*a);
    // Small changes are skipped: from 2.00, a speed of 2.04 is not written and 2.06 is. The
    // comparison is with the animator's value, not the last request, so a slow drift is still
    // written once it adds up.
    if (std::fabs(speed_ - speed) >= 0.05f) {
        a->SetFloat(CreatureAnimatorParameters::Speed, speed);
        // The write itself moves the revision on; reading back now keeps the next call from having
        // to look the values up again.
        Refresh(*a);
    }
}

void CreatureAnimation::SetCombatActive(bool active) {
    if (!hasCombat_) return;
    Animator* a = animator_.get();
    if (a == nullptr) return;
    Refresh(*a);
    if (combat_ != active) {
        a->SetBool(CreatureAnimatorParameters::CombatStateActive, active);
        Refresh(*a);
    }
}

}  // namespace pinehunt
