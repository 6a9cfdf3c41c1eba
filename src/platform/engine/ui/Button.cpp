/*
 * Sends touch clicks and direct calls through the same CanBeUsed check before onClick fires.
 */
#include "platform/engine/ui/Button.h"

namespace pinehunt {

bool Button::Click() {
    if (!CanBeUsed()) return false;
    onClick.Invoke();
    return true;
}

void Button::OnPointerClick(PointerEventData& /*event*/) {
    Click();
}

}  // namespace pinehunt
