#pragma once
// The content an Animator runs: its parameters with their defaults, its states with their
// lengths, and the transitions between states. A controller is immutable content; many
// animators share one.
//
// Transitions are tried in list order once per animator update; the first whose source is
// the current state (or any state, for an empty `from`), whose exit time has come (when it
// has one) and whose conditions all hold is taken. Taking it consumes every trigger its
// conditions name. A transition with neither conditions nor an exit time is never taken.

#include <optional>
#include <string>
#include <vector>

namespace pinehunt {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float floatValue = 0;
    int intValue = 0;
    bool boolValue = false;  // bools and triggers (set = true)
};

struct AnimatorCondition {
    // If / IfNot: a bool is true / false, or a trigger is set (If only). Greater, Less:
    // a float or int compared with threshold. Equals, NotEqual: an int.
    enum class Mode { If, IfNot, Greater, Less, Equals, NotEqual };
    std::string parameter;
    Mode mode = Mode::If;
    float threshold = 0;
};

struct AnimatorTransition {
    std::string from;  // empty: any state
    std::string to;
    std::vector<AnimatorCondition> conditions;
    std::optional<float> exitTime;  // normalized time of `from` after which it may go
};

struct AnimatorStateInfo {
    std::string name;
    float length = 1;  // seconds at speed 1
    bool loop = false;
};

struct AnimatorController {
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorStateInfo> states;
    std::string defaultState;  // empty: the first state
    std::vector<AnimatorTransition> transitions;
};

}  // namespace pinehunt
