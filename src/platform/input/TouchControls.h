#pragma once
// The on-screen controls. Each sits on an interface object (a RectTransform under a Canvas)
// and turns the pointer events of that object (PointerEvents.h) into the device's
// TouchInput. While the layout editor shows its copies the real controls are hidden, so
// they get no touches.
//
// TouchButton   press = PressButton(buttonName), release = ReleaseButton.
// VirtualStick  a press holds `buttonName`; a drag sets the stick axes to the offset from
//               the press point over `radius` pixels (length at most 1) and moves the knob
//               (child 1) by it; the release re-centres both axes.
// LookPad       a press holds `buttonName`; each drag adds delta × `sensitivity` to the
//               look axes.
// ScrollStrip   each drag adds vertical delta × `sensitivity` to "Mouse Scroll Wheel".
//
// A control disabled or destroyed while pressed releases what it held, so a button never
// stays down after its finger has gone.

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/ui/PointerEvents.h"
#include "platform/input/TouchInput.h"

namespace pinehunt {

// The button a control holds in TouchInput while its pointer is down: pressed once, released
// once, whichever of the pointer's release or the control's disabling comes first.
class HeldButton {
  public:
    bool isDown() const { return down_; }
    void Press(const std::string& buttonName);
    // Releases the button if it is held; false (and nothing done) if it was not.
    bool Release(const std::string& buttonName);

  private:
    bool down_ = false;
};

class TouchButton : public Component, public PointerDownHandler, public PointerUpHandler {
  public:
    std::string buttonName = "Fire";

    bool isDown() const { return held_.isDown(); }

    void OnPointerDown(PointerEventData& event) override;
    void OnPointerUp(PointerEventData& event) override;
    void OnDisable() override;

  private:
    HeldButton held_;
};

class VirtualStick : public Component,
                     public PointerDownHandler,
                     public PointerUpHandler,
                     public BeginDragHandler,
                     public DragHandler,
                     public EndDragHandler {
  public:
    std::string buttonName = "MoveStick";
    std::string horizontalAxis = InputAxes::kHorizontal;
    std::string verticalAxis = InputAxes::kVertical;
    float radius = 100;  // pixels for a full push

    bool isDown() const { return held_.isDown(); }
    Vector2 value() const { return value_; }

    void OnPointerDown(PointerEventData& event) override;
    void OnPointerUp(PointerEventData& event) override;
    void OnBeginDrag(PointerEventData& event) override;
    void OnDrag(PointerEventData& event) override;
    void OnEndDrag(PointerEventData& event) override;
    void OnDisable() override;

  private:
    void SetValue(Vector2 value);

    HeldButton held_;
    Vector2 value_{0, 0};
};

class LookPad : public Component,
                public PointerDownHandler,
                public PointerUpHandler,
                public BeginDragHandler,
                public DragHandler,
                public EndDragHandler {
  public:
    std::string buttonName = "LookPad";
    std::string horizontalAxis = InputAxes::kLookX;
    std::string verticalAxis = InputAxes::kLookY;
    float sensitivity = 0.1f;  // axis units per pixel

    bool isDown() const { return held_.isDown(); }

    void OnPointerDown(PointerEventData& event) override;
    void OnPointerUp(PointerEventData& event) override;
    void OnBeginDrag(PointerEventData&) override {}
    void OnDrag(PointerEventData& event) override;
    void OnEndDrag(PointerEventData&) override {}
    void OnDisable() override;

  private:
    HeldButton held_;
};

class ScrollStrip : public Component, public BeginDragHandler, public DragHandler {
  public:
    std::string axis = InputAxes::kScroll;
    float sensitivity = 0.01f;  // scroll units per pixel

    void OnBeginDrag(PointerEventData&) override {}
    void OnDrag(PointerEventData& event) override;
};

}  // namespace pinehunt
