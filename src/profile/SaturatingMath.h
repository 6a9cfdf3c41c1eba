#pragma once
// Integer arithmetic for balances and counters: a sum that would leave the 32-bit range
// stops at its end instead of wrapping.

#include <cstdint>
#include <limits>

namespace pinehunt {

constexpr int32_t SaturatingAdd(int32_t a, int32_t b) {
    const int64_t sum = static_cast<int64_t>(a) + static_cast<int64_t>(b);
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}

}  // namespace pinehunt
