#pragma once
// An on/off switch. Setting isOn to a new value fires onValueChanged once with it; setting
// the same value fires nothing. Click() is the player's tap: it flips the switch when the
// toggle can be used.

#include "platform/engine/Event.h"
#include "platform/engine/ui/PointerEvents.h"
#include "platform/engine/ui/Selectable.h"

namespace pinehunt {

class Toggle : public Selectable, public PointerClickHandler {
  public:
    Event<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void setIsOn(bool on);
    void SetIsOnWithoutNotify(bool on) { isOn_ = on; }

    bool Click();
    void OnPointerClick(PointerEventData& event) override;

  private:
    bool isOn_ = false;
};

}  // namespace pinehunt
