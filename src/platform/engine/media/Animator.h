#pragma once
// Drives a model's animation from named parameters. Headless: no pose is computed; the
// animator keeps its parameters, its current state and the time in it, takes the
// transitions of its controller, and records every change for tests.
//
// Parameters must exist (from the controller, or declared with AddParameter) and be used
// with their own type; a use of a missing parameter or of the wrong type logs a warning
// and changes nothing (reads give 0 / false). A trigger stays set until a transition
// consumes it or ResetTrigger clears it.
//
// Update: once per frame in LateUpdate while active and enabled, the state time advances
// by deltaTime × speed, at most one transition is taken, and then the IK receivers on the
// same object (components deriving AnimatorIKReceiver) are called.
//
// Networking: parameters() lists every parameter with its value in declaration order, and
// revision() grows with every change of a value, so a sender can tell when to sync.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/Object.h"
#include "platform/engine/RingQueue.h"
#include "platform/engine/media/AnimatorController.h"

namespace pinehunt {

enum class AvatarIKGoal { LeftFoot, RightFoot, LeftHand, RightHand };

class AnimatorIKReceiver {
  public:
    virtual ~AnimatorIKReceiver() = default;
    virtual void OnAnimatorIK(int layerIndex) = 0;
};

struct AnimatorChange {
    enum class Kind {
        SetFloat,
        SetInt,
        SetBool,
        SetTrigger,
        ResetTrigger,
        TriggerConsumed,
        Play,
        Transition
    };
    Kind kind;
    // Parameter, or state for Play and Transition; the text is kept by the animator (one
    // copy of each name it ever recorded), valid while the animator lives.
    std::string_view name;
    float value;  // the new value (1 / 0 for bools and triggers); normalized time for Play
    int frame;
};

class Animator : public Component {
    // Layout: what LateUpdate reads every frame (and the revision a reader of the values
    // checks) comes first, next to the component's own fields, so that an animator's frame
    // touches two or three cache lines: with many creatures the frame is bound by memory.
  private:
    struct IKReceiverEntry {
        Ref<Component> component;
        AnimatorIKReceiver* receiver;
    };
    float stateTime_ = 0;  // seconds in the current state

  public:
    float speed = 1;

  private:
    uint64_t revision_ = 0;
    size_t ikScannedComponents_ = 0;
    std::shared_ptr<const AnimatorController> controller_;
    std::vector<IKReceiverEntry> ikReceivers_;
    std::string state_;

  public:
    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller);

    // Replaces the controller: parameters take its defaults, the state its default state.
    void setController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* controller() const { return controller_.get(); }
    // Declares a parameter (with its default) beyond the controller's; a name already
    // declared is a content error and stops with a message.
    void AddParameter(AnimatorParameter parameter);
    void AddParameter(std::string name, AnimatorParameterType type);

    void SetFloat(std::string_view name, float value);
    void SetInteger(std::string_view name, int value);
    void SetBool(std::string_view name, bool value);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    float GetFloat(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    bool GetBool(std::string_view name) const;
    // Whether the trigger is set and not yet consumed.
    bool IsTriggerSet(std::string_view name) const;
    bool HasParameter(std::string_view name) const;
    bool HasParameter(std::string_view name, AnimatorParameterType type) const;
    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    uint64_t revision() const { return revision_; }

    // Enters `state` at `normalizedTime` (0 = its start). With a controller that lists
    // states, an unknown state logs a warning and changes nothing.
    void Play(std::string_view state, float normalizedTime = 0);
    const std::string& currentState() const { return state_; }
    bool IsInState(std::string_view state) const { return state_ == state; }
    // Time in the current state divided by its length (1 s for a state the controller does
    // not list); it keeps growing past 1 (1.5 is half-way through a second pass).
    float normalizedTime() const;

    bool applyRootMotion = false;

    // Inverse kinematics targets, as the IK receivers set them.
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);
    void SetIKPosition(AvatarIKGoal goal, Vector3 position);
    void SetIKRotation(AvatarIKGoal goal, Quaternion rotation);
    void SetLookAtWeight(float weight);
    void SetLookAtPosition(Vector3 position);
    float GetIKPositionWeight(AvatarIKGoal goal) const;
    float GetIKRotationWeight(AvatarIKGoal goal) const;
    Vector3 GetIKPosition(AvatarIKGoal goal) const;
    Quaternion GetIKRotation(AvatarIKGoal goal) const;
    float lookAtWeight() const { return lookAtWeight_; }
    Vector3 lookAtPosition() const { return lookAtPosition_; }

    // The most recent changes, oldest first (at most historyLimit are kept). The storage for
    // historyLimit changes is taken at the first change, so recording allocates nothing after
    // (save the first record of a name).
    const RingQueue<AnimatorChange>& history() const { return history_; }
    void ClearHistory() { history_.clear(); }
    size_t historyLimit = 256;

    void LateUpdate() override;

  private:
    AnimatorParameter* Find(std::string_view name, AnimatorParameterType type, const char* use);
    const AnimatorParameter* Find(std::string_view name, AnimatorParameterType type,
                                  const char* use) const;
    const AnimatorStateInfo* StateInfo(std::string_view state) const;
    bool ConditionHolds(const AnimatorCondition& c) const;
    bool TryTransition(const AnimatorTransition& t);
    void Note(AnimatorChange::Kind kind, std::string_view name, float value);
    std::string_view HistoryName(std::string_view name);
    void Changed() { ++revision_; }

    struct IKGoal {
        float positionWeight = 0;
        float rotationWeight = 0;
        Vector3 position{0, 0, 0};
        Quaternion rotation{1, 0, 0, 0};
    };

    std::vector<AnimatorParameter> parameters_;
    RingQueue<AnimatorChange> history_;
    std::vector<std::unique_ptr<const std::string>> historyNames_;  // the names history_ shows
    std::array<IKGoal, 4> ik_{};
    float lookAtWeight_ = 0;
    Vector3 lookAtPosition_{0, 0, 0};
};

}  // namespace pinehunt
