#pragma once
// Base of every control a player can use. A control can be used when it is active and
// enabled, its own `interactable` is set, its canvas groups allow interaction and let
// touches through, and no canvas above it is disabled. The user-side operations of the
// controls (Button::Click, Slider::Slide, ...) check exactly this and do nothing otherwise;
// the code-side setters (setValue, setText, ...) always apply.

#include "platform/engine/Component.h"

namespace pinehunt {

class Selectable : public Component {
  public:
    bool interactable = true;

    // `interactable` and the canvas groups above allow use (activity not considered).
    bool IsInteractable() const;
    // Why a player could not use the control now, or nullptr when they could.
    const char* BlockedReason() const;
    bool CanBeUsed() const { return BlockedReason() == nullptr; }
};

}  // namespace pinehunt
