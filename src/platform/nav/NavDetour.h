#pragma once
// Inside the navigation library only: Detour's types and the shared constants of the
// mesh, the crowd and the queries.

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "platform/engine/MathUtil.h"

namespace pinehunt::nav {

// Flag of every walkable polygon; query filters include it.
inline constexpr unsigned short kWalkFlag = 1;
// How far from the mesh an agent may stand and still be placed on it.
inline constexpr float kPlacementHalfExtents[3] = {2.0f, 2.0f, 2.0f};
// How far from the mesh a destination may lie and still be mapped to it.
inline constexpr float kDestinationHalfExtents[3] = {10.0f, 20.0f, 10.0f};
// Agents larger than this are steered as if they were this large.
inline constexpr float kMaxAgentRadius = 3.0f;
inline constexpr int kQueryNodes = 8192;
inline constexpr int kMaxPathPolys = 1024;
inline constexpr int kMaxCorners = 1024;

inline Vector3 ToVec(const float* v) {
    return {v[0], v[1], v[2]};
}

}  // namespace pinehunt::nav
