#pragma once
// Whether two values hold the same bits. The "nothing changed" checks use it rather than
// ==: -0 and 0 compare equal but are not the same value, and NaN never equals itself, so
// only the bits tell that writing again, or working out again, gives the same result.

#include <cstring>
#include <type_traits>

namespace pinehunt {

template <typename T>
bool SameBits(const T& a, const T& b) {
    static_assert(std::is_trivially_copyable_v<T>, "SameBits compares plain values");
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace pinehunt
