// How close the autopilot walks and from how far it fires, by the gun's listed range.

#include "sim/GunReach.h"

#include <gtest/gtest.h>

#include <string>

namespace pinehunt {
namespace {

// Checks ReachOf on a table of gun ranges, all with an engage distance of 35, for where the hunter
// stops and from where it fires.
struct ReachCase {
    const char* name;
    float range;
    float closeIn;
    float fireWithin;
};

class GunReachOf : public ::testing::TestWithParam<ReachCase> {};

TEST_P(GunReachOf, ShortGunsCloseInLongGunsKeepTheEngageDistance) {
    const ReachCase& c = GetParam();
    const GunReach reach = ReachOf(c.range, 35);
    EXPECT_FLOAT_EQ(reach.closeIn, c.closeIn);
    EXPECT_FLOAT_EQ(reach.fireWithin, c.fireWithin);
    // With range 0 it still closes in to 35 but fires within 0, so the order cannot hold there.
    if (c.range > 0) {
        EXPECT_LE(reach.closeIn, reach.fireWithin) << "it fires from where it stops";
    }
    EXPECT_LE(reach.fireWithin, c.range) << "never beyond the gun's range";
}

// Range 40 stops at half, 20, and fires from a quarter farther, 25. From 70 up, half reaches 35
// and the whole range is used.
INSTANTIATE_TEST_SUITE_P(
    Ranges, GunReachOf,
    ::testing::Values(ReachCase{"DoubleBarrel", 40, 20, 25}, ReachCase{"FlareGun", 60, 30, 37.5f},
                      ReachCase{"JustLongEnough", 70, 35, 70}, ReachCase{"Rifle", 120, 35, 120},
                      ReachCase{"Knife", 2.5f, 2.5f, 2.5f}, ReachCase{"VeryShort", 4, 3, 3.75f},
                      ReachCase{"NoRay", 0, 35, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pinehunt
