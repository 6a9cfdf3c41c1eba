#pragma once
// What the field items (and the creature components) report to the gameplay tutorial,
// which lives above the match and exists only while the tutorial hunt runs. The tutorial
// binds `gameplayTutorialPort` when its hunt starts and unbinds it when it ends.
//
// "The tutorial hunt runs" is: the port is bound and the tutorial is not complete
// (TutorialHuntRuns). Callers check it before a step that differs in the tutorial; a step
// report outside the tutorial is not sent at all (so the null provider stays quiet).
// Calls run on the main loop with the device current; NextTutorial may start timed steps
// of the tutorial but never calls back into the caller.

#include "platform/engine/Port.h"

namespace pinehunt {

class GameplayTutorialPort {
  public:
    virtual ~GameplayTutorialPort() = default;
    // The tutorial moves on to `step` after `delay` seconds.
    virtual void NextTutorial(float delay, int step) = 0;
    // A weapon was taken from a weapon pickup (the lesson's weapon step, 11, no delay).
    virtual void WeaponPickedUp() = 0;
};

class NullGameplayTutorialPort final : public GameplayTutorialPort {
  public:
    void NextTutorial(float, int) override {}
    void WeaponPickedUp() override {}
};

inline const Port<GameplayTutorialPort, NullGameplayTutorialPort> gameplayTutorialPort{
    "gameplay tutorial"};

// The tutorial hunt runs on this device: its tutorial is bound and not complete.
bool TutorialHuntRuns();
// Reports `step` to the tutorial after `delay` seconds when the tutorial hunt runs.
void ReportTutorialStep(float delay, int step);
// Reports a weapon taken from a weapon pickup when the tutorial hunt runs.
void ReportWeaponPickedUp();

}  // namespace pinehunt
