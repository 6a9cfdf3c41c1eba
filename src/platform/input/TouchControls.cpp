#include "platform/input/TouchControls.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/RectTransform.h"

namespace pinehunt {

// --- TouchButton -------------------------------------------------------------------------

void TouchButton::OnPointerDown(PointerEventData&) {
    down_ = true;
    TouchInput::Current().PressButton(buttonName);
}

void TouchButton::OnPointerUp(PointerEventData&) {
    if (!down_) return;
    down_ = false;
    TouchInput::Current().ReleaseButton(buttonName);
}

void TouchButton::OnDisable() {
    if (!down_) return;
    down_ = false;
    TouchInput::Current().ReleaseButton(buttonName);
}

// --- VirtualStick ------------------------------------------------------------------------

void VirtualStick::SetValue(Vector2 value) {
    const float length = glm::length(value);
    if (length > 1) value /= length;
    value_ = value;
    TouchInput& input = TouchInput::Current();
    input.SetStickAxis(horizontalAxis, value.x);
    input.SetStickAxis(verticalAxis, value.y);
    // The knob shows the push.
    if (Transform* knob = transform().GetChild(1)) {
        if (auto* rect = knob->gameObject().GetComponent<RectTransform>())
            rect->setAnchoredPosition(value * radius);
    }
}

void VirtualStick::OnPointerDown(PointerEventData&) {
    down_ = true;
    TouchInput::Current().PressButton(buttonName);
    SetValue({0, 0});
}

void VirtualStick::OnBeginDrag(PointerEventData&) {}

void VirtualStick::OnDrag(PointerEventData& event) {
    if (!down_ || radius <= 0) return;
    SetValue((event.position - event.pressPosition) / radius);
}

void VirtualStick::OnEndDrag(PointerEventData&) {}

void VirtualStick::OnPointerUp(PointerEventData&) {
    if (!down_) return;
    down_ = false;
    TouchInput::Current().ReleaseButton(buttonName);
    SetValue({0, 0});
}

void VirtualStick::OnDisable() {
    if (!down_) return;
    down_ = false;
    TouchInput::Current().ReleaseButton(buttonName);
    SetValue({0, 0});
}

// --- LookPad -----------------------------------------------------------------------------

void LookPad::OnPointerDown(PointerEventData&) {
    down_ = true;
    TouchInput::Current().PressButton(buttonName);
}

void LookPad::OnDrag(PointerEventData& event) {
    TouchInput& input = TouchInput::Current();
    input.AddAxisAmount(horizontalAxis, event.delta.x * sensitivity);
    input.AddAxisAmount(verticalAxis, event.delta.y * sensitivity);
}

void LookPad::OnPointerUp(PointerEventData&) {
    if (!down_) return;
    down_ = false;
    TouchInput::Current().ReleaseButton(buttonName);
}

void LookPad::OnDisable() {
    if (!down_) return;
    down_ = false;
    TouchInput::Current().ReleaseButton(buttonName);
}

// --- ScrollStrip -------------------------------------------------------------------------

void ScrollStrip::OnDrag(PointerEventData& event) {
    TouchInput::Current().AddAxisAmount(axis, event.delta.y * sensitivity);
}

}  // namespace pinehunt
