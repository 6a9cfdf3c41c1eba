/*
 * Keeps an animator's parameter values and current state, and advances that state by time and
 * conditions without posing anything. Writes from game code look a parameter up by name and type,
 * raise the revision when the value differs and leave an entry in a bounded history. The frame
 * step then tests the controller's transitions against those same values, consuming the triggers
 * it used, and afterwards calls the IK receivers. Recording reads the frame number through the
 * owning object, so the animator must be attached before its values are set or a state is played,
 * while loading a controller records nothing and works from the constructor.
 */
#include "platform/engine/media/Animator.h"

#include <algorithm>
#include <utility>

#include "platform/engine/Device.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace pinehunt {

namespace {
// The switch has no default, so a compiler that checks enum switches can point out a newly added
// type; the final return covers a value outside the enumerators.
const char* TypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float:
            return "float";
        case AnimatorParameterType::Int:
            return "int";
        case AnimatorParameterType::Bool:
            return "bool";
        case AnimatorParameterType::Trigger:
            return "trigger";
    }
    return "?";
}
// Relies on the goals being numbered from 0 without gaps: RightHand gives 3, the last slot of the
// four in ik_. A further goal needs a larger array, since the index is not checked.
size_t GoalIndex(AvatarIKGoal goal) {
    return static_cast<size_t>(goal);
}
}  // namespace

Animator::Animator(std::shared_ptr<const AnimatorController> controller) {
    setController(std::move(controller));
}

// Clearing first keeps the new names from colliding with the old ones, and also drops parameters
// that were declared by hand. The history is left as it was. With a null controller the animator
// ends up with no parameters and an empty state name.
void Animator::setController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    parameters_.clear();
    state_.clear();
    stateTime_ = 0;
    if (!controller_) return;
    for (const auto& p : controller_->parameters)
        AddParameter(p);
    // The named default wins and is not checked against the list; without one the first listed
    // state is used, and with no states the name stays empty.
    state_ = !controller_->defaultState.empty() ? controller_->defaultState
             : controller_->states.empty()      ? std::string()
                                                : controller_->states.front().name;
    Changed();
}

// Names are unique across types, so a float and a bool cannot share one; the lookups depend on
// this by stopping at the first match. Appending may move the stored parameters, so a pointer from
// Find must not be kept across this call.
void Animator::AddParameter(AnimatorParameter parameter) {
    if (HasParameter(parameter.name)) {
        Fatal(fmt::format("animator parameter '{}' declared twice", parameter.name));
    }
    // A trigger starts unset whatever its declared default, so loading a controller cannot fire a
    // transition by itself.
    if (parameter.type == AnimatorParameterType::Trigger) parameter.boolValue = false;
    parameters_.push_back(std::move(parameter));
    Changed();
}

void Animator::AddParameter(std::string name, AnimatorParameterType type) {
    AnimatorParameter p;
    p.name = std::move(name);
    p.type = type;
    AddParameter(std::move(p));
}

bool Animator::HasParameter(std::string_view name) const {
    return std::any_of(parameters_.begin(), parameters_.end(),
                       [&](const AnimatorParameter& p) { return p.name == name; });
}

bool Animator::HasParameter(std::string_view name, AnimatorParameterType type) const {
    return std::any_of(parameters_.begin(), parameters_.end(), [&](const AnimatorParameter& p) {
        return p.name == name && p.type == type;
    });
}

// A name found with another type ends the search, as no second parameter can carry it. The `use`
// text only names the calling operation in the warning.
const AnimatorParameter* Animator::Find(std::string_view name, AnimatorParameterType type,
                                        const char* use) const {
    for (const auto& p : parameters_) {
        if (p.name != name) continue;
        if (p.type == type) return &p;
        Log::Warning("Animator on '{}': {} of parameter '{}', which is a {} not a {}", this->name(),
                     use, name, TypeName(p.type), TypeName(type));
        return nullptr;
    }
    Log::Warning("Animator on '{}': {} of parameter '{}', which does not exist", this->name(), use,
                 name);
    return nullptr;
}

AnimatorParameter* Animator::Find(std::string_view name, AnimatorParameterType type,
                                  const char* use) {
    // Without as_const this would choose the non-const overload again and recurse for ever.
    // Casting const away is valid because this object is not const here.
    return const_cast<AnimatorParameter*>(std::as_const(*this).Find(name, type, use));
}

// Returns a view of the animator's own copy, since the caller's text may be gone when the history
// is read. Each string has its own allocation: stored directly in the vector, short texts would
// move when it grows and leave earlier views dangling.
std::string_view Animator::HistoryName(std::string_view name) {
    for (const auto& known : historyNames_) {
        if (*known == name) return *known;
    }
    historyNames_.push_back(std::make_unique<const std::string>(name));
    return *historyNames_.back();
}

