#pragma once
// Plays the on-screen controls with simulated fingers, for tests and the simulator's
// autopilot: each call is a pointer gesture on the control's object (PointerEvents.h), so
// it reaches the control only where a real touch would (a hidden control, a disabled
// canvas or a blocking group stops it).
//
// Holding a control keeps its gesture open until released (or until the script is
// destroyed, which lifts every finger). Controls are found by object name in the current
// world; a name that is not there makes the call return false. A control once found is
// kept while it lives, stays active and keeps its name (control names are unique on a
// screen), so a script driving the controls every frame does not search the world each
// time.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/MathUtil.h"
#include "platform/engine/Object.h"
#include "platform/engine/ui/PointerEvents.h"

namespace pinehunt {

class TouchScript {
  public:
    // A press and release on the control.
    bool Tap(const std::string& control);
    // Puts a finger on the control and keeps it there.
    bool Hold(const std::string& control);
    bool Release(const std::string& control);
    bool IsHolding(const std::string& control) const;
    // Holds the stick pushed to `direction` (each in [-1, 1]); (0, 0) lets it go.
    bool PushStick(const std::string& stick, Vector2 direction, float radius);
    // One swipe over the control by `delta` pixels (press, moves, release); the whole
    // movement reaches the control as drag deltas.
    bool Swipe(const std::string& control, Vector2 delta);
    void ReleaseAll() { held_.clear(); }

  private:
    GameObject* FindControl(const std::string& name);

    // A script holds a handful of fingers and knows a handful of controls, asked for
    // several times a frame: scans that compare lengths first, in place of trees of names.
    struct Held {
        std::string control;
        std::unique_ptr<PointerGesture> gesture;
    };
    // Kept in descending order of name, so that clearing or destroying the list lifts the
    // fingers in the order a map of names did (last name first).
    std::vector<Held> held_;
    std::vector<Held>::iterator FindHeld(const std::string& control);
    std::vector<Held>::const_iterator FindHeld(const std::string& control) const;
    // The gesture held on the control, `gesture` taking the place of one already there.
    void Keep(const std::string& control, std::unique_ptr<PointerGesture> gesture);
    // Lifts the finger held on the control, if any; true when there was one.
    bool Lift(const std::string& control);

    std::vector<std::pair<std::string, Ref<GameObject>>> found_;
    int nextPointerId_ = 1;
};

}  // namespace pinehunt
