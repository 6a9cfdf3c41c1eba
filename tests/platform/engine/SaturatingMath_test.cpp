/*
 * Checks addition and narrowing that stop at the limits of the integer type instead of wrapping,
 * with results on, inside and past those limits, for 32-bit and 64-bit types.
 */
#include "platform/engine/SaturatingMath.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace pinehunt {
namespace {

constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin32 = std::numeric_limits<int32_t>::min();
constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();

TEST(SaturatingAdd, AddsInRangeAndStopsAtEitherEnd) {
    EXPECT_EQ(SaturatingAdd<int32_t>(2000, -350), 1650);
    EXPECT_EQ(SaturatingAdd<int32_t>(kMax32 - 5, 5), kMax32);
    // The line above reaches the maximum exactly; this sum is one past it and must give the same
    // result.
    EXPECT_EQ(SaturatingAdd<int32_t>(kMax32 - 5, 6), kMax32);
    EXPECT_EQ(SaturatingAdd<int32_t>(kMax32, kMax32), kMax32);
    EXPECT_EQ(SaturatingAdd<int32_t>(kMin32 + 1, -2), kMin32);
    EXPECT_EQ(SaturatingAdd<int32_t>(kMin32, kMin32), kMin32);
    EXPECT_EQ(SaturatingAdd<int32_t>(kMax32, kMin32), -1);
}

TEST(SaturatingAdd, WorksOnWideCounters) {
    EXPECT_EQ(SaturatingAdd<int64_t>(kMax64 - 1, 1), kMax64);
    EXPECT_EQ(SaturatingAdd<int64_t>(kMax64, 1), kMax64);
    EXPECT_EQ(SaturatingAdd<int64_t>(kMin64, -1), kMin64);
    EXPECT_EQ(SaturatingAdd<int64_t>(int64_t{1} << 40, int64_t{1} << 40), int64_t{1} << 41);
}

TEST(SaturatingCast, NarrowsToTheLimits) {
    // Widened to 64 bits before the 1 is added, so the sum itself doesn't overflow and the cast
    // gets a value truly past the limit.
    EXPECT_EQ(SaturatingCast<int32_t>(int64_t{kMax32} + 1), kMax32);
    EXPECT_EQ(SaturatingCast<int32_t>(int64_t{kMin32} - 1), kMin32);
    EXPECT_EQ(SaturatingCast<int32_t>(-42), -42);
    EXPECT_EQ(SaturatingCast<int32_t>(1000000000000), kMax32);
}

}  // namespace
}  // namespace pinehunt
