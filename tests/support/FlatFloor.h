#pragma once
// Flat walkable floors for navigation tests: a square of two triangles, and its navmesh.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/nav/NavMesh.h"

namespace pinehunt::testing {

// A square floor at height `y`, from centre - half to centre + half in x and z, walkable
// from above.
inline void AddFlatSquare(NavMeshGeometry& g, float half, float y = 0, float centreX = 0,
                          float centreZ = 0) {
    const float x0 = centreX - half, x1 = centreX + half;
    const float z0 = centreZ - half, z1 = centreZ + half;
    g.AddTriangle({x0, y, z0}, {x0, y, z1}, {x1, y, z1}, true);
    g.AddTriangle({x0, y, z0}, {x1, y, z1}, {x1, y, z0}, true);
}

// The navmesh of geometry `g`; a build failure fails the calling test with its reason.
inline std::shared_ptr<const NavMesh> BuildNavMeshOrFail(const NavMeshGeometry& g,
                                                         const NavMeshSettings& settings = {}) {
    std::string error;
    auto mesh = NavMesh::Build(g, settings, &error);
    if (!mesh) ADD_FAILURE() << "test navmesh: " << error;
    return mesh;
}

// The navmesh of one square floor of half-size `half` around the origin.
inline std::shared_ptr<const NavMesh> FlatFloorMesh(float half,
                                                    const NavMeshSettings& settings = {}) {
    NavMeshGeometry g;
    AddFlatSquare(g, half);
    return BuildNavMeshOrFail(g, settings);
}

}  // namespace pinehunt::testing
