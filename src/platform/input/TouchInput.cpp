/*
 * Keeps buttons, stick positions and summed amounts in separate tables by name, written by the
 * controls and read by name. Button events and amounts are stamped with the current frame and read
 * one frame later, while stick positions and IsDown() show a change at once. Reads through an
 * InputName pass along slots stored in the name itself, which Own() ties to one TouchInput.
 */
#include "platform/input/TouchInput.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Clock.h"
#include "platform/engine/DeviceLocal.h"

namespace pinehunt {

namespace {
const DeviceLocal<TouchInput> g_input;
}  // namespace

TouchInput& TouchInput::Current() {
    return g_input.get();
}

void TouchInput::PressButton(const std::string& name) {
    buttons_[name].Press(Time::frameCount());
}

void TouchInput::ReleaseButton(const std::string& name) {
    buttons_[name].Release(Time::frameCount());
}

void TouchInput::SetStickAxis(const std::string& name, float value) {
    // std::clamp would let NaN through, so a value that is not finite leaves the axis as it was.
    if (!std::isfinite(value)) return;
    sticks_[name] = std::clamp(value, -1.0f, 1.0f);
}

void TouchInput::AddAxisAmount(const std::string& name, float amount) {
    amounts_[name].Add(Time::frameCount(), amount);
}

bool TouchInput::GetButton(std::string_view name) const {
    const ButtonState* b = buttons_.Find(name);
    return b != nullptr && b->held(Time::frameCount());
}

bool TouchInput::GetButtonDown(std::string_view name) const {
    const ButtonState* b = buttons_.Find(name);
    return b != nullptr && b->pressedThisFrame(Time::frameCount());
}

bool TouchInput::GetButtonUp(std::string_view name) const {
    const ButtonState* b = buttons_.Find(name);
    return b != nullptr && b->releasedThisFrame(Time::frameCount());
}

float TouchInput::GetAxis(std::string_view name) const {
    // A stick entry wins over amounts of the same name, even while it is 0.
    if (const float* s = sticks_.Find(name)) return *s;
    const AxisAccumulator* a = amounts_.Find(name);
    return a != nullptr ? a->Read(Time::frameCount()) : 0.0f;
}

const InputName& TouchInput::Own(const InputName& name) const {
    // Slots belong to the tables of one TouchInput. A name last read through another one drops all
    // three before use, so a slot is not applied to the wrong table.
    if (name.layer_ != this) {
        name.layer_ = this;
        name.button_ = name.stick_ = name.amount_ = InputName::Slot{};
    }
    return name;
}

bool TouchInput::GetButton(const InputName& name) const {
    const ButtonState* b = buttons_.Find(name.name_, Own(name).button_);
    return b != nullptr && b->held(Time::frameCount());
}

bool TouchInput::GetButtonDown(const InputName& name) const {
    const ButtonState* b = buttons_.Find(name.name_, Own(name).button_);
    return b != nullptr && b->pressedThisFrame(Time::frameCount());
}

bool TouchInput::GetButtonUp(const InputName& name) const {
    const ButtonState* b = buttons_.Find(name.name_, Own(name).button_);
    return b != nullptr && b->releasedThisFrame(Time::frameCount());
}

float TouchInput::GetAxis(const InputName& name) const {
    // Own() has to run before either slot is handed to Find(), and both lookups then use slots of
    // this object.
    const InputName& own = Own(name);
    if (const float* s = sticks_.Find(own.name_, own.stick_)) return *s;
    const AxisAccumulator* a = amounts_.Find(own.name_, own.amount_);
    return a != nullptr ? a->Read(Time::frameCount()) : 0.0f;
}

bool TouchInput::IsDown(std::string_view name) const {
    const ButtonState* b = buttons_.Find(name);
    return b != nullptr && b->down();
}

}  // namespace pinehunt
