#pragma once
// Plays the gameplay tutorial for a simulated phone: put on the local avatar in the
// tutorial hunt, it reads which panel shows and does what the panel asks (its task in the
// tutorial content) through the touch controls, as a new player following the panels
// would: swipes the look pad, pushes the stick, holds run, taps jump, eats and drinks what
// it carries, walks to the marker, hunts the panel's creature (turning the view onto it
// and holding fire), walks to the lesson's item and uses it, taps the trap, bait and
// goggle buttons. What it does not carry yet (food, drink, goggles, a trap, bait) it takes
// from the lesson's items first. What it cannot do it waits for, and `waitingFor()` says
// what.
//
// It decides a few times a second; a seeded run plays the same lesson every time.

#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"
#include "platform/input/TouchScript.h"

namespace pinehunt {

class GameObject;
class GameplayTutorial;
class HealthPickup;
class LookControl;
class NetworkPlayer;

class TutorialPilot : public Component {
  public:
    float thinkInterval = 0.25f;
    float turnPerFrame = 15;  // degrees its thumb turns the view in one frame at most
    float huntDistance = 18;  // walks toward a hunted creature farther than this
    float itemReach = 1.5f;   // close enough to take an item

    // The panel it follows (-1: none showing) and, when it cannot do the panel's task, why.
    int panel() const { return panel_; }
    const std::string& waitingFor() const { return waitingFor_; }

    void Start() override;
    void Update() override;
    void OnDisable() override;

  private:
    void Think(GameplayTutorial& tutorial);
    void Follow(int panel);
    // Turns the view toward `point` (level: only the heading); true when it looks there.
    bool TurnTowards(Vector3 point, bool level);
    // Faces `point` and walks to it; true once within `reach`.
    bool WalkTo(Vector3 point, float reach);
    void Hunt(const std::string& creature);
    // Walks to the nearest of the lesson's item pickups still lying that `wanted` accepts and
    // takes it; false when none lies there.
    bool TakeLessonItem(const std::function<bool(const HealthPickup&)>& wanted);
    // Walks to a pickup, looks at it and presses the HUD's pick-up button.
    void Take(GameObject& item);
    void Wait(std::string why);
    void TapButton(const char* hudObject);
    NetworkPlayer* player() const;
    LookControl* look() const;
    Vector3 Eye() const;

    TouchScript touch_;
    double nextThinkAt_ = 0;
    int panel_ = -1;
    std::string waitingFor_;
    bool holdingFire_ = false;
    double lastTapAt_ = -1e9;
};

}  // namespace pinehunt
