#pragma once
// Transparency and touch settings for everything below an object. Groups combine up the
// hierarchy (alpha multiplies, a non-interactable or touch-transparent group wins) until a
// group that ignores its parents; a disabled group counts for nothing.

#include "platform/engine/Component.h"

namespace pinehunt {

class CanvasGroup : public Component {
  public:
    float alpha() const { return alpha_; }
    // Clamped to [0, 1]; a value that is not a number leaves alpha unchanged, logged.
    void setAlpha(float alpha);

    bool interactable = true;
    // False lets touches pass through the group's elements as if they were not there.
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Whether the groups on and above `object` let its controls be used.
    static bool AllowsInteraction(const GameObject& object);
    // Whether the groups on and above `object` let touches reach it.
    static bool ReceivesTouches(const GameObject& object);
    // The product of the alphas of the groups on and above `object`.
    static float EffectiveAlpha(const GameObject& object);

  private:
    float alpha_ = 1;
};

}  // namespace pinehunt
