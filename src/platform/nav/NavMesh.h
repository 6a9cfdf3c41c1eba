#pragma once
// A built navigation mesh (Recast builds it, Detour reads it). Immutable once built: one
// mesh is made per map per process and shared read-only by every device's crowd and path
// queries (hold it by shared_ptr<const NavMesh>).

#include <memory>
#include <string>

#include "platform/nav/NavMeshGeometry.h"

class dtNavMesh;

namespace pinehunt {

struct NavMeshSettings {
    float cellSize = 0.3f;           // horizontal voxel size
    float cellHeight = 0.2f;         // vertical voxel size
    float agentHeight = 2.0f;        // clearance the floor needs
    float agentRadius = 0.5f;        // floor is kept this far from walls and obstacles
    float agentMaxClimb = 0.9f;      // steps up to this height are walkable
    float agentMaxSlope = 45.0f;     // degrees
    float regionMinSize = 8;         // smaller islands are dropped (cells, side)
    float regionMergeSize = 20;      // smaller regions merge into neighbours (cells, side)
    float edgeMaxLength = 12;        // world units
    float edgeMaxError = 1.3f;       // cells
    float detailSampleDistance = 6;  // cells
    float detailSampleMaxError = 1;  // cell heights
    int tileSize = 64;               // cells per tile side; tiles are built in parallel
    int buildThreads = 0;            // 0: as many as the machine has, at most 8
};

class NavMesh {
  public:
    // Builds the mesh. Returns null and sets `error` when the geometry gives no mesh.
    static std::shared_ptr<const NavMesh> Build(const NavMeshGeometry& geometry,
                                                const NavMeshSettings& settings = {},
                                                std::string* error = nullptr);
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    const NavMeshSettings& settings() const { return settings_; }
    int tileCount() const { return tiles_; }
    int polygonCount() const { return polygons_; }
    double buildSeconds() const { return buildSeconds_; }

    // For the navigation library's Detour code only. Detour's query and crowd API takes a
    // non-const mesh but only reads it.
    dtNavMesh* detour() const { return mesh_; }

  private:
    friend class NavMeshCache;  // saves a mesh's tiles and makes a mesh from saved ones
    NavMesh() = default;
    dtNavMesh* mesh_ = nullptr;
    NavMeshSettings settings_;
    int tiles_ = 0;
    int polygons_ = 0;
    double buildSeconds_ = 0;
};

}  // namespace pinehunt
