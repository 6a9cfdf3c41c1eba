// Recast's build pipeline, one tile at a time: rasterise the geometry into voxels, keep
// the floor an agent fits on, carve regions, trace contours, make polygons and the
// height detail, and hand the tile to Detour. Tiles are independent, so they are built
// on several threads; the result does not depend on the thread count.

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "platform/nav/NavMesh.h"

namespace pinehunt {

namespace {

// Polygon flag every walkable polygon carries; the query filters include it.
constexpr unsigned short kWalkFlag = 1;

// A finished tile on its way to the mesh. `data` comes from Detour's allocator and belongs to this
// holder until addTile succeeds; until then it must be released with dtFree.
struct TileData {
    unsigned char* data = nullptr;
    int size = 0;
    int polygons = 0;
};

// Input shared by all the worker threads, which only read it. It refers to the geometry and areas
// without copying them, so both must outlive the workers. The three walkable floats are in world
// units, while `base` holds the same limits in cells.
struct Job {
    const NavMeshGeometry& geometry;
    const std::vector<unsigned char>& areas;
    rcConfig base;
    float bmin[3];
    float bmax[3];
    int tilesX;
    int tilesZ;
    float walkableHeight;
    float walkableRadius;
    float walkableClimb;
};

// Smears the highest set bit of v - 1 into all lower bits, then adds one: 100 becomes 99, 127,
// then 128. The decrement keeps an exact power such as 64 unchanged. Zero wraps round and comes
// back as 0.
unsigned int NextPow2(unsigned int v) {
    v--;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return v + 1;
}

// Rounds down, which is exact for the powers of two passed in: 128 gives 7. Both 0 and 1 give 0.
unsigned int Log2(unsigned int v) {
    unsigned int r = 0;
    while (v > 1) {
        v >>= 1;
        ++r;
    }
    return r;
}

// Builds one tile; empty data when the tile holds no floor.
TileData BuildTile(const Job& job, int tx, int tz) {
    // Each tile has its own context, with logging and timers off, so the threads share no Recast
    // state.
    rcContext ctx(false);
    rcConfig cfg = job.base;
    // At the default settings a tile is 64 * 0.3 = 19.2 units wide, so tile 2 starts 38.4 units
    // from the map's edge. Only x and z are divided; each tile spans the map's full height.
    const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
    cfg.bmin[0] = job.bmin[0] + static_cast<float>(tx) * tileWorld;
    cfg.bmin[1] = job.bmin[1];
    cfg.bmin[2] = job.bmin[2] + static_cast<float>(tz) * tileWorld;
    cfg.bmax[0] = cfg.bmin[0] + tileWorld;
    cfg.bmax[1] = job.bmax[1];
    cfg.bmax[2] = cfg.bmin[2] + tileWorld;
    // The margin takes in floor from the neighbouring tiles. Without it, erosion would treat the
    // tile's edge as a wall and leave gaps between tiles.
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmin[0] -= border;
    cfg.bmin[2] -= border;
    cfg.bmax[0] += border;
    cfg.bmax[2] += border;

    TileData out;
    rcHeightfield* solid = rcAllocHeightfield();
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    // Captures the pointers by reference, so it also frees what is allocated later; the Recast
    // free functions accept null.
    auto cleanup = [&] {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    };

    const auto& verts = job.geometry.vertices();
    const auto& tris = job.geometry.triangles();
    if (!rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs,
                             cfg.ch) ||
        !rcRasterizeTriangles(&ctx, verts.data(), job.geometry.vertexCount(), tris.data(),
                              job.areas.data(), job.geometry.triangleCount(), *solid,
                              cfg.walkableClimb)) {
        cleanup();
        return out;
    }
    // The order matters: this filter can make a low obstacle's top walkable again and would undo
    // the ledge filter if it ran after it.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    chf = rcAllocCompactHeightfield();
    // Erosion comes before the regions so that they cover only floor where the agent's centre may
    // stand. rcBuildRegions needs the distance field built just before it.
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) {
        cleanup();
        return out;
    }
    cset = rcAllocContourSet();
    if (!rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset) ||
        cset->nconts == 0) {
        cleanup();
        return out;
    }
    pmesh = rcAllocPolyMesh();
    dmesh = rcAllocPolyMeshDetail();
    if (!rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh) ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError,
                               *dmesh) ||
        pmesh->npolys == 0) {
        cleanup();
        return out;
    }
    // Recast leaves the flags for the caller to fill in. A polygon with no flag set is passed over
    // by Detour's query filters.
    for (int i = 0; i < pmesh->npolys; ++i) {
        pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
    }

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // Detour takes these in world units, not in the cell counts Recast used above.
    params.walkableHeight = job.walkableHeight;
    params.walkableRadius = job.walkableRadius;
    params.walkableClimb = job.walkableClimb;
    params.tileX = tx;
    // Detour's second tile axis is the map's z.
    params.tileY = tz;
    params.tileLayer = 0;
    // Recast has already removed the border from these bounds, so they describe the tile's own
    // square.
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    // Detour copies what it needs into the new buffer, so the Recast objects can be freed next. On
    // failure `data` stays null and Build passes over the tile.
    if (dtCreateNavMeshData(&params, &out.data, &out.size)) out.polygons = pmesh->npolys;
    cleanup();
    return out;
}

}  // namespace

