/*
 * Holds the squared distance functions to tables of cases worked out by hand and, for boxes, to
 * seeded random segments. It then asks Touch about rounded segments and oriented boxes just at and
 * just past contact. A point is written as a segment with two equal ends, and a sphere is such a
 * point with a radius. The tests call plain functions on values, so they need no world or device
 * and share no state.
 */
#include "platform/physics/ShapeContact.h"

#include <gtest/gtest.h>

#include <random>

namespace pinehunt::testing {
namespace {

struct SegmentCase {
    // Also the test's name suffix, so it must be unique in its table and hold only letters, digits
    // and underscores.
    const char* name;
    Vector3 p1, q1, p2, q2;
    // The gap squared: EndToEnd leaves x from 1 to 3 open, so it expects 4, not 2.
    float distanceSquared;
};

// Shown by name in test listings, so they stay the same from run to run.
void PrintTo(const SegmentCase& c, std::ostream* out) {
    *out << c.name;
}

class SegmentDistanceTest : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(SegmentDistanceTest, IsExact) {
    const SegmentCase& c = GetParam();
    EXPECT_NEAR(SegmentDistanceSquared(c.p1, c.q1, c.p2, c.q2), c.distanceSquared, 1e-5f);
    // Symmetric in the two segments and in each segment's direction.
    EXPECT_NEAR(SegmentDistanceSquared(c.q2, c.p2, c.q1, c.p1), c.distanceSquared, 1e-5f);
}

// Parallel segments have no single closest pair and points have no direction, so both need care in
// a general solution. In EndNearMiddle an end meets an interior point: (2, 0, 2) is nearest to (0,
// 0, 2), giving 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, SegmentDistanceTest,
    ::testing::Values(
        SegmentCase{"Parallel", {0, 0, 0}, {0, 2, 0}, {1, 0, 0}, {1, 2, 0}, 1},
        SegmentCase{"Crossing", {-1, 0, 0}, {1, 0, 0}, {0, -1, 1}, {0, 1, 1}, 1},
        SegmentCase{"EndToEnd", {0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {4, 0, 0}, 4},
        SegmentCase{"PointToSegment", {0, 5, 0}, {0, 5, 0}, {-1, 0, 0}, {1, 0, 0}, 25},
        SegmentCase{"PointToPoint", {1, 2, 3}, {1, 2, 3}, {1, 2, 5}, {1, 2, 5}, 4},
        SegmentCase{"StackedUpright", {0, 0, 0}, {0, 1, 0}, {0, 3, 0}, {0, 4, 0}, 4},
        SegmentCase{"Intersecting", {-1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, 0},
        SegmentCase{"EndNearMiddle", {0, 0, 0}, {0, 0, 4}, {2, 0, 2}, {5, 0, 2}, 4}),
    [](const ::testing::TestParamInfo<SegmentCase>& info) { return std::string(info.param.name); });

struct BoxCase {
    const char* name;
    Vector3 a, b;
    float distanceSquared;
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside BoxCase.
void PrintTo(const BoxCase& c, std::ostream* out) {
    *out << c.name;
}

class SegmentBoxDistanceTest : public ::testing::TestWithParam<BoxCase> {};

// The box argument is half extents about the origin, so Vector3(1) spans -1 to 1 on each axis.
TEST_P(SegmentBoxDistanceTest, IsExactForTheUnitBox) {
    const BoxCase& c = GetParam();
    EXPECT_NEAR(SegmentBoxDistanceSquared(c.a, c.b, Vector3(1)), c.distanceSquared, 1e-5f);
    EXPECT_NEAR(SegmentBoxDistanceSquared(c.b, c.a, Vector3(1)), c.distanceSquared, 1e-5f);
}

// Several cases have their closest point between the ends, where testing the ends alone would
// fail. PastAnEdge is 1 outside in x and in z at y = 0, giving 2, while its ends give 6.
// GrazingAnEdge meets the edge at (1, 1, 0).
INSTANTIATE_TEST_SUITE_P(Cases, SegmentBoxDistanceTest,
                         ::testing::Values(BoxCase{"PointInside", {0.5f, 0, 0}, {0.5f, 0, 0}, 0},
                                           BoxCase{"PointBesideAFace", {2, 0, 0}, {2, 0, 0}, 1},
                                           BoxCase{"PointBeyondACorner", {2, 2, 2}, {2, 2, 2}, 3},
                                           BoxCase{"Through", {-3, 0, 0}, {3, 0, 0}, 0},
                                           BoxCase{"OverAFace", {-3, 2, 0}, {3, 2, 0}, 1},
                                           BoxCase{"GrazingAnEdge", {2, 0, 0}, {0, 2, 0}, 0},
                                           BoxCase{"PastAnEdge", {2, -3, 2}, {2, 3, 2}, 2},
                                           BoxCase{"EndingShort", {5, 0, 0}, {3, 0, 0}, 4}),
                         [](const ::testing::TestParamInfo<BoxCase>& info) {
                             return std::string(info.param.name);
                         });

// The exact value is never above the best of many points along the segment, and close to it.
TEST(SegmentBoxDistance, AgreesWithDenseSamplingOnRandomSegments) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-4, 4);
    std::uniform_real_distribution<float> extent(0.2f, 2);
    // The box is symmetric, so abs folds the point into one octant. Clamping at 0 drops the axes
    // on which the point lies within the box: (2, 0, 0) with half 1 leaves (1, 0, 0), so 1.
    auto pointBox = [](Vector3 p, Vector3 half) {
        const Vector3 outside = glm::max(glm::abs(p) - half, Vector3(0));
        return glm::dot(outside, outside);
    };
    for (int i = 0; i < 500; ++i) {
        const Vector3 half(extent(random), extent(random), extent(random));
        const Vector3 a(coordinate(random), coordinate(random), coordinate(random));
        const Vector3 b(coordinate(random), coordinate(random), coordinate(random));
        float sampled = INFINITY;
        for (int k = 0; k <= 4000; ++k)
            sampled =
                std::min(sampled, pointBox(a + (b - a) * (static_cast<float>(k) / 4000), half));
        const float exact = SegmentBoxDistanceSquared(a, b, half);
        // Each sample lies on the segment, so none can beat the true minimum; the margin is only
        // for rounding.
        EXPECT_LE(exact, sampled + 1e-5f) << "segment " << i;
        // Roots are compared because the sampling error is bounded in distance. A segment is at
        // most about 13.9 long, so samples are under 0.0035 apart and one lies within 0.0018 of
        // the closest point.
        EXPECT_NEAR(std::sqrt(exact), std::sqrt(sampled), 5e-3f) << "segment " << i;
    }
}

// A segment with an end in the box or on its surface touches it even with no radius: the
// full search finds exactly 0 for it, so the shortcut for such ends gives the same answer.
TEST(ShapeTouch, AnEndInOrOnTheBoxTouchesAsTheFullSearchSays) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(-1, 1);
    std::uniform_real_distribution<float> coordinate(-4, 4);
    std::uniform_real_distribution<float> extent(0.2f, 2);
    const OrientedBox unitFrame{{0, 0, 0}, Math::Identity(), Vector3(1)};
    for (int i = 0; i < 600; ++i) {
        const Vector3 half(extent(random), extent(random), extent(random));
        // Starts within the box; the loop below then pins i % 3 axes to a face. For i = 5 these
        // are z and x, both at minus their half extent.
        Vector3 end(unit(random) * half.x, unit(random) * half.y, unit(random) * half.z);
        // A third of the ends on a face, a third on an edge or corner.
        for (int axis = 0; axis < i % 3; ++axis)
            end[(i + axis) % 3] = (i % 2 == 0 ? 1.0f : -1.0f) * half[(i + axis) % 3];
        const Vector3 other(coordinate(random), coordinate(random), coordinate(random));
        // Compared exactly, since a radius of 0 leaves no slack for a rounding remainder.
        EXPECT_EQ(SegmentBoxDistanceSquared(end, other, half), 0.0f) << "segment " << i;
        EXPECT_EQ(SegmentBoxDistanceSquared(other, end, half), 0.0f) << "segment " << i;
        const OrientedBox box{unitFrame.center, unitFrame.rotation, half};
        EXPECT_TRUE(Touch(RoundedSegment{end, other, 0}, box)) << "segment " << i;
        EXPECT_TRUE(Touch(RoundedSegment{other, end, 0}, box)) << "segment " << i;
    }
    // Just outside a face is not in it.
    EXPECT_FALSE(Touch(RoundedSegment{{1.001f, 0, 0}, {3, 0, 0}, 0}, unitFrame));
}

TEST(ShapeTouch, TouchingAtTheSurfaceCounts) {
    EXPECT_TRUE(
        Touch(RoundedSegment{{0, 0, 0}, {0, 0, 0}, 1}, RoundedSegment{{2, 0, 0}, {2, 0, 0}, 1}));
    EXPECT_FALSE(Touch(RoundedSegment{{0, 0, 0}, {0, 0, 0}, 1},
                       RoundedSegment{{2.01f, 0, 0}, {2.01f, 0, 0}, 1}));
    // The near face is at x = 11, which a sphere of radius 1 at x = 12 just reaches.
    const OrientedBox box{{10, 0, 0}, Math::Identity(), Vector3(1)};
    EXPECT_TRUE(Touch(RoundedSegment{{12, 0, 0}, {12, 0, 0}, 1}, box));
    EXPECT_FALSE(Touch(RoundedSegment{{12.01f, 0, 0}, {12.01f, 0, 0}, 1}, box));
}

TEST(ShapeTouch, ABoxTurnedReachesFurtherAlongItsDiagonal) {
    const Vector3 centre(0, 0, 0);
    // The probe reaches in to x = 1.25, clear of the unturned face at 1. Turned by 45 degrees, the
    // box has an edge at about 1.414 on this axis.
    const RoundedSegment probe{{1.3f, 0, 0}, {1.3f, 0, 0}, 0.05f};
    EXPECT_FALSE(Touch(probe, OrientedBox{centre, Math::Identity(), Vector3(1)}));
    const Quaternion turned = glm::angleAxis(glm::radians(45.0f), Vector3(0, 1, 0));
    EXPECT_TRUE(Touch(probe, OrientedBox{centre, turned, Vector3(1)}));
}

TEST(ShapeTouch, AnUprightCapsuleReachesABoxAboveIt) {
    // The underside is at y = 4.5 and the capsule stands well within the sides, so only height
    // decides: 4 + 0.5 reaches it, 3.9 + 0.5 does not.
    const OrientedBox roof{{0, 5, 0}, Math::Identity(), Vector3(2, 0.5f, 2)};
    EXPECT_TRUE(Touch(RoundedSegment{{1, 1, 1}, {1, 4, 1}, 0.5f}, roof));
    EXPECT_FALSE(Touch(RoundedSegment{{1, 1, 1}, {1, 3.9f, 1}, 0.5f}, roof));
}

}  // namespace
}  // namespace pinehunt::testing
