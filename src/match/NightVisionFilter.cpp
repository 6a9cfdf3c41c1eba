/*
 * Ramps the night-vision filter's strength up or down in timed steps, with StartFade as the way
 * in. It looks the filter up afresh, stops a fade in progress and starts one of two coroutines,
 * which share routine_ and fading_. Both work from the current strength, so a reversal halfway
 * continues from there instead of jumping.
 */
#include "match/NightVisionFilter.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace pinehunt {

NightVisionFilter* GoggleFade::Filter() const {
    GameObject* object = filterObject.get();
    return object != nullptr ? object->GetComponent<NightVisionFilter>() : nullptr;
}

void GoggleFade::StartFade(bool status) {
    NightVisionFilter* filter = Filter();
    if (filter == nullptr) {
        Log::Warning("'{}' has no night-vision filter: the goggles show nothing",
                     gameObject().name());
        return;
    }
    // One fade at a time: an on and an off fade running together never settle.
    if (fading_) StopCoroutine(routine_);
    fading_ = false;
    if (status) {
        filter->gameObject().SetActive(true);
        routine_ = StartCoroutine(FadeIn(*filter));
    } else {
        routine_ = StartCoroutine(FadeOut(*filter));
    }
}

void GoggleFade::OnDisable() {
    if (fading_) StopCoroutine(routine_);
    fading_ = false;
}

float GoggleFade::Clamped(float fade) {
    return std::clamp(fade, 0.0f, NightVisionFilter::kMaxFade);
}

Routine GoggleFade::FadeIn(NightVisionFilter& filter) {
    Ref<NightVisionFilter> kept(filter);
    fading_ = true;
    filter.Fade = Clamped(filter.Fade + kStep);
    // From 0 the strength climbs by tenths to 0.8, and the ninth step, 0.9, is clamped to 0.86,
    // which ends the loop.
    while (NightVisionFilter::kMaxFade > kept->Fade) {
        co_await WaitForSeconds{kStepSeconds};
        if (!kept) co_return;
        kept->Fade = Clamped(kept->Fade + kStep);
    }
    kept->Fade = NightVisionFilter::kMaxFade;
    fading_ = false;
}

Routine GoggleFade::FadeOut(NightVisionFilter& filter) {
    Ref<NightVisionFilter> kept(filter);
    fading_ = true;
    filter.Fade = Clamped(filter.Fade - kStep);
    while (kept->Fade > 0) {
        co_await WaitForSeconds{kStepSeconds};
        // The filter can be destroyed during the wait, so the reference is tested before it is
        // used again.
        if (!kept) co_return;
        kept->Fade = Clamped(kept->Fade - kStep);
    }
    kept->gameObject().SetActive(false);
    fading_ = false;
}

}  // namespace pinehunt
