#pragma once
// The animator parameters a creature template must have, and the creature's use of them.
//
// Required (a template without them is a content error; the Animator warns on each use):
//   triggers "Dead", "Hit", "Attack", "injured", "Bait Animation Stop";
//   bools "isDead", "injuredRecall"; integer "Weapon Type State".
// Optional (set only when the template declares them):
//   float "Speed" (how fast the creature moves), bool "Combat State Active" (it has a
//   combat target), trigger "Bait Animation".
// A creature without an Animator animates nothing and otherwise behaves the same.

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/engine/Object.h"
#include "platform/engine/media/Animator.h"
#include "platform/engine/media/AnimatorController.h"

namespace pinehunt {

namespace CreatureAnimatorParameters {
inline constexpr std::string_view Dead = "Dead";
inline constexpr std::string_view Hit = "Hit";
inline constexpr std::string_view Attack = "Attack";
inline constexpr std::string_view Injured = "injured";
inline constexpr std::string_view BaitAnimationStop = "Bait Animation Stop";
inline constexpr std::string_view BaitAnimation = "Bait Animation";
inline constexpr std::string_view IsDead = "isDead";
inline constexpr std::string_view InjuredRecall = "injuredRecall";
inline constexpr std::string_view WeaponTypeState = "Weapon Type State";
inline constexpr std::string_view Speed = "Speed";
inline constexpr std::string_view CombatStateActive = "Combat State Active";
}  // namespace CreatureAnimatorParameters

// The creature's animator, with the optional parameters looked up once.
class CreatureAnimation {
  public:
    // The controller with every parameter above, required and optional, and an "Idle"
    // state: the one set-up of a creature's animator for content, benchmarks and tests.
    // Immutable and shared by every creature of the process; callable from any thread.
    static std::shared_ptr<const AnimatorController> Controller();

    void Bind(Animator* animator);
    Animator* animator() const { return animator_.get(); }

    void Trigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    void SetInteger(std::string_view name, int value);
    // Optional parameters: written only when declared and only when the value differs
    // from the animator's (other components, such as the bait, write them too).
    void SetSpeed(float speed);
    void SetCombatActive(bool active);

  private:
    // The optional values as this creature last read or wrote them, good while the
    // animator's revision is still `known_` (any change of any value moves it on): a
    // creature asks every frame, and a look-up by name is the cost of the question.
    void Refresh(Animator& a);

    Ref<Animator> animator_;
    bool hasSpeed_ = false;
    bool hasCombat_ = false;
    uint64_t known_ = ~uint64_t{0};
    float speed_ = 0;
    bool combat_ = false;
};

}  // namespace pinehunt
