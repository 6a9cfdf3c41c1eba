#pragma once
// A random colour for a networked object, the same on every phone: the client that owns
// the view draws a colour (random hue, saturation and value) when created and sends
// "ChangeColour" (r, g, b as a vector) to all clients, buffered for late joiners. On
// receipt the renderer's "_Color" becomes (r, g, b, 1).
//
// The values come from another phone: each is clamped to [0, 1], and a message with a
// value that is not a number is refused (logged), keeping the old colour.

#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"

namespace pinehunt {

class NetworkView;

class ChangeColor : public Component {
  public:
    static constexpr const char* kChangeColour = "ChangeColour";

    void Awake() override;
    void Start() override;
    // The remote call.
    void ChangeColour(Vector3 colour);
};

}  // namespace pinehunt
