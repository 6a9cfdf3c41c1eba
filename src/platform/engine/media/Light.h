#pragma once
// A light. Headless: it lights nothing; the menu's day and night themes switch lights
// on and off (the component's enabled flag) and tests read them.

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"

namespace pinehunt {

enum class LightType { Spot, Directional, Point, Area };
enum class LightShadows { None, Hard, Soft };

class Light : public Component {
  public:
    LightType type = LightType::Point;
    Color color = Color::white();
    float intensity = 1;
    float range = 10;
    float spotAngle = 30;  // degrees, spot lights
    LightShadows shadows = LightShadows::None;
    uint32_t cullingMask = 0xFFFFFFFFu;
};

}  // namespace pinehunt
