/*
 * Answers height and ray queries on a regular grid of height samples. Both treat a cell as the
 * same two triangles, split along the diagonal from its +x corner to its +z corner, so a ray hits
 * the surface that the height lookup reports. The ray query clips to the grid's box, then walks
 * cell by cell in the order the ray crosses them and stops at the first cell with a hit. Both need
 * at least two columns and two rows of samples, which the validity check establishes.
 */
#include "platform/physics/HeightGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pinehunt {

// Positions outside the grid take the height of the nearest edge point.
float HeightGrid::HeightAt(float x, float z) const {
    const float gx = std::clamp((x - originX) / spacing, 0.0f, static_cast<float>(columns - 1));
    const float gz = std::clamp((z - originZ) / spacing, 0.0f, static_cast<float>(rows - 1));
    // The last column of samples starts no cell: with 5 columns, gx = 4 gives cell 3 and fx = 1,
    // which keeps cx + 1 in range.
    const int cx = std::min(static_cast<int>(gx), columns - 2);
    const int cz = std::min(static_cast<int>(gz), rows - 2);
    const float fx = gx - static_cast<float>(cx);
    const float fz = gz - static_cast<float>(cz);
    const float h00 = Sample(cx, cz);
    const float h10 = Sample(cx + 1, cz);
    const float h01 = Sample(cx, cz + 1);
    const float h11 = Sample(cx + 1, cz + 1);
    if (fx + fz <= 1.0f) return h00 + fx * (h10 - h00) + fz * (h01 - h00);
    // Beyond the diagonal the height is measured back from h11. With h10 = 2, h01 = 4, h11 = 10,
    // fx = 0.75 and fz = 0.5, it is 10 - 1.5 - 4 = 4.5.
    return h11 + (1.0f - fx) * (h01 - h11) + (1.0f - fz) * (h10 - h11);
}

float HeightGrid::MinHeight() const {
    return heights.empty() ? 0.0f : *std::min_element(heights.begin(), heights.end());
}

float HeightGrid::MaxHeight() const {
    return heights.empty() ? 0.0f : *std::max_element(heights.begin(), heights.end());
}

namespace {

// Ray against one triangle, both sides (Moller-Trumbore). Returns the distance or -1.
float RayTriangle(Vector3 o, Vector3 d, Vector3 a, Vector3 b, Vector3 c) {
    const Vector3 e1 = b - a;
    const Vector3 e2 = c - a;
    const Vector3 p = glm::cross(d, e2);
    const float det = glm::dot(e1, p);
    // The ray runs parallel to the triangle, or the triangle has no area; dividing by det would
    // blow up.
    if (std::fabs(det) < 1e-12f) return -1;
    const float inv = 1.0f / det;
    const Vector3 s = o - a;
    const float u = glm::dot(s, p) * inv;
    // The small tolerance keeps a ray aimed at the edge shared by two triangles from slipping
    // between them through rounding.
    if (u < -1e-6f || u > 1 + 1e-6f) return -1;
    const Vector3 q = glm::cross(s, e1);
    const float v = glm::dot(d, q) * inv;
    if (v < -1e-6f || u + v > 1 + 1e-6f) return -1;
    // This can be negative for a triangle behind the origin, so callers must check the sign. It
    // counts in lengths of d, a true distance only when d has unit length.
    return glm::dot(e2, q) * inv;
}

}  // namespace

