/*
 * Turns pointer events into calls on the current TouchInput. Presses go through HeldButton, whose
 * flag lets pointer-up and OnDisable() both ask for a release while only the first sends it. Drags
 * either set a stick position, which stays until it is changed, or add amounts that count for one
 * frame.
 */
#include "platform/input/TouchControls.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/RectTransform.h"

namespace pinehunt {

// --- HeldButton --------------------------------------------------------------------------

void HeldButton::Press(const std::string& buttonName) {
    down_ = true;
    TouchInput::Current().PressButton(buttonName);
}

bool HeldButton::Release(const std::string& buttonName) {
    // The result tells VirtualStick whether this call ended the press and it has to re-centre.
    if (!down_) return false;
    down_ = false;
    TouchInput::Current().ReleaseButton(buttonName);
    return true;
}

// --- TouchButton -------------------------------------------------------------------------

void TouchButton::OnPointerDown(PointerEventData&) {
    held_.Press(buttonName);
}

void TouchButton::OnPointerUp(PointerEventData&) {
    held_.Release(buttonName);
}

void TouchButton::OnDisable() {
    held_.Release(buttonName);
}

// --- VirtualStick ------------------------------------------------------------------------

void VirtualStick::SetValue(Vector2 value) {
    const float length = glm::length(value);
    // Scaling the whole vector keeps its direction: (3, 4) has length 5 and becomes (0.6, 0.8).
    // Shorter pushes pass unchanged.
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
    held_.Press(buttonName);
    SetValue({0, 0});
}

// Nothing to record here, since OnDrag() measures from the event's own press position.
void VirtualStick::OnBeginDrag(PointerEventData&) {}

void VirtualStick::OnDrag(PointerEventData& event) {
    // A drag that arrives after OnDisable() released the stick would push the axes again with no
    // release left to centre them. A radius of zero would divide by zero.
    if (!held_.isDown() || radius <= 0) return;
    SetValue((event.position - event.pressPosition) / radius);
}

void VirtualStick::OnEndDrag(PointerEventData&) {}

void VirtualStick::OnPointerUp(PointerEventData&) {
    if (held_.Release(buttonName)) SetValue({0, 0});
}

void VirtualStick::OnDisable() {
    // Disabling an idle stick leaves the axes and the knob alone.
    if (held_.Release(buttonName)) SetValue({0, 0});
}

// --- LookPad -----------------------------------------------------------------------------

void LookPad::OnPointerDown(PointerEventData&) {
    held_.Press(buttonName);
}

void LookPad::OnDrag(PointerEventData& event) {
    TouchInput& input = TouchInput::Current();
    // Amounts add up, so several drags within one frame all count: a delta of 30 at sensitivity
    // 0.1 adds 3.
    input.AddAxisAmount(horizontalAxis, event.delta.x * sensitivity);
    input.AddAxisAmount(verticalAxis, event.delta.y * sensitivity);
}

void LookPad::OnPointerUp(PointerEventData&) {
    held_.Release(buttonName);
}

void LookPad::OnDisable() {
    held_.Release(buttonName);
}

// --- ScrollStrip -------------------------------------------------------------------------

void ScrollStrip::OnDrag(PointerEventData& event) {
    TouchInput::Current().AddAxisAmount(axis, event.delta.y * sensitivity);
}

}  // namespace pinehunt
