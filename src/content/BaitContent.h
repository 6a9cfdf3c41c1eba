#pragma once
// The meat bait's template "BaitToSpawn" (FruitBaitDetection.h): the outer lure sphere, the
// lure sound and the networked view on the root, the eating volume on its centre point.

namespace pinehunt {

class Device;

inline constexpr const char* kBaitTemplate = "BaitToSpawn";
inline constexpr float kBaitLureRadius = 12;
inline constexpr float kBaitEatRadius = 3;

void RegisterBaitTemplate(Device& device);

}  // namespace pinehunt
