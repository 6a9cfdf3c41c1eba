#pragma once
// What every visible interface element has: a tint colour and whether touches stop on it.
// Headless: nothing is drawn; the values are what the game and its tests read.

#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"

namespace pinehunt {

class Graphic : public Component {
  public:
    Color color = Color::white();
    bool raycastTarget = true;

    // Whether the element would be seen: active and enabled, on a shown canvas, and not
    // fully transparent by its own colour or its groups.
    bool IsVisible() const;
};

}  // namespace pinehunt
