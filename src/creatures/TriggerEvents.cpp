/*
 * Passes engine callbacks on to events and a timer, filtering them by tag, by enabled state or by
 * index.
 */
#include "creatures/TriggerEvents.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"

namespace pinehunt {

bool ColliderTriggerEvent::Allowed(const Collider& other) const {
    // Tags must match exactly, and an empty list lets nothing through.
    return std::ranges::find(AllowedTags, other.gameObject().tag()) != AllowedTags.end();
}

void ColliderTriggerEvent::OnTriggerEnter(Collider& other) {
    if (Allowed(other)) TriggerEnter.Invoke(other);
}

void ColliderTriggerEvent::OnTriggerExit(Collider& other) {
    if (Allowed(other)) TriggerExit.Invoke(other);
}

void DisableObject::OnEnable() {
    Invoke("Deactivate", seconds, [this] { gameObject().SetActive(false); });
}

void DisableObject::OnDisable() {
    // Without this an old timer could cut the next one short: with 5 seconds, disabled at 3 and
    // enabled at 4, the object would go at 5 instead of 9.
    CancelInvoke("Deactivate");
}

void AnimationEvent::InvokeEvent(int index) {
    if (!useAnimationEvent) return;
    if (index < 0 || index >= static_cast<int>(animationEvent.size())) {
        Log::Warning("'{}' has no animation event {}", gameObject().name(), index);
        return;
    }
    animationEvent[static_cast<size_t>(index)].Invoke();
}

}  // namespace pinehunt
