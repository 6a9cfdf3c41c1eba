#include "platform/engine/ui/CanvasGroup.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace pinehunt {

namespace {
// Calls visit(group) for every enabled group that counts for `object`, nearest first;
// stops when visit returns false or after a group that ignores its parents.
template <typename Visit>
void ForEachGroup(const GameObject& object, Visit visit) {
    for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
        // The remembered lookup passes by an object without a group (most) at once.
        if (t->gameObject().GetComponent<CanvasGroup>() == nullptr) continue;
        bool stop = false;
        // The components read where they are: a list of them would allocate at every touch.
        for (const auto& component : t->gameObject().components()) {
            const auto* g = dynamic_cast<const CanvasGroup*>(component.get());
            if (g == nullptr || !g->enabled()) continue;
            if (!visit(*g)) return;
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) return;
    }
}
}  // namespace

void CanvasGroup::setAlpha(float alpha) {
    if (std::isnan(alpha)) {
        Log::Warning("CanvasGroup on '{}': alpha set to NaN; kept {}", name(), alpha_);
        return;
    }
    alpha_ = Math::Clamp01(alpha);
}

bool CanvasGroup::AllowsInteraction(const GameObject& object) {
    bool allowed = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { return allowed = g.interactable; });
    return allowed;
}

bool CanvasGroup::ReceivesTouches(const GameObject& object) {
    bool reached = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { return reached = g.blocksRaycasts; });
    return reached;
}

float CanvasGroup::EffectiveAlpha(const GameObject& object) {
    float alpha = 1;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        alpha *= g.alpha();
        return true;
    });
    return alpha;
}

}  // namespace pinehunt