// Also frees the data of each tile added with DT_TILE_FREE_DATA.
NavMesh::~NavMesh() {
    dtFreeNavMesh(mesh_);
}

std::shared_ptr<const NavMesh> NavMesh::Build(const NavMeshGeometry& geometry,
                                              const NavMeshSettings& settings, std::string* error) {
    const auto started = std::chrono::steady_clock::now();
    auto fail = [&](const char* why) -> std::shared_ptr<const NavMesh> {
        if (error != nullptr) *error = why;
        return nullptr;
    };
    if (geometry.empty()) return fail("the navmesh geometry has no triangles");
    // Written as !(x > 0) so that NaN is refused along with zero and negative sizes.
    if (!(settings.cellSize > 0) || !(settings.cellHeight > 0) || settings.tileSize < 8) {
        return fail("the navmesh settings are out of range");
    }

    // Areas: floor where the slope allows, nothing elsewhere and on obstacles.
    const float minNormalY = std::cos(settings.agentMaxSlope * Math::kDeg2Rad);
    std::vector<unsigned char> areas(static_cast<size_t>(geometry.triangleCount()), RC_NULL_AREA);
    const auto& v = geometry.vertices();
    const auto& t = geometry.triangles();
    for (int i = 0; i < geometry.triangleCount(); ++i) {
        // Such triangles are still rasterised, so they block the floor they stand on instead of
        // vanishing from the mesh.
        if (!geometry.walkable()[static_cast<size_t>(i)]) continue;
        auto at = [&](int k) {
            const size_t idx = static_cast<size_t>(t[static_cast<size_t>(i * 3 + k)]) * 3;
            return Vector3(v[idx], v[idx + 1], v[idx + 2]);
        };
        // The winding decides which way the normal points, so a face wound downwards is no floor.
        // At 45 degrees the limit is about 0.707: a 30 degree slope has y 0.866 and passes, a 60
        // degree one has 0.5 and fails.
        const Vector3 n = Math::Normalize(Math::Cross(at(1) - at(0), at(2) - at(0)));
        if (n.y >= minNormalY) areas[static_cast<size_t>(i)] = RC_WALKABLE_AREA;
    }

    // The values are positional and must follow the field order of Job.
    Job job{geometry,
            areas,
            {},
            {},
            {},
            0,
            0,
            settings.agentHeight,
            settings.agentRadius,
            settings.agentMaxClimb};
    rcCalcBounds(v.data(), geometry.vertexCount(), job.bmin, job.bmax);
    rcConfig& cfg = job.base;
    cfg.cs = settings.cellSize;
    cfg.ch = settings.cellHeight;
    cfg.walkableSlopeAngle = settings.agentMaxSlope;
    // Each limit rounds to the strict side: height 2.0 / 0.2 gives 10 cells, climb 0.9 / 0.2 = 4.5
    // gives 4, and radius 0.5 / 0.3 = 1.67 gives 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(settings.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(settings.edgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = settings.edgeMaxError;
    // The settings give a side length and Recast wants an area, so 8 becomes 64 cells.
    cfg.minRegionArea = static_cast<int>(settings.regionMinSize * settings.regionMinSize);
    cfg.mergeRegionArea = static_cast<int>(settings.regionMergeSize * settings.regionMergeSize);
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = settings.tileSize;
    // At the defaults the border is 2 + 3 = 5 cells, making the rasterised grid 64 + 10 = 74 cells
    // a side.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    cfg.detailSampleDist =
        settings.detailSampleDistance < 0.9f ? 0 : cfg.cs * settings.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * settings.detailSampleMaxError;

    int gridW = 0;
    int gridH = 0;
    rcCalcGridSize(job.bmin, job.bmax, cfg.cs, &gridW, &gridH);
    // Rounds up so that a partly filled last tile is kept: 130 cells in tiles of 64 give 193 / 64
    // = 3.
    job.tilesX = (gridW + cfg.tileSize - 1) / cfg.tileSize;
    job.tilesZ = (gridH + cfg.tileSize - 1) / cfg.tileSize;
    const int tileCount = job.tilesX * job.tilesZ;
    // Tile and polygon numbers share 22 bits of Detour's 32-bit polygon reference. A map of 100
    // tiles takes 7 bits, leaving 15, or 32768 polygons per tile; the cap of 14 keeps at least 8
    // bits for polygons.
    const unsigned int tileBits =
        std::min(Log2(NextPow2(static_cast<unsigned int>(tileCount))), 14u);
    if ((1u << tileBits) < static_cast<unsigned int>(tileCount))
        return fail("the map needs too many navmesh tiles");

    dtNavMeshParams meshParams{};
    // Must be the same origin BuildTile measures from, or tile coordinates and positions would
    // disagree.
    rcVcopy(meshParams.orig, job.bmin);
    meshParams.tileWidth = static_cast<float>(cfg.tileSize) * cfg.cs;
    meshParams.tileHeight = static_cast<float>(cfg.tileSize) * cfg.cs;
    meshParams.maxTiles = static_cast<int>(1u << tileBits);
    meshParams.maxPolys = static_cast<int>(1u << (22 - tileBits));

    // Build the tiles in parallel, each into its own slot.
    std::vector<TileData> tiles(static_cast<size_t>(tileCount));
    // hardware_concurrency may return 0 when the count is unknown.
    const unsigned int hw = std::max(1u, std::thread::hardware_concurrency());
    const int threads = std::clamp(
        settings.buildThreads > 0 ? settings.buildThreads : static_cast<int>(std::min(hw, 8u)), 1,
        std::max(1, tileCount));
    std::atomic<int> next{0};
    auto worker = [&] {
        // Each index is handed out once and the vector never grows meanwhile, so the slots need no
        // lock. With 3 tiles across, index 7 is tile x 1, z 2.
        for (int i = next.fetch_add(1); i < tileCount; i = next.fetch_add(1)) {
            tiles[static_cast<size_t>(i)] = BuildTile(job, i % job.tilesX, i / job.tilesX);
        }
    };
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread runs a worker too.
    for (int i = 1; i < threads; ++i)
        pool.emplace_back(worker);
    worker();
    for (auto& th : pool)
        th.join();

    // make_shared cannot reach the private constructor. From here on, an early return frees the
    // Detour mesh through the destructor.
    std::shared_ptr<NavMesh> mesh(new NavMesh());
    mesh->settings_ = settings;
    mesh->mesh_ = dtAllocNavMesh();
    if (mesh->mesh_ == nullptr || dtStatusFailed(mesh->mesh_->init(&meshParams))) {
        // No tile has been handed over yet, so the buffers are still owned here.
        for (auto& tile : tiles)
            dtFree(tile.data);
        return fail("Detour could not make the navmesh");
    }
    // Tiles are added on one thread in index order, whatever order the workers finished in.
    for (auto& tile : tiles) {
        if (tile.data == nullptr) continue;
        // On success the mesh owns the buffer; on failure it stays with the caller, hence the
        // dtFree.
        if (dtStatusFailed(
                mesh->mesh_->addTile(tile.data, tile.size, DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(tile.data);
            continue;
        }
        ++mesh->tiles_;
        mesh->polygons_ += tile.polygons;
    }
    if (mesh->tiles_ == 0) return fail("the navmesh geometry holds no walkable floor");
    mesh->buildSeconds_ =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return mesh;
}

}  // namespace pinehunt
