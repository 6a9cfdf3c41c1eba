#pragma once
// The place the tutorial's player must walk to: a trigger volume (its collider on the same
// object). When a collider tagged "Player" that carries the first-person body enters it
// while the tutorial hunt runs and the tutorial is not complete, it reports step 9 to the
// tutorial, 1 second later.

#include "platform/engine/Component.h"

namespace pinehunt {

class TutorialMoveDestination : public Component {
  public:
    static constexpr int kStep = 9;
    static constexpr float kStepDelay = 1;

    void OnTriggerEnter(Collider& other) override;
};

}  // namespace pinehunt
