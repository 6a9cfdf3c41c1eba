#pragma once
// A half-line: an origin and a unit direction.

#include "platform/engine/MathUtil.h"

namespace pinehunt {

struct Ray {
    Vector3 origin{0, 0, 0};
    Vector3 direction{0, 0, 1};
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace pinehunt
