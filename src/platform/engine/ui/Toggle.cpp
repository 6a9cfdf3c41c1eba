/*
 * Stores the switch state before announcing it, so listeners read the new one, and routes pointer
 * clicks through Click().
 */
#include "platform/engine/ui/Toggle.h"

namespace pinehunt {

void Toggle::setIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    onValueChanged.Invoke(on);
}

bool Toggle::Click() {
    if (!CanBeUsed()) return false;
    setIsOn(!isOn_);
    return true;
}

void Toggle::OnPointerClick(PointerEventData& /*event*/) {
    Click();
}

}  // namespace pinehunt
