#pragma once
// The device's random generator: seeded from the run's seed and the device index, so the
// same seed gives the same match. Its own algorithm and range mapping (not the standard
// library's distributions, which differ between library builds).

#include <cstdint>

#include "platform/engine/MathUtil.h"

namespace pinehunt {

class Random {
  public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);
    static uint64_t DeviceSeed(uint64_t runSeed, int deviceIndex);

    uint64_t NextU64();
    // [min, maxExclusive); min when the range is empty.
    int Range(int min, int maxExclusive);
    // [min, max], both ends included.
    float Range(float min, float max);
    float value();  // [0, 1]
    Color ColorHSV(float hueMin = 0, float hueMax = 1, float satMin = 0, float satMax = 1,
                   float valMin = 0, float valMax = 1);

  private:
    uint64_t s_[4];
};

// The current device's generator, for game code.
namespace RandomRange {
int Range(int min, int maxExclusive);
float Range(float min, float max);
float value();
}  // namespace RandomRange

}  // namespace pinehunt
