/*
 * Turns pointer events on a control copy into moves of its rectangle. Pressing selects the control
 * in the editor, beginning and ending a drag switch the highlight, and each drag event adds its
 * own delta to the current position, so no start position is kept.
 */
#include "menu/DragWindow.h"

#include <cmath>

#include "menu/UICustomization.h"
#include "platform/engine/Log.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/RectTransform.h"

namespace pinehunt {

void DragWindow::Awake() {
    if (!dragRectTransform) {
        if (Transform* parent = transform().parent())
            dragRectTransform = parent->gameObject().GetComponent<RectTransform>();
    }
    if (!canvas) canvas = Canvas::Enclosing(gameObject());
}

void DragWindow::OnPointerDown(PointerEventData&) {
    if (UICustomization* editor = UICustomization::Instance()) editor->SelectControl(*this);
}

void DragWindow::ShowHighlight(bool show) {
    RectTransform* rect = dragRectTransform.get();
    if (rect == nullptr) return;
    if (Transform* highlight = rect->transform().GetChild(0))
        highlight->gameObject().SetActive(show);
}

void DragWindow::OnBeginDrag(PointerEventData&) {
    ShowHighlight(true);
}

void DragWindow::OnEndDrag(PointerEventData&) {
    ShowHighlight(false);
}

void DragWindow::OnDrag(PointerEventData& event) {
    RectTransform* rect = dragRectTransform.get();
    if (rect == nullptr) return;
    const float scale = canvas ? canvas->scaleFactor : 1.0f;
    // Written as a negated comparison so that NaN fails too; infinity is caught by the second
    // test.
    if (!(scale > 0) || !std::isfinite(scale)) {
        if (!warnedScale_) {
            warnedScale_ = true;
            Log::Warning("'{}' cannot be dragged: its canvas scale is {}", gameObject().name(),
                         scale);
        }
        return;
    }
    // At scale 2, a pointer movement of 30 downwards is 15 canvas units: from y = -180 it gives
    // -195, which a locked control holds at -190.
    Vector2 position = rect->anchoredPosition() + event.delta / scale;
    if (isLockAcnhorPosition && position.y < kLockedMinimumY) position.y = kLockedMinimumY;
    rect->setAnchoredPosition(position);
}

}  // namespace pinehunt
