#pragma once
// The night-vision filter over the local player's view (the avatar's `playerEffect`
// object) and its fade.
//
// NightVisionFilter holds the filter's strength `Fade`, in [0, kMaxFade]; the object is
// active while the filter shows.
//
// GoggleFade, on the avatar's root, runs the fade of the goggles (one routine at a time:
// a new fade stops the running one where it is):
//   on   the filter object is shown; Fade + 0.1 at once, then + 0.1 every 0.1 s while
//        below kMaxFade; the step that would pass kMaxFade settles on it exactly.
//   off  Fade - 0.1 at once, then - 0.1 every 0.1 s while above 0; it settles at 0 and the
//        filter object is hidden.
// Every step keeps Fade within [0, kMaxFade].
// Called by GameManager::UseGoggle on the local player's device.

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace pinehunt {

class GameObject;

class NightVisionFilter : public Component {
  public:
    static constexpr float kMaxFade = 0.86f;
    float Fade = 0;
};

class GoggleFade : public Component {
  public:
    static constexpr float kStep = 0.1f;
    static constexpr float kStepSeconds = 0.1f;

    // The filter object (it carries NightVisionFilter); the avatar's playerEffect.
    Ref<GameObject> filterObject;

    // Starts the on (true) or off (false) fade, stopping a running one. Nothing (logged)
    // when the filter object or its NightVisionFilter is missing.
    void StartFade(bool status);
    bool fading() const { return fading_; }

    void OnDisable() override;

  private:
    Routine FadeIn(NightVisionFilter& filter);
    Routine FadeOut(NightVisionFilter& filter);
    NightVisionFilter* Filter() const;
    static float Clamped(float fade);

    RoutineHandle routine_;
    bool fading_ = false;
};

}  // namespace pinehunt
