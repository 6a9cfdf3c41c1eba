#pragma once
// The input of a navmesh build: a triangle soup in world space. Walkable triangles (the
// terrain) become floor where their slope allows; obstacle triangles only block (their
// tops are never floor, so agents do not end up on a rock or a roof).

#include <vector>

#include "platform/engine/MathUtil.h"
#include "platform/physics/HeightGrid.h"

namespace pinehunt {

class NavMeshGeometry {
  public:
    // The terrain surface, triangulated as the terrain collider is.
    void AddHeightGrid(const HeightGrid& grid);
    // A solid box standing on its base: `base` is the centre of its bottom face, `size` its
    // full extents, turned by `yawDegrees` about the vertical axis.
    void AddBox(Vector3 base, Vector3 size, float yawDegrees = 0);
    void AddTriangle(Vector3 a, Vector3 b, Vector3 c, bool walkable);

    const std::vector<float>& vertices() const { return vertices_; }  // x, y, z per vertex
    const std::vector<int>& triangles() const { return triangles_; }  // three indices each
    const std::vector<bool>& walkable() const { return walkable_; }   // one per triangle
    int vertexCount() const { return static_cast<int>(vertices_.size() / 3); }
    int triangleCount() const { return static_cast<int>(walkable_.size()); }
    bool empty() const { return walkable_.empty(); }

  private:
    int AddVertex(Vector3 v);
    std::vector<float> vertices_;
    std::vector<int> triangles_;
    std::vector<bool> walkable_;
};

}  // namespace pinehunt
