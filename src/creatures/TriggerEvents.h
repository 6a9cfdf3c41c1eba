#pragma once
// Three generic scene components that content wires to scene-bound events.
//
// ColliderTriggerEvent raises TriggerEnter / TriggerExit when the other collider's tag is
// in AllowedTags. DisableObject deactivates its object `seconds` after each enabling (the
// timer stops when disabled). AnimationEvent raises animationEvent[index] on
// InvokeEvent(index) while useAnimationEvent is set; an index without an event is logged.

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace pinehunt {

class Collider;

class ColliderTriggerEvent : public Component {
  public:
    std::vector<std::string> AllowedTags;
    Event<Collider&> TriggerEnter;
    Event<Collider&> TriggerExit;

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

  private:
    bool Allowed(const Collider& other) const;
};

class DisableObject : public Component {
  public:
    float seconds = 0;
    void OnEnable() override;
    void OnDisable() override;
};

class AnimationEvent : public Component {
  public:
    bool useAnimationEvent = true;
    std::vector<Event<>> animationEvent;
    void InvokeEvent(int index);
};

}  // namespace pinehunt
