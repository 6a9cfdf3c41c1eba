// The pruned ray walk's box tests give the distances of the plain per-axis slab test, the
// form it had before the axes, and then two boxes, were taken together: same boxes kept,
// same entry distances.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/engine/Random.h"
#include "platform/physics/RayBox.h"

namespace pinehunt::testing {
namespace {

// The slab test one axis after another; an axis the ray runs along is inside its slab or
// missed.
std::optional<float> SlabEntry(const float* min, const float* max, Vector3 origin,
                               Vector3 direction, float limit) {
    // Starting at 0 and at the limit cuts the ray to its own length: a start inside the box gives
    // entry 0, and a box past the limit leaves nothing between enter and leave.
    float enter = 0;
    float leave = limit;
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        const float lo = min[i] - origin[i];
        const float hi = max[i] - origin[i];
        const bool along = std::abs(direction[i]) < 1e-12f;
        // A zero inverse avoids dividing by a zero component. It makes t0 and t1 both 0, which
        // says nothing about the box, so such an axis must leave enter and leave alone and is
        // judged by the inside check instead.
        const float inverse = along ? 0.0f : 1.0f / direction[i];
        const float t0 = lo * inverse;
        const float t1 = hi * inverse;
        enter = along ? enter : std::max(enter, std::min(t0, t1));
        leave = along ? leave : std::min(leave, std::max(t0, t1));
        // Both bounds are inclusive: a ray running exactly in a face of the box counts as inside
        // that slab.
        inside &= !along || (lo <= 0 && hi >= 0);
    }
    // The slack grows with the distance, as rounding error does, and the added 1 keeps some of it
    // when leave is 0. It lets a ray through a flat box or along an edge pass even if enter comes
    // out a hair above leave.
    if (!inside || enter > leave + kSlabSlack * (std::abs(leave) + 1.0f)) return std::nullopt;
    return enter;
}

// A box corner as the trees store it: three floats and a fourth that is not part of it.
struct BoxCorner {
    float v[4];
};

BoxCorner CornerOf(Vector3 p, float fourth) {
    return BoxCorner{{p.x, p.y, p.z, fourth}};
}

// An entry of nullopt means the box is not met within the limit; otherwise it is the distance
// along the unit direction.
struct RayBoxCase {
    const char* name;
    Vector3 min;
    Vector3 max;
    Vector3 origin;
    Vector3 direction;
    float limit;
    std::optional<float> entry;
};

TEST(RayBoxTest, KnownBoxes) {
    // In the diagonal case each component is 1/sqrt(3), about 0.577, so every slab is entered at 1
    // / 0.577 = 1.732, the square root of 3.
    const RayBoxCase cases[] = {
        {"ahead", {4, -1, -1}, {6, 1, 1}, {0, 0, 0}, {1, 0, 0}, 10, 4.0f},
        {"behind", {-6, -1, -1}, {-4, 1, 1}, {0, 0, 0}, {1, 0, 0}, 10, std::nullopt},
        {"beyond the limit", {4, -1, -1}, {6, 1, 1}, {0, 0, 0}, {1, 0, 0}, 3, std::nullopt},
        {"starting inside", {-1, -1, -1}, {1, 1, 1}, {0, 0, 0}, {0, 0, 1}, 10, 0.0f},
        {"along an axis, inside its slab",
         {2, -1, -1},
         {3, 1, 1},
         {0, 0.5f, 0},
         {1, 0, 0},
         10,
         2.0f},
        {"along an axis, outside its slab",
         {2, -1, -1},
         {3, 1, 1},
         {0, 1.5f, 0},
         {1, 0, 0},
         10,
         std::nullopt},
        {"along two axes, outside the third's slab",
         {2, -1, -1},
         {3, 1, 1},
         {0, 0, 2},
         {1, 0, 0},
         10,
         std::nullopt},
        {"diagonal",
         {1, 1, 1},
         {2, 2, 2},
         {0, 0, 0},
         Math::Normalize(Vector3(1, 1, 1)),
         10,
         std::sqrt(3.0f)},
        {"passing beside", {1, 3, -1}, {2, 4, 1}, {0, 0, 0}, {1, 0, 0}, 10, std::nullopt},
        {"backwards along an axis", {-5, -1, -1}, {-4, 1, 1}, {0, 0, 0}, {-1, 0, 0}, 10, 4.0f},
    };
    for (const RayBoxCase& c : cases) {
        // A fourth float that is no number must not matter.
        const BoxCorner lo = CornerOf(c.min, NAN);
        const BoxCorner hi = CornerOf(c.max, -INFINITY);
        const BoxRay ray(c.origin, c.direction);
        const auto got = EntryDistance(lo.v, hi.v, ray, c.limit);
        ASSERT_EQ(got.has_value(), c.entry.has_value()) << c.name;
        if (got) {
            EXPECT_NEAR(*got, *c.entry, 1e-5f) << c.name;
        }
    }
}

// Random boxes and rays go through SlabEntry and EntryDistance, which must agree to the last bit.
// The remainders of i mix in the awkward cases, and since the divisors differ, these also occur
// together.
TEST(RayBoxTest, SameAsThePerAxisSlabTest) {
    Random rng(5);
    int kept = 0;
    int inside = 0;
    for (int i = 0; i < 200000; ++i) {
        const Vector3 a(rng.Range(-50.0f, 50.0f), rng.Range(-5.0f, 20.0f),
                        rng.Range(-50.0f, 50.0f));
        const Vector3 size(rng.Range(0.0f, 20.0f), rng.Range(0.0f, 8.0f), rng.Range(0.0f, 20.0f));
        Vector3 origin(rng.Range(-60.0f, 60.0f), rng.Range(-5.0f, 20.0f), rng.Range(-60.0f, 60.0f));
        if (i % 7 == 0) origin = a + size * 0.5f;  // inside
        Vector3 direction(rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f));
        // Rays along one or two axes, and directions next to them.
        if (i % 5 == 0) direction[i % 3] = 0;
        if (i % 11 == 0) direction[(i + 1) % 3] = 0;
        // With a direction of length near 1 this stays below the 1e-12 under which SlabEntry
        // treats the ray as running along the axis, so it tries the threshold without being zero.
        if (i % 13 == 0) direction[(i + 2) % 3] = 1e-13f;
        // The lines above can wipe out all three components: i = 715 is divisible by 5, 11 and 13,
        // which leaves two zeros and 1e-13. Normalising that would give no useful ray.
        if (Math::Magnitude(direction) < 1e-3f) continue;
        direction = Math::Normalize(direction);
        // Boxes flat on an axis, and corners on the ray's origin.
        Vector3 b = a + size;
        if (i % 17 == 0) b[i % 3] = a[i % 3];
        // Puts the origin in the plane of the box's lower face, where lo is exactly 0 and the
        // inclusive comparisons decide.
        if (i % 19 == 0) origin[i % 3] = a[i % 3];
        const float limit = rng.Range(0.0f, 150.0f);
        const BoxCorner lo = CornerOf(a, static_cast<float>(i));
        const BoxCorner hi = CornerOf(b, NAN);

        const auto expected = SlabEntry(lo.v, hi.v, origin, direction, limit);
        const auto got = EntryDistance(lo.v, hi.v, BoxRay(origin, direction), limit);
        ASSERT_EQ(got.has_value(), expected.has_value()) << "box " << i;
        if (!got) continue;
        // Exact equality is meant: a change in the order of the float operations in EntryDistance
        // can break this without being wrong by any visible amount.
        EXPECT_EQ(*got, *expected) << "box " << i;
        ++kept;
        if (*got == 0) ++inside;
    }
    // Guards against a run that agrees merely because nearly all boxes are missed. One ray in
    // seven starts at its box's centre, about 28,500 of them, which feeds the second count.
    EXPECT_GT(kept, 20000);
    EXPECT_GT(inside, 10000);
}

