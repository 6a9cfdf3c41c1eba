/*
 * Stores a scroll position clamped per axis and skips the event when nothing moved.
 */
#include "platform/engine/ui/ScrollRect.h"

#include <cmath>

namespace pinehunt {

void ScrollRect::setNormalizedPosition(Vector2 position) {
    const auto fraction = [](float v, float kept) {
        // NaN leaves this axis unchanged while the other still moves.
        return std::isnan(v) ? kept : Math::Clamp01(v);
    };
    const Vector2 next{fraction(position.x, position_.x), fraction(position.y, position_.y)};
    if (next == position_) return;
    position_ = next;
    onValueChanged.Invoke(next);
}

}  // namespace pinehunt
