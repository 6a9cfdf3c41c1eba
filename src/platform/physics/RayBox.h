#pragma once
// Inside the physics library only: the box test of the pruned ray walk. A ray is made ready
// once (BoxRay), then each box of a tree costs a few multiplications. Free of Bullet, so its
// own tests can reach it.

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/engine/MathUtil.h"

namespace pinehunt {

// A query ray made ready for box tests: each box costs a few multiplications, with no
// branch on the data. Where SSE is at hand the three axes are taken at once, in the lanes of
// one register (the fourth lane is unused and masked out); elsewhere one after another, by
// the same operations, so both give the same distances.
struct BoxRay {
    BoxRay(Vector3 rayOrigin, Vector3 direction) {
        for (int i = 0; i < 3; ++i) {
            origin[i] = rayOrigin[i];
            along[i] = std::abs(direction[i]) < 1e-12f;
            inverse[i] = along[i] ? 0.0f : 1.0f / direction[i];
        }
#ifdef __SSE2__
        origin4 = _mm_setr_ps(origin[0], origin[1], origin[2], 0.0f);
        inverse4 = _mm_setr_ps(inverse[0], inverse[1], inverse[2], 0.0f);
        const auto Mask = [](bool set) { return set ? -1 : 0; };
        alongAxes =
            _mm_castsi128_ps(_mm_setr_epi32(Mask(along[0]), Mask(along[1]), Mask(along[2]), 0));
        alongOrUnused =
            _mm_castsi128_ps(_mm_setr_epi32(Mask(along[0]), Mask(along[1]), Mask(along[2]), -1));
#endif
    }
    float origin[3];
    // 1 / direction; 0 on an axis the ray runs along (it stays inside the box's slab on
    // that axis or never enters it).
    float inverse[3];
    bool along[3];
#ifdef __SSE2__
    __m128 origin4;
    __m128 inverse4;
    __m128 alongAxes;      // all bits set on an axis the ray runs along
    __m128 alongOrUnused;  // the same, and the fourth lane
#endif
};

// Multiplying by the inverse rounds a little differently from dividing by the direction;
// a box is kept when the ray misses it by less than this share of the way, so no box that
// the exact test would pass is dropped (an extra box only costs its shape test).
inline constexpr float kSlabSlack = 1e-5f;

#ifdef __SSE2__
namespace box_lanes {

inline float LargestLane(__m128 v) {
    v = _mm_max_ps(v, _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 3, 0, 1)));
    v = _mm_max_ps(v, _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 0, 3, 2)));
    return _mm_cvtss_f32(v);
}
inline float SmallestLane(__m128 v) {
    v = _mm_min_ps(v, _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 3, 0, 1)));
    v = _mm_min_ps(v, _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 0, 3, 2)));
    return _mm_cvtss_f32(v);
}

}  // namespace box_lanes
#endif

// Where the ray enters the box, as a distance along it (0 when it starts inside); nothing
// when it misses the box within [0, limit]. `min` and `max` are read four floats wide (a
// box corner is stored with a fourth float after it).
[[gnu::always_inline]] inline std::optional<float> EntryDistance(const float* min, const float* max,
                                                                 const BoxRay& ray, float limit) {
#ifdef __SSE2__
    const __m128 lo = _mm_sub_ps(_mm_loadu_ps(min), ray.origin4);
    const __m128 hi = _mm_sub_ps(_mm_loadu_ps(max), ray.origin4);
    const __m128 t0 = _mm_mul_ps(lo, ray.inverse4);
    const __m128 t1 = _mm_mul_ps(hi, ray.inverse4);
    // An axis the ray runs along (and the unused lane) enters at 0 and never leaves.
    const __m128 nearSide = _mm_andnot_ps(ray.alongOrUnused, _mm_min_ps(t0, t1));
    const __m128 farSide = _mm_or_ps(_mm_andnot_ps(ray.alongOrUnused, _mm_max_ps(t0, t1)),
                                     _mm_and_ps(ray.alongOrUnused, _mm_set1_ps(INFINITY)));
    const float enter = box_lanes::LargestLane(nearSide);
    const float leave = std::min(limit, box_lanes::SmallestLane(farSide));
    const __m128 zero = _mm_setzero_ps();
    const __m128 spans = _mm_and_ps(_mm_cmple_ps(lo, zero), _mm_cmpge_ps(hi, zero));
    const bool inside = _mm_movemask_ps(_mm_andnot_ps(spans, ray.alongAxes)) == 0;
#else
    float enter = 0;
    float leave = limit;
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        const float lo = min[i] - ray.origin[i];
        const float hi = max[i] - ray.origin[i];
        const float t0 = lo * ray.inverse[i];
        const float t1 = hi * ray.inverse[i];
        const bool along = ray.along[i];
        enter = along ? enter : std::max(enter, std::min(t0, t1));
        leave = along ? leave : std::min(leave, std::max(t0, t1));
        inside &= !along || (lo <= 0 && hi >= 0);
    }