// A limit of 0 turns recording off. The reservation is capped, so a limit of 256 reserves 256
// entries but one of 5000 only 1024. All four fields are assigned, leaving nothing of an earlier
// entry in a reused slot.
void Animator::Note(AnimatorChange::Kind kind, std::string_view name, float value) {
    if (historyLimit == 0) return;
    const int frame = gameObject().world().device().time().frameCount;
    history_.reserve(std::min<size_t>(historyLimit, 1024));
    AnimatorChange& change = history_.PushRecycled(historyLimit);
    change.kind = kind;
    change.name = HistoryName(name);
    change.value = value;
    change.frame = frame;
}

void Animator::SetFloat(std::string_view name, float value) {
    AnimatorParameter* p = Find(name, AnimatorParameterType::Float, "SetFloat");
    // Writing the value already held neither raises the revision nor adds history, so callers may
    // set it each frame. NaN differs from itself and therefore counts as a change each time.
    if (p == nullptr || p->floatValue == value) return;
    p->floatValue = value;
    Changed();
    Note(AnimatorChange::Kind::SetFloat, name, value);
}

void Animator::SetInteger(std::string_view name, int value) {
    AnimatorParameter* p = Find(name, AnimatorParameterType::Int, "SetInteger");
    if (p == nullptr || p->intValue == value) return;
    p->intValue = value;
    Changed();
    // History holds floats, so integers beyond 16777216 may be rounded there; the parameter itself
    // stays exact.
    Note(AnimatorChange::Kind::SetInt, name, static_cast<float>(value));
}

void Animator::SetBool(std::string_view name, bool value) {
    AnimatorParameter* p = Find(name, AnimatorParameterType::Bool, "SetBool");
    if (p == nullptr || p->boolValue == value) return;
    p->boolValue = value;
    Changed();
    Note(AnimatorChange::Kind::SetBool, name, value ? 1.0f : 0.0f);
}

// The revision moves only when the trigger goes from unset to set, but each call is recorded,
// repeated ones included. ResetTrigger follows the same pattern.
void Animator::SetTrigger(std::string_view name) {
    AnimatorParameter* p = Find(name, AnimatorParameterType::Trigger, "SetTrigger");
    if (p == nullptr) return;
    if (!p->boolValue) Changed();
    p->boolValue = true;
    Note(AnimatorChange::Kind::SetTrigger, name, 1);
}

void Animator::ResetTrigger(std::string_view name) {
    AnimatorParameter* p = Find(name, AnimatorParameterType::Trigger, "ResetTrigger");
    if (p == nullptr) return;
    if (p->boolValue) Changed();
    p->boolValue = false;
    Note(AnimatorChange::Kind::ResetTrigger, name, 0);
}

float Animator::GetFloat(std::string_view name) const {
    const AnimatorParameter* p = Find(name, AnimatorParameterType::Float, "GetFloat");
    return p != nullptr ? p->floatValue : 0.0f;
}

int Animator::GetInteger(std::string_view name) const {
    const AnimatorParameter* p = Find(name, AnimatorParameterType::Int, "GetInteger");
    return p != nullptr ? p->intValue : 0;
}

bool Animator::GetBool(std::string_view name) const {
    const AnimatorParameter* p = Find(name, AnimatorParameterType::Bool, "GetBool");
    return p != nullptr && p->boolValue;
}

bool Animator::IsTriggerSet(std::string_view name) const {
    const AnimatorParameter* p = Find(name, AnimatorParameterType::Trigger, "IsTriggerSet");
    return p != nullptr && p->boolValue;
}

const AnimatorStateInfo* Animator::StateInfo(std::string_view state) const {
    if (!controller_) return nullptr;
    for (const auto& s : controller_->states) {
        if (s.name == state) return &s;
    }
    return nullptr;
}

void Animator::Play(std::string_view state, float normalizedTime) {
    const AnimatorStateInfo* info = StateInfo(state);
    // An unknown name is refused only when the controller lists states; otherwise any name is
    // accepted and its length counts as 1 second.
    if (info == nullptr && controller_ && !controller_->states.empty()) {
        Log::Warning("Animator on '{}': Play of state '{}', which does not exist", name(), state);
        return;
    }
    state_ = std::string(state);
    const float length = info != nullptr ? info->length : 1.0f;
    // Stored in seconds: 0.25 of a 2 second state gives 0.5. Negative input starts at 0 and values
    // above 1 are kept, while the history shows the number as it was passed.
    stateTime_ = std::max(0.0f, normalizedTime) * length;
    Changed();
    Note(AnimatorChange::Kind::Play, state, normalizedTime);
}

float Animator::normalizedTime() const {
    const AnimatorStateInfo* info = StateInfo(state_);
    const float length = info != nullptr ? info->length : 1.0f;
    // A state of zero length reports 0 rather than dividing by zero, so a transition with a
    // positive exit time does not leave it.
    return length > 0 ? stateTime_ / length : 0.0f;
}

