#pragma once
// Results of the path queries of a device's navigation world.

#include <vector>

#include "platform/engine/MathUtil.h"

namespace pinehunt {

enum class NavPathStatus {
    Complete,  // the path reaches the destination
    Partial,   // the destination cannot be reached; the path ends at the nearest point
    Invalid,   // no path (a point is off the mesh, or there is no mesh)
};

struct NavPath {
    NavPathStatus status = NavPathStatus::Invalid;
    std::vector<Vector3> corners;  // from the start to the end, on the mesh
    float Length() const {
        float total = 0;
        for (size_t i = 1; i < corners.size(); ++i)
            total += Math::Distance(corners[i - 1], corners[i]);
        return total;
    }
};

struct NavRaycastHit {
    bool hit = false;     // a mesh edge stopped the line before its end
    Vector3 position{0};  // where the line stopped (its end when nothing was hit)
    Vector3 normal{0};    // of the edge that was hit
    float distance = 0;   // from the start, horizontally
};

}  // namespace pinehunt
