#pragma once
// What the main menu asks of components that are not below it: the summary of the last
// match (a match component shown in the menu scene). The menu scene's builder binds it;
// with none bound the step is skipped and the absence logged once per device.
//
// Calls run on the main loop with the device current; a provider must not call back into
// the main menu from inside a call.

#include "platform/engine/Port.h"

namespace pinehunt {

class MenuSummaryPort {
  public:
    virtual ~MenuSummaryPort() = default;
    // SummeryPanal.EnableSummeryPopup(): shows the popup when the player came from a match.
    virtual void EnableSummeryPopup() = 0;
};

class NullMenuSummaryPort final : public MenuSummaryPort {
  public:
    void EnableSummeryPopup() override {}
};

inline const Port<MenuSummaryPort, NullMenuSummaryPort> menuSummaryPort{"match summary panel"};

}  // namespace pinehunt
