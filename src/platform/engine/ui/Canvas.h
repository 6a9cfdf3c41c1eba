#pragma once
// A layer of interface elements. Headless: it draws nothing; it carries the sort order and
// the scale factor the layout code reads, and a disabled canvas hides (and so shields from
// touches) everything below it.

#include "platform/engine/Component.h"

namespace pinehunt {

enum class CanvasRenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

// Final: IsShown tells a canvas among an object's components by its exact type.
class Canvas final : public Component {
  public:
    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    bool overrideSorting = false;
    // Screen pixels per layout unit; pointer movement divided by it gives layout units.
    float scaleFactor = 1;

    // The outermost canvas above (or on) this one.
    Canvas& rootCanvas();
    // The nearest canvas on the object or above it, or null.
    static Canvas* Enclosing(const GameObject& object);
    // False when a canvas on the object or above it is disabled.
    static bool IsShown(const GameObject& object);
};

}  // namespace pinehunt