// The caller's minHeight and maxHeight must bound the samples, since surface outside them can be
// clipped away. distance and normal are written only on a hit.
bool HeightGrid::Raycast(Vector3 origin, Vector3 direction, float maxDistance, float minHeight,
                         float maxHeight, float& distance, Vector3& normal) const {
    // Clip the ray to the grid's box.
    const float lo[3] = {originX, minHeight - 0.01f, originZ};
    const float hi[3] = {maxX(), maxHeight + 0.01f, maxZ()};
    float t0 = 0;
    float t1 = maxDistance;
    for (int k = 0; k < 3; ++k) {
        if (std::fabs(direction[k]) < 1e-12f) {
            // A ray parallel to this pair of planes never crosses them, so it is either between
            // them all along or misses the box.
            if (origin[k] < lo[k] || origin[k] > hi[k]) return false;
            continue;
        }
        float a = (lo[k] - origin[k]) / direction[k];
        float b = (hi[k] - origin[k]) / direction[k];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return false;
    }
    // Walk the cells along x/z (grid units) from t0 to t1.
    const float gx = (origin.x + direction.x * t0 - originX) / spacing;
    const float gz = (origin.z + direction.z * t0 - originZ) / spacing;
    // Entering through the far side gives gx = columns - 1, one past the last cell, and rounding
    // can land just outside; the clamp covers both.
    int cx = std::clamp(static_cast<int>(std::floor(gx)), 0, columns - 2);
    int cz = std::clamp(static_cast<int>(std::floor(gz)), 0, rows - 2);
    const float dx = direction.x / spacing;
    const float dz = direction.z / spacing;
    const int stepX = dx > 0 ? 1 : -1;
    const int stepZ = dz > 0 ? 1 : -1;
    const float inf = std::numeric_limits<float>::infinity();
    // Ray parameter at which the first cell border on one axis is crossed: g = 2.25 in cell 2 with
    // d = 0.5 gives t0 + 1.5.
    auto firstCross = [&](float g, int cell, float d) {
        if (std::fabs(d) < 1e-12f) return inf;
        const float edge = static_cast<float>(d > 0 ? cell + 1 : cell);
        return t0 + (edge - g) / d;
    };
    float nextX = firstCross(gx, cx, dx);
    float nextZ = firstCross(gz, cz, dz);
    const float deltaX = std::fabs(dx) < 1e-12f ? inf : 1.0f / std::fabs(dx);
    const float deltaZ = std::fabs(dz) < 1e-12f ? inf : 1.0f / std::fabs(dz);
    float enter = t0;
    for (;;) {
        const float exit = std::min({nextX, nextZ, t1});
        // Skip the cell when the ray passes above all four corners (or below all).
        const float h00 = Sample(cx, cz);
        const float h10 = Sample(cx + 1, cz);
        const float h01 = Sample(cx, cz + 1);
        const float h11 = Sample(cx + 1, cz + 1);
        const float cellLo = std::min({h00, h10, h01, h11});
        const float cellHi = std::max({h00, h10, h01, h11});
        const float y0 = origin.y + direction.y * enter;
        const float y1 = origin.y + direction.y * exit;
        if (std::min(y0, y1) <= cellHi && std::max(y0, y1) >= cellLo) {
            const float x0 = originX + spacing * static_cast<float>(cx);
            const float z0 = originZ + spacing * static_cast<float>(cz);
            const Vector3 p00(x0, h00, z0);
            const Vector3 p10(x0 + spacing, h10, z0);
            const Vector3 p01(x0, h01, z0 + spacing);
            const Vector3 p11(x0 + spacing, h11, z0 + spacing);
            float best = inf;
            Vector3 bestNormal(0, 1, 0);
            const float ta = RayTriangle(origin, direction, p00, p01, p10);
            // Tested against the whole ray, not this cell's span, so a hit on a cell border isn't
            // lost to rounding.
            if (ta >= 0 && ta <= maxDistance && ta < best) {
                best = ta;
                bestNormal = glm::cross(p01 - p00, p10 - p00);
            }
            const float tb = RayTriangle(origin, direction, p10, p01, p11);
            if (tb >= 0 && tb <= maxDistance && tb < best) {
                best = tb;
                bestNormal = glm::cross(p01 - p10, p11 - p10);
            }
            if (best != inf) {
                distance = best;
                normal = glm::normalize(bestNormal);
                // Both cross products point up, so a ray coming from below gets the flipped
                // normal, facing its origin.
                if (glm::dot(normal, direction) > 0) normal = -normal;
                return true;
            }
        }
        // This also ends a vertical ray after its single cell, as both crossings are infinite and
        // exit equals t1.
        if (exit >= t1) return false;
        enter = exit;
        if (nextX < nextZ) {
            cx += stepX;
            nextX += deltaX;
            if (cx < 0 || cx > columns - 2) return false;
        } else {
            cz += stepZ;
            nextZ += deltaZ;
            if (cz < 0 || cz > rows - 2) return false;
        }
    }
}

bool HeightGrid::Valid() const {
    // Written as !(spacing > 0) so that NaN is rejected too. The counts are checked before the
    // casts below, where a negative one would turn into a huge size.
    if (columns < 2 || rows < 2 || !(spacing > 0) || !std::isfinite(spacing)) return false;
    if (heights.size() != static_cast<size_t>(columns) * static_cast<size_t>(rows)) return false;
    return std::all_of(heights.begin(), heights.end(), [](float h) { return std::isfinite(h); });
}

}  // namespace pinehunt
