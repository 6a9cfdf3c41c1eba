/*
 * Produces repeatable random numbers: Seed expands one number into four state words, NextU64
 * advances them, and the integer, float and color draws are all mapped from its output. A result
 * thus depends on the seed and on how many draws came before it, so adding or reordering draws
 * changes everything after. The RandomRange functions forward to the current device's generator.
 */
#include "platform/engine/Random.h"

#include <cmath>

#include "platform/engine/Device.h"

namespace pinehunt {

namespace {
// Advances x as well as returning a mixed value, so repeated calls give a sequence.
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
// k must lie in 1 to 63; a shift by 64 is undefined.
uint64_t Rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}
}  // namespace

// The four outputs are distinct, so even seed 0 avoids the all-zero state, from which NextU64
// would return 0 forever.
void Random::Seed(uint64_t seed) {
    uint64_t x = seed;
    for (auto& s : s_)
        s = SplitMix(x);
}

uint64_t Random::DeviceSeed(uint64_t runSeed, int deviceIndex) {
    // Adding 1 keeps index 0 from multiplying to zero and leaving runSeed unchanged.
    uint64_t x = runSeed ^ (0xD1B54A32D192ED03ull * static_cast<uint64_t>(deviceIndex + 1));
    return SplitMix(x);
}

uint64_t Random::NextU64() {  // xoshiro256**
    const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    // Taken before s_[1] is altered below.
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

int Random::Range(int min, int maxExclusive) {
    // An empty range consumes no draw.
    if (maxExclusive <= min) return min;
    // Widened first, since the full int range would overflow an int subtraction.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    // Lemire's multiply-shift; the bias over a 64-bit draw is far below anything a game sees.
    const uint64_t r = NextU64();
    // Scales the draw to 0 through span - 1: for Range(1, 7), span is 6, and r = 2^63 picks 3,
    // giving 4.
    const uint64_t pick = static_cast<uint64_t>((static_cast<unsigned __int128>(r) * span) >> 64);
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(pick));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 so that both 0 and 1 can come out.
    return static_cast<float>(NextU64() >> 40) / 16777215.0f;
}

float Random::Range(float min, float max) {
    return min + (max - min) * value();
}

Color Random::ColorHSV(float hueMin, float hueMax, float satMin, float satMax, float valMin,
                       float valMax) {
    // Separate statements fix the draw order as hue, saturation, value.
    const float h = Range(hueMin, hueMax);
    const float s = Range(satMin, satMax);
    const float v = Range(valMin, valMax);
    const float h6 = Math::Repeat(h, 1.0f) * 6.0f;
    // The hue circle has six sectors and f is the position within one: h6 = 3 with s = v = 1 gives
    // f = 0, p = 0, q = 1, so cyan.
    const int sector = static_cast<int>(std::floor(h6)) % 6;
    const float f = h6 - std::floor(h6);
    const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (sector) {
        case 0:
            return {v, t, p, 1};
        case 1:
            return {q, v, p, 1};
        case 2:
            return {p, v, t, 1};
        case 3:
            return {p, q, v, 1};
        case 4:
            return {t, p, v, 1};
        default:
            return {v, p, q, 1};
    }
}

namespace RandomRange {
int Range(int min, int maxExclusive) {
    return Device::current().random().Range(min, maxExclusive);
}
float Range(float min, float max) {
    return Device::current().random().Range(min, max);
}
float value() {
    return Device::current().random().value();
}
}  // namespace RandomRange

}  // namespace pinehunt
