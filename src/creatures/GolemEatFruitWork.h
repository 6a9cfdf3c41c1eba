#pragma once
// The eating part of the bait, on the bait's centre point (its inner trigger volume). Only
// the creature its bait lured eats, and only once; see FruitBaitDetection.h.

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace pinehunt {

class Collider;
class CreatureAI;
class FruitBaitDetection;

class GolemEatFruitWork : public Component {
  public:
    static constexpr float kEatSeconds = 9;
    static constexpr float kEatStoppingDistance = 3;

    Ref<FruitBaitDetection> FruitBase;  // set with the template

    void OnTriggerEnter(Collider& other) override;
    // The release of `other` (the release timer, the end of eating).
    void ResetBigfoot(CreatureAI* other);

    bool eating() const { return eating_; }

  private:
    Routine Eat(Ref<CreatureAI> creature);
    bool eating_ = false;
};

}  // namespace pinehunt
