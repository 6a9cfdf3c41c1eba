#pragma once
// A push button. Click() is the player's press (autopilot and tests call it): it fires
// onClick once when the button can be used (see Selectable) and returns whether it did.
// A touch gesture that ends on the button without dragging clicks it the same way.

#include "platform/engine/Event.h"
#include "platform/engine/ui/PointerEvents.h"
#include "platform/engine/ui/Selectable.h"

namespace pinehunt {

class Button : public Selectable, public PointerClickHandler {
  public:
    Event<> onClick;

    bool Click();
    void OnPointerClick(PointerEventData& event) override;
};

}  // namespace pinehunt
