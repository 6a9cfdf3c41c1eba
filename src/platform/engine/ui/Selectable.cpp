/*
 * Decides whether a control can be used by testing its own flags together with the state of the
 * objects above it.
 */
#include "platform/engine/ui/Selectable.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasGroup.h"

namespace pinehunt {

bool Selectable::IsInteractable() const {
    return interactable && CanvasGroup::AllowsInteraction(gameObject());
}

// The first failing test wins: a control that is both inactive and disabled reports "inactive".
// CanBeUsed() relies on nullptr meaning no obstacle.
const char* Selectable::BlockedReason() const {
    if (!gameObject().activeInHierarchy()) return "inactive";
    if (!enabled()) return "disabled";
    if (!interactable) return "not interactable";
    if (!CanvasGroup::AllowsInteraction(gameObject())) return "inside a non-interactable group";
    if (!CanvasGroup::ReceivesTouches(gameObject()))
        return "inside a group that lets touches through";
    if (!Canvas::IsShown(gameObject())) return "on a disabled canvas";
    return nullptr;
}

}  // namespace pinehunt
