#pragma once
// On a draggable copy of the layout editor: a pointer down selects the control in the
// editor; a drag moves `dragRectTransform` by the pointer movement in canvas units (the
// movement over the canvas scale factor), showing the copy's highlight (child 0) while it
// lasts. A locked control (`isLockAcnhorPosition`) never goes below y = -190.
//
// Defaults set in Awake: `dragRectTransform` the parent's rectangle, `canvas` the nearest
// canvas above. A canvas scale of 0 (or not a number) moves nothing, with a warning once.

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/PointerEvents.h"

namespace pinehunt {

class Canvas;
class RectTransform;

class DragWindow : public Component,
                   public PointerDownHandler,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler {
  public:
    static constexpr float kLockedMinimumY = -190;

    Ref<RectTransform> dragRectTransform;
    Ref<Canvas> canvas;
    int index_ = 0;
    bool isLockAcnhorPosition = false;

    void Awake() override;
    void OnPointerDown(PointerEventData& event) override;
    void OnBeginDrag(PointerEventData& event) override;
    void OnDrag(PointerEventData& event) override;
    void OnEndDrag(PointerEventData& event) override;

  private:
    void ShowHighlight(bool show);
    bool warnedScale_ = false;
};

}  // namespace pinehunt