// A missing parameter, or a mode that does not suit its type such as Equals on a float, makes the
// condition false without a warning. Integers are compared as floats: with value 3 and threshold
// 3, Equals holds and Greater does not.
bool Animator::ConditionHolds(const AnimatorCondition& c) const {
    for (const auto& p : parameters_) {
        if (p.name != c.parameter) continue;
        using Mode = AnimatorCondition::Mode;
        switch (p.type) {
            case AnimatorParameterType::Bool:
                return (c.mode == Mode::If && p.boolValue) ||
                       (c.mode == Mode::IfNot && !p.boolValue);
            case AnimatorParameterType::Trigger:
                return c.mode == Mode::If && p.boolValue;
            case AnimatorParameterType::Float:
                return (c.mode == Mode::Greater && p.floatValue > c.threshold) ||
                       (c.mode == Mode::Less && p.floatValue < c.threshold);
            case AnimatorParameterType::Int: {
                const float v = static_cast<float>(p.intValue);
                return (c.mode == Mode::Greater && v > c.threshold) ||
                       (c.mode == Mode::Less && v < c.threshold) ||
                       (c.mode == Mode::Equals && v == c.threshold) ||
                       (c.mode == Mode::NotEqual && v != c.threshold);
            }
        }
    }
    return false;
}

bool Animator::TryTransition(const AnimatorTransition& t) {
    // An empty `from` matches whatever state is current, the target itself included.
    if (!t.from.empty() && t.from != state_) return false;
    // With neither a condition nor an exit time there is nothing to wait for, and such a
    // transition is never taken.
    if (t.conditions.empty() && !t.exitTime) return false;
    if (t.exitTime && normalizedTime() < *t.exitTime) return false;
    for (const auto& c : t.conditions) {
        if (!ConditionHolds(c)) return false;
    }
    // Triggers are cleared only once all conditions have held, so a trigger survives a frame in
    // which another condition fails. Testing boolValue records a trigger once even if two
    // conditions name it.
    for (const auto& c : t.conditions) {
        for (auto& p : parameters_) {
            if (p.name == c.parameter && p.type == AnimatorParameterType::Trigger && p.boolValue) {
                p.boolValue = false;
                Note(AnimatorChange::Kind::TriggerConsumed, p.name, 0);
            }
        }
    }
    state_ = t.to;
    stateTime_ = 0;
    Changed();
    Note(AnimatorChange::Kind::Transition, t.to, 0);
    return true;
}

void Animator::LateUpdate() {
    // Time moves before the transitions are tested, so an exit time reached in this frame counts
    // at once. Passing time alone does not raise the revision.
    stateTime_ += gameObject().world().device().time().deltaTime * speed;
    if (controller_) {
        for (const auto& t : controller_->transitions) {
            // List order is priority: the first transition that can be taken wins. The new state
            // starts at 0, so time past the exit point is not carried over.
            if (TryTransition(t)) break;
        }
    }
    // The receivers are looked up again only when the object's components change.
    const auto& components = gameObject().components();
    if (components.size() != ikScannedComponents_) {
        ikScannedComponents_ = components.size();
        ikReceivers_.clear();
        for (const auto& c : components) {
            // The receiver interface does not derive from Component, hence the dynamic cast. The
            // Ref is stored beside the raw pointer to tell whether the component still exists
            // before the pointer is used.
            if (auto* receiver = dynamic_cast<AnimatorIKReceiver*>(c.get())) {
                ikReceivers_.push_back({Ref<Component>(c.get()), receiver});
            }
        }
    }
    for (const auto& [component, receiver] : ikReceivers_) {
        if (!component) {
            // The object holds at least this animator, so a remembered count of 0 cannot match and
            // forces the new scan.
            ikScannedComponents_ = 0;  // one left: look again next frame
        } else if (component->isActiveAndEnabled()) {
            // Disabled receivers stay in the list and are skipped, so enabling one again needs no
            // scan.
            receiver->OnAnimatorIK(0);
        }
    }
}

// Weights are limited to 0..1, so 1.5 is stored as 1. IK values stay until overwritten, and
// setting them affects neither the revision nor the history.
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
    ik_[GoalIndex(goal)].positionWeight = Math::Clamp01(weight);
}
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
    ik_[GoalIndex(goal)].rotationWeight = Math::Clamp01(weight);
}
void Animator::SetIKPosition(AvatarIKGoal goal, Vector3 position) {
    ik_[GoalIndex(goal)].position = position;
}
void Animator::SetIKRotation(AvatarIKGoal goal, Quaternion rotation) {
    ik_[GoalIndex(goal)].rotation = rotation;
}
void Animator::SetLookAtWeight(float weight) {
    lookAtWeight_ = Math::Clamp01(weight);
}
void Animator::SetLookAtPosition(Vector3 position) {
    lookAtPosition_ = position;
}
float Animator::GetIKPositionWeight(AvatarIKGoal goal) const {
    return ik_[GoalIndex(goal)].positionWeight;
}
float Animator::GetIKRotationWeight(AvatarIKGoal goal) const {
    return ik_[GoalIndex(goal)].rotationWeight;
}
Vector3 Animator::GetIKPosition(AvatarIKGoal goal) const {
    return ik_[GoalIndex(goal)].position;
}
Quaternion Animator::GetIKRotation(AvatarIKGoal goal) const {
    return ik_[GoalIndex(goal)].rotation;
}

}  // namespace pinehunt
