#pragma once
// A scrolling view over a content element. Headless: only the scroll position is kept,
// as fractions from 0 (left, bottom) to 1 (right, top); each change fires onValueChanged
// once.

#include "platform/engine/Event.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/Object.h"
#include "platform/engine/ui/RectTransform.h"

namespace pinehunt {

class ScrollRect : public Component {
  public:
    Event<Vector2> onValueChanged;
    Ref<RectTransform> content;
    bool horizontal = true;
    bool vertical = true;

    Vector2 normalizedPosition() const { return position_; }
    // Each axis clamped to [0, 1].
    void setNormalizedPosition(Vector2 position);
    float horizontalNormalizedPosition() const { return position_.x; }
    float verticalNormalizedPosition() const { return position_.y; }
    void setHorizontalNormalizedPosition(float x) { setNormalizedPosition({x, position_.y}); }
    void setVerticalNormalizedPosition(float y) { setNormalizedPosition({position_.x, y}); }

  private:
    Vector2 position_{0, 1};
};

}  // namespace pinehunt
