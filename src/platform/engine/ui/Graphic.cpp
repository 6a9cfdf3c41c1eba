/*
 * Combines the element's own state with its canvases and groups; the checks stop at the first
 * failure, so the walk multiplying group alphas comes last.
 */
#include "platform/engine/ui/Graphic.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasGroup.h"

namespace pinehunt {

bool Graphic::IsVisible() const {
    return isActiveAndEnabled() && Canvas::IsShown(gameObject()) && color.a > 0 &&
           CanvasGroup::EffectiveAlpha(gameObject()) > 0;
}

}  // namespace pinehunt
