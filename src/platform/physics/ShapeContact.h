#pragma once
// Exact touch tests for the shapes trigger volumes are made of, in world space: spheres and
// capsules as a segment swept by a radius (a sphere's segment is a point), and boxes with
// sharp edges. Touching includes meeting at the surface. Pure functions, callable anywhere.

#include "platform/engine/MathUtil.h"

namespace pinehunt {

// All points within `radius` of the segment a-b.
struct RoundedSegment {
    Vector3 a;
    Vector3 b;
    float radius;
};

// A box of half extents `half` about `center`, turned by `rotation`.
struct OrientedBox {
    Vector3 center;
    Quaternion rotation;
    Vector3 half;
};

bool Touch(const RoundedSegment& x, const RoundedSegment& y);
bool Touch(const RoundedSegment& x, const OrientedBox& box);

// Squared distances, for the tests above and their own tests.
float SegmentDistanceSquared(Vector3 p1, Vector3 q1, Vector3 p2, Vector3 q2);
// `a`, `b` in the box's own frame (centre at the origin, axes aligned).
float SegmentBoxDistanceSquared(Vector3 a, Vector3 b, Vector3 half);

}  // namespace pinehunt