TEST(RayBoxTest, TwoBoxesAtOnceAsEachAlone) {
    Random rng(9);
    int kept = 0;
    int split = 0;  // one box kept, the other not
    for (int i = 0; i < 100000; ++i) {
        BoxPair pair{};
        BoxCorner lo[2];
        BoxCorner hi[2];
        const Vector3 centre(rng.Range(-40.0f, 40.0f), rng.Range(-5.0f, 15.0f),
                             rng.Range(-40.0f, 40.0f));
        for (int c = 0; c < 2; ++c) {
            const Vector3 a = centre + Vector3(rng.Range(-10.0f, 10.0f), rng.Range(-3.0f, 3.0f),
                                               rng.Range(-10.0f, 10.0f));
            Vector3 b =
                a + Vector3(rng.Range(0.0f, 12.0f), rng.Range(0.0f, 6.0f), rng.Range(0.0f, 12.0f));
            // The two boxes go flat on different axes: for i = 23 the first on axis 2, the second
            // on axis 0.
            if (i % 23 == 0) b[(i + c) % 3] = a[(i + c) % 3];
            lo[c] = CornerOf(a, 0);
            hi[c] = CornerOf(b, 0);
            for (int k = 0; k < 3; ++k) {
                // The pair is stored by axis first and box second, the reverse of the corners
                // above. Swapping the indices would mix the coordinates of the two boxes.
                pair.min[k][c] = a[k];
                pair.max[k][c] = b[k];
            }
        }
        // From near the pair, roughly towards it.
        Vector3 origin = centre + Vector3(rng.Range(-25.0f, 25.0f), rng.Range(-5.0f, 5.0f),
                                          rng.Range(-25.0f, 25.0f));
        // The direction below is then the random offset alone, which is why it can come out too
        // short and be skipped.
        if (i % 6 == 0) origin = centre;
        Vector3 direction =
            centre - origin +
            Vector3(rng.Range(-8.0f, 8.0f), rng.Range(-4.0f, 4.0f), rng.Range(-8.0f, 8.0f));
        if (i % 4 == 0) direction[i % 3] = 0;
        if (i % 9 == 0) direction[(i + 1) % 3] = 0;
        if (Math::Magnitude(direction) < 1e-3f) continue;
        direction = Math::Normalize(direction);
        // Done after the direction is fixed, so the ray starts in the plane of the first box's
        // lower face but no longer aims exactly as computed.
        if (i % 29 == 0) origin[i % 3] = pair.min[i % 3][0];
        const float limit = rng.Range(0.0f, 120.0f);
        const BoxRay ray(origin, direction);

        const auto [first, second] = EntryDistances(pair, ray, limit);
        // The reference is the single-box function, which the test above ties to SlabEntry; the
        // pair version is thereby held to the per-axis form as well.
        const auto expectFirst = EntryDistance(lo[0].v, hi[0].v, ray, limit);
        const auto expectSecond = EntryDistance(lo[1].v, hi[1].v, ray, limit);
        ASSERT_EQ(first.has_value(), expectFirst.has_value()) << "pair " << i;
        ASSERT_EQ(second.has_value(), expectSecond.has_value()) << "pair " << i;
        if (first) {
            EXPECT_EQ(*first, *expectFirst) << "pair " << i;
        }
        if (second) {
            EXPECT_EQ(*second, *expectSecond) << "pair " << i;
        }
        // The bools add as 0 or 1, so a pair contributes up to 2 to kept, and 1 to split when just
        // one of its boxes is met.
        kept += first.has_value() + second.has_value();
        split += first.has_value() != second.has_value();
    }
    EXPECT_GT(kept, 12000);
    // Split pairs matter most: with both boxes met or both missed, an answer that leaked from one
    // box to the other could go unnoticed.
    EXPECT_GT(split, 5000);
}

}  // namespace
}  // namespace pinehunt::testing
