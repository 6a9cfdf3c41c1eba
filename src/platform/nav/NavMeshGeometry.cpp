/*
 * Collects triangles as flat arrays of coordinates and indices, with one walkable flag per
 * triangle. Height grids and boxes are both cut into triangles that pass through AddTriangle,
 * which keeps the arrays in step. Vertices are not shared: each triangle adds three of its own.
 */
#include "platform/nav/NavMeshGeometry.h"

namespace pinehunt {

int NavMeshGeometry::AddVertex(Vector3 v) {
    vertices_.push_back(v.x);
    vertices_.push_back(v.y);
    vertices_.push_back(v.z);
    return vertexCount() - 1;
}

void NavMeshGeometry::AddTriangle(Vector3 a, Vector3 b, Vector3 c, bool walkable) {
    // Recast expects counter-clockwise triangles seen from above (normal up) for floors.
    const Vector3 n = Math::Cross(b - a, c - a);
    // Swapping two corners reverses the winding. Obstacles pass here too: the box's top triangle
    // 2, 3, 7 starts out facing down and is turned up.
    if (n.y < 0) std::swap(b, c);
    triangles_.push_back(AddVertex(a));
    triangles_.push_back(AddVertex(b));
    triangles_.push_back(AddVertex(c));
    walkable_.push_back(walkable);
}

void NavMeshGeometry::AddHeightGrid(const HeightGrid& grid) {
    auto at = [&](int c, int r) {
        return Vector3(grid.originX + grid.spacing * static_cast<float>(c), grid.Sample(c, r),
                       grid.originZ + grid.spacing * static_cast<float>(r));
    };
    for (int r = 0; r + 1 < grid.rows; ++r) {
        for (int c = 0; c + 1 < grid.columns; ++c) {
            // Split along (c, r+1)-(c+1, r), as HeightGrid::HeightAt does.
            AddTriangle(at(c, r), at(c, r + 1), at(c + 1, r), true);
            AddTriangle(at(c + 1, r), at(c, r + 1), at(c + 1, r + 1), true);
        }
    }
}

void NavMeshGeometry::AddBox(Vector3 base, Vector3 size, float yawDegrees) {
    const Quaternion q = Math::Euler(0, yawDegrees, 0);
    const Vector3 h = size * 0.5f;
    Vector3 p[8];
    // The bits of i pick the corner: 1 for +x, 2 for the top, 4 for +z. Corner 5 is thus +x,
    // bottom, +z.
    for (int i = 0; i < 8; ++i) {
        const Vector3 local((i & 1) ? h.x : -h.x, (i & 2) ? size.y : 0.0f, (i & 4) ? h.z : -h.z);
        p[i] = base + q * local;
    }
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                             {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& f : faces) {
        AddTriangle(p[f[0]], p[f[1]], p[f[2]], false);
        AddTriangle(p[f[0]], p[f[2]], p[f[3]], false);
    }
}

}  // namespace pinehunt
