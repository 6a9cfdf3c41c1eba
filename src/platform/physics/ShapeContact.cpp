#include "platform/physics/ShapeContact.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace pinehunt {

float SegmentDistanceSquared(Vector3 p1, Vector3 q1, Vector3 p2, Vector3 q2) {
    // The closest points of two segments: minimise |p1 + s d1 - (p2 + t d2)| over s, t in
    // [0, 1], clamping one parameter and solving for the other.
    const Vector3 d1 = q1 - p1;
    const Vector3 d2 = q2 - p2;
    const Vector3 r = p1 - p2;
    const float a = glm::dot(d1, d1);
    const float e = glm::dot(d2, d2);
    const float f = glm::dot(d2, r);
    constexpr float kPoint = 1e-12f;
    float s = 0;
    float t = 0;
    if (a <= kPoint && e <= kPoint) {
        // both points
    } else if (a <= kPoint) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= kPoint) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denom = a * e - b * b;
            s = denom > 0 ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    const Vector3 gap = (p1 + d1 * s) - (p2 + d2 * t);
    return glm::dot(gap, gap);
}

float SegmentBoxDistanceSquared(Vector3 a, Vector3 b, Vector3 half) {
    // Along the segment the squared distance to the box is a sum of per-axis terms, each 0
    // inside the slab and a square outside it. Between the points where the segment crosses
    // a slab face the sum is one quadratic in t, so its least value on each piece is exact.
    const Vector3 d = b - a;
    std::array<float, 8> cuts{};
    int n = 0;
    cuts[static_cast<size_t>(n++)] = 0;
    cuts[static_cast<size_t>(n++)] = 1;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) continue;
        for (float face : {-half[i], half[i]}) {
            const float t = (face - a[i]) / d[i];
            if (t > 0 && t < 1) cuts[static_cast<size_t>(n++)] = t;
        }
    }
    std::sort(cuts.begin(), cuts.begin() + n);
    float best = INFINITY;
    for (int k = 0; k + 1 < n; ++k) {
        const float t0 = cuts[static_cast<size_t>(k)];
        const float t1 = cuts[static_cast<size_t>(k + 1)];
        const float mid = 0.5f * (t0 + t1);
        // q(t) = A t^2 + B t + C on this piece.
        float qa = 0;
        float qb = 0;
        float qc = 0;
        for (int i = 0; i < 3; ++i) {
            const float x = a[i] + d[i] * mid;
            float face = 0;
            if (x > half[i]) {
                face = half[i];
            } else if (x < -half[i]) {
                face = -half[i];
            } else {
                continue;
            }
            const float o = a[i] - face;
            qa += d[i] * d[i];
            qb += 2 * o * d[i];
            qc += o * o;
        }
        auto at = [&](float t) { return std::max(0.0f, (qa * t + qb) * t + qc); };
        float value = std::min(at(t0), at(t1));
        if (qa > 0) {
            const float t = std::clamp(-qb / (2 * qa), t0, t1);
            value = std::min(value, at(t));
        }
        best = std::min(best, value);
    }
    return best;
}

namespace {

bool InBox(Vector3 p, Vector3 half) {
    return std::abs(p.x) <= half.x && std::abs(p.y) <= half.y && std::abs(p.z) <= half.z;
}

}  // namespace

bool Touch(const RoundedSegment& x, const RoundedSegment& y) {
    const float reach = x.radius + y.radius;
    return SegmentDistanceSquared(x.a, x.b, y.a, y.b) <= reach * reach;
}

bool Touch(const RoundedSegment& x, const OrientedBox& box) {
    const Quaternion toBox = glm::inverse(box.rotation);
    const Vector3 a = toBox * (x.a - box.center);
    const Vector3 b = toBox * (x.b - box.center);
    // An end in the box (or on its surface) is at distance 0, as the full search would find
    // (most trigger pairs are a body inside a volume); 0 is within any radius but NaN.
    if (!std::isnan(x.radius) && (InBox(a, box.half) || InBox(b, box.half))) return true;
    return SegmentBoxDistanceSquared(a, b, box.half) <= x.radius * x.radius;
}

}  // namespace pinehunt
