#pragma once
// What the match, its HUD and the monsters ask of the gameplay tutorial, which exists only
// in the tutorial's own match. The tutorial manager binds it for its lifetime; with none
// bound there is no tutorial: nothing starts, no step advances, no tutorial object is
// hidden (the absence is logged once per device).
//
// Calls run on the main loop with the device current. NextTutorial may schedule a later
// step but never runs one inside the call.

#include "platform/engine/Port.h"

namespace pinehunt {

class GameObject;

class TutorialPort {
  public:
    virtual ~TutorialPort() = default;

    // The match has begun: the tutorial's first step.
    virtual void StartGameplayTutorial() = 0;
    // NextTutorial(delay, step): step `step` after `delay` seconds.
    virtual void NextTutorial(float delay, int step) = 0;
    // Entry `index` of the tutorial's interface objects (its `ui` list), or null.
    virtual GameObject* TutorialUi(int index) = 0;
};

class NullTutorialPort final : public TutorialPort {
  public:
    void StartGameplayTutorial() override {}
    void NextTutorial(float, int) override {}
    GameObject* TutorialUi(int) override { return nullptr; }
};

inline const Port<TutorialPort, NullTutorialPort> tutorialPort{"gameplay tutorial"};

}  // namespace pinehunt
