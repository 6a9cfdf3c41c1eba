#pragma once
// Hides its object `seconds` after each time it is shown (the shop's message box). The
// wait is a routine of the object, so hiding it earlier ends the wait and a later showing
// starts a new one. Main loop only.

#include "platform/engine/Component.h"

namespace pinehunt {

class SelfHidingObject : public Component {
  public:
    float seconds = 1.5f;

    void OnEnable() override;

  private:
    Routine HideLater();
};

}  // namespace pinehunt
