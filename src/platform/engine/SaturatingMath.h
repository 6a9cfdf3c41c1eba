#pragma once
// Integer arithmetic for balances and counters: a sum that would leave the range of its type
// stops at the type's end instead of wrapping. Every layer that adds to a balance, a count
// or a tally without a bound of its own uses these; pure functions, callable from anywhere.

#include <concepts>
#include <cstdint>
#include <limits>

namespace pinehunt {

// a + b, held at the type's limit on overflow either way.
template <std::signed_integral T>
constexpr T SaturatingAdd(T a, T b) {
    T sum{};
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

// A wide value narrowed to `To`, held at `To`'s limits.
template <std::signed_integral To>
constexpr To SaturatingCast(int64_t value) {
    if (value > std::numeric_limits<To>::max()) return std::numeric_limits<To>::max();
    if (value < std::numeric_limits<To>::min()) return std::numeric_limits<To>::min();
    return static_cast<To>(value);
}

}  // namespace pinehunt
