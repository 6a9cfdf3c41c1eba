#include "platform/kits/creature/CreatureAnimation.h"

#include <cmath>

namespace pinehunt {

void CreatureAnimation::Bind(Animator* animator) {
    animator_ = animator;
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

void CreatureAnimation::SetSpeed(float speed) {
    if (!hasSpeed_) return;
    Animator* a = animator_.get();
    if (a != nullptr &&
        std::fabs(a->GetFloat(CreatureAnimatorParameters::Speed) - speed) >= 0.05f) {
        a->SetFloat(CreatureAnimatorParameters::Speed, speed);
    }
}

void CreatureAnimation::SetCombatActive(bool active) {
    if (!hasCombat_) return;
    Animator* a = animator_.get();
    if (a != nullptr && a->GetBool(CreatureAnimatorParameters::CombatStateActive) != active) {
        a->SetBool(CreatureAnimatorParameters::CombatStateActive, active);
    }
}

}  // namespace pinehunt