#endif
    if (!inside || enter > leave + kSlabSlack * (std::abs(leave) + 1.0f)) return std::nullopt;
    return enter;
}

// Two boxes side by side, axis by axis: min[axis][box], max[axis][box].
struct BoxPair {
    float min[3][2];
    float max[3][2];
};

// The entry distances of both boxes, each exactly as EntryDistance gives it.
inline std::pair<std::optional<float>, std::optional<float>> EntryDistances(const BoxPair& boxes,
                                                                            const BoxRay& ray,
                                                                            float limit) {
#ifdef __SSE2__
    // The two boxes in the first two lanes.
    const auto Load = [](const float* two) {
        return _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(two)));
    };
    const __m128 zero = _mm_setzero_ps();
    __m128 enter = zero;
    __m128 leave = _mm_set1_ps(limit);
    __m128 outside = zero;
    for (int i = 0; i < 3; ++i) {
        const __m128 origin = _mm_set1_ps(ray.origin[i]);
        const __m128 lo = _mm_sub_ps(Load(boxes.min[i]), origin);
        const __m128 hi = _mm_sub_ps(Load(boxes.max[i]), origin);
        if (ray.along[i]) {
            outside = _mm_or_ps(
                outside, _mm_andnot_ps(_mm_and_ps(_mm_cmple_ps(lo, zero), _mm_cmpge_ps(hi, zero)),
                                       _mm_castsi128_ps(_mm_set1_epi32(-1))));
            continue;
        }
        const __m128 inverse = _mm_set1_ps(ray.inverse[i]);
        const __m128 t0 = _mm_mul_ps(lo, inverse);
        const __m128 t1 = _mm_mul_ps(hi, inverse);
        enter = _mm_max_ps(enter, _mm_min_ps(t0, t1));
        leave = _mm_min_ps(leave, _mm_max_ps(t0, t1));
    }
    const __m128 absLeave = _mm_andnot_ps(_mm_set1_ps(-0.0f), leave);
    const __m128 bound = _mm_add_ps(
        leave, _mm_mul_ps(_mm_set1_ps(kSlabSlack), _mm_add_ps(absLeave, _mm_set1_ps(1.0f))));
    const int missed = _mm_movemask_ps(_mm_or_ps(outside, _mm_cmpgt_ps(enter, bound)));
    alignas(16) float entries[4];
    _mm_store_ps(entries, enter);
    return {(missed & 1) != 0 ? std::nullopt : std::optional<float>(entries[0]),
            (missed & 2) != 0 ? std::nullopt : std::optional<float>(entries[1])};
#else
    std::pair<std::optional<float>, std::optional<float>> out;
    for (int c = 0; c < 2; ++c) {
        const float min[4] = {boxes.min[0][c], boxes.min[1][c], boxes.min[2][c], 0};
        const float max[4] = {boxes.max[0][c], boxes.max[1][c], boxes.max[2][c], 0};
        (c == 0 ? out.first : out.second) = EntryDistance(min, max, ray, limit);
    }
    return out;
#endif
}

// An inner node's two children and where the ray enters each one's box (nothing: it
// misses it within the limit).
template <typename Node>
struct ChildEntries {
    Node a;
    Node b;
    std::optional<float> ea;
    std::optional<float> eb;
};

}  // namespace pinehunt
