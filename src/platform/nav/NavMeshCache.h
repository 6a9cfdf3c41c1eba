#pragma once
// A built navmesh kept in a file, so that a process does not spend most of its start-up
// building the same mesh again. The file is trusted only when it was written for exactly
// the geometry and settings asked for, by this build format and this Detour data version,
// and its contents are intact; otherwise it is never read into a mesh: the mesh is built
// and the file written again.
//
// Files are written whole to a temporary name and then renamed, so processes sharing a
// cache (tests running side by side) only ever read a complete file.
// Call from any thread; the functions keep no state.

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/nav/NavMesh.h"

namespace pinehunt {

// The hash of everything a build depends on (BLAKE2b, 32 bytes).
using NavMeshKey = std::array<unsigned char, 32>;

// What LoadOrBuild did with the file.
enum class NavMeshCacheUse {
    Loaded,   // the file held this mesh and was used
    Built,    // there was no file; the mesh was built and written
    Rebuilt,  // the file was stale or damaged; the mesh was built and the file rewritten
};

struct NavMeshCacheResult {
    std::shared_ptr<const NavMesh> mesh;  // null when the geometry gives no mesh
    NavMeshCacheUse use = NavMeshCacheUse::Built;
    std::string error;  // why there is no mesh
};

class NavMeshCache {
  public:
    NavMeshCache() = delete;

    // The key of a build: the geometry, every setting that shapes the mesh (not the thread
    // count, which does not change the result), and the format versions.
    static NavMeshKey Key(const NavMeshGeometry& geometry, const NavMeshSettings& settings);

    // The mesh from `file` when it was written for `key`; otherwise null and `why` says
    // what was wrong ("missing" when there is no file).
    static std::shared_ptr<const NavMesh> Load(const std::filesystem::path& file,
                                               const NavMeshKey& key,
                                               const NavMeshSettings& settings,
                                               std::string* why = nullptr);
    // Writes the mesh under `key`. False (and `error`) when the file cannot be written.
    static bool Save(const NavMesh& mesh, const NavMeshKey& key, const std::filesystem::path& file,
                     std::string* error = nullptr);

    // Load, or Build and Save. A stale or damaged file and a file that cannot be written
    // are logged as warnings (on the current device's log, or standard error outside one);
    // the mesh is the same either way.
    static NavMeshCacheResult LoadOrBuild(const NavMeshGeometry& geometry,
                                          const NavMeshSettings& settings,
                                          const std::filesystem::path& file);
};

}  // namespace pinehunt
