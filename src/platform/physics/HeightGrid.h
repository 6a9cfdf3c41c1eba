#pragma once
// A terrain height field: heights sampled on a regular grid over the x/z plane. Shared
// read-only between the terrain collider of every device, the navmesh build and the
// content's ground-height lookups, so all of them see the same surface.
//
// Each grid cell is split into two triangles along the diagonal from (x0, z1) to (x1, z0);
// HeightAt interpolates on those triangles, so it agrees exactly with ray hits on the
// terrain collider.

#include <cstddef>
#include <vector>

#include "platform/engine/MathUtil.h"

namespace pinehunt {

struct HeightGrid {
    int columns = 0;    // samples along x  [Limits: >= 2]
    int rows = 0;       // samples along z  [Limits: >= 2]
    float originX = 0;  // x of column 0
    float originZ = 0;  // z of row 0
    float spacing = 1;  // distance between neighbouring samples  [Limits: > 0]
    std::vector<float>
        heights;  // rows * columns values, row-major (index = row * columns + column)

    float sizeX() const { return spacing * static_cast<float>(columns - 1); }
    float sizeZ() const { return spacing * static_cast<float>(rows - 1); }
    float maxX() const { return originX + sizeX(); }
    float maxZ() const { return originZ + sizeZ(); }
    bool Contains(float x, float z) const {
        return x >= originX && x <= maxX() && z >= originZ && z <= maxZ();
    }
    float Sample(int column, int row) const {
        return heights[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                       static_cast<std::size_t>(column)];
    }
    // Height of the surface at x, z; points outside the grid take the nearest edge value.
    float HeightAt(float x, float z) const;
    float MinHeight() const;
    float MaxHeight() const;
    // The first point where a ray meets the surface (either side), walking the cells the
    // ray crosses. `direction` must be normalised; the distance is along it. `normal`
    // receives the surface normal turned toward the ray's origin. `minHeight`/`maxHeight`
    // bound the grid's values (MinHeight/MaxHeight, kept by the caller: they scan the grid).
    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, float minHeight,
                 float maxHeight, float& distance, Vector3& normal) const;
    // True when the sizes agree with the data and every value is finite.
    bool Valid() const;
};

}  // namespace pinehunt
