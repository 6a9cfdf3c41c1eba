#include "content/ForestMap.h"

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/engine/ContentPaths.h"
#include "platform/engine/Device.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/nav/NavMeshCache.h"
#include "platform/nav/NavWorld.h"

namespace pinehunt {

bool MapVolume::Contains(Vector3 p) const {
    const Vector3 d = glm::abs(p - center);
    return d.x <= size.x * 0.5f && d.y <= size.y * 0.5f && d.z <= size.z * 0.5f;
}

std::vector<MapHouse::Part> MapHouse::Parts() const {
    // Walls reach a unit below the floor so sloping ground leaves no gap under them.
    constexpr float kSink = 1.0f;
    const float t = kWallThickness;
    const float h = height + kSink;
    const float segment = (width - kDoorWidth) * 0.5f;
    const float front = -depth * 0.5f + t * 0.5f;
    struct Local {
        Vector3 base;
        Vector3 size;
    };
    const Local parts[] = {
        {{0, -kSink, depth * 0.5f - t * 0.5f}, {width, h, t}},   // back
        {{-width * 0.5f + t * 0.5f, -kSink, 0}, {t, h, depth}},  // left
        {{width * 0.5f - t * 0.5f, -kSink, 0}, {t, h, depth}},   // right
        {{-(kDoorWidth + segment) * 0.5f, -kSink, front},
         {segment, h, t}},  // front, left of the door
        {{(kDoorWidth + segment) * 0.5f, -kSink, front},
         {segment, h, t}},  // front, right of the door
        {{0, kDoorHeight, front}, {kDoorWidth, height - kDoorHeight, t}},  // over the door
        {{0, height, 0}, {width, t, depth}},                               // roof
    };
    const Quaternion q = Math::Euler(0, yaw, 0);
    std::vector<Part> out;
    for (const Local& p : parts)
        out.push_back(Part{base + q * p.base, p.size, yaw});
    return out;
}

const std::vector<std::string>& ForestMap::RequiredRegions() {
    static const std::vector<std::string> names = {"Golem", "Ware Wolf", "Demon Loard", "Mad Bear"};
    return names;
}

const MonsterRegion* ForestMap::Region(std::string_view monsterName) const {
    for (const auto& r : regions_) {
        if (r.MonsterName == monsterName) return &r;
    }
    return nullptr;
}

void ForestMap::SnapToGround(GameObject& object) const {
    Vector3 p = object.transform().position();
    p.y = GroundHeight(p.x, p.z);
    object.transform().setPosition(p);
}

NavMeshGeometry ForestMap::NavGeometry() const {
    NavMeshGeometry g;
    g.AddHeightGrid(*terrain_);
    // Obstacles reach below the ground so no floor shows under their edges.
    for (const MapTree& t : trees_) {
        g.AddBox(t.base - Vector3(0, 1, 0), {t.radius * 2, t.height + 1, t.radius * 2});
    }
    for (const MapRock& r : rocks_) {
        g.AddBox(r.base - Vector3(0, 1, 0),
                 {r.radius * 1.8f, r.radius * 1.2f + 1, r.radius * 1.8f});
    }
    for (const MapHouse& h : houses_) {
        for (const MapHouse::Part& p : h.Parts())
            g.AddBox(p.base, p.size, p.yaw);
    }
    return g;
}

std::shared_ptr<const NavMesh> ForestMap::BuildNavMesh(std::string* error) const {
    return NavMesh::Build(NavGeometry(), NavMeshSettings{}, error);
}

void ForestMap::AttachNavigation(Device& device, std::shared_ptr<const NavMesh> mesh) const {
    NavWorld& nav = device.Service<NavWorld>();
    nav.SetGroundHeight(
        [this](float x, float z) -> std::optional<float> { return GroundHeight(x, z); });
    nav.SetNavMesh(std::move(mesh));
}

std::filesystem::path ForestMap::DefaultPath() {
    // The process-wide default root, not a device's own: the map is shared by all devices.
    return ContentPaths::DefaultRoot() / "data" / "forest.json";
}

ForestMapLoad ForestMap::LoadFile(const std::filesystem::path& path) {
    const std::optional<std::string> text = ContentPaths::ReadText(path);
    if (!text) return ForestMapLoad{nullptr, ContentPaths::CannotRead(path)};
    return Parse(*text, path.string());
}

const ForestMap& ForestMap::Shared() {
    // Process-wide immutable content: parsed once, then only read by every device.
    static std::once_flag once;
    static std::shared_ptr<const ForestMap> map;
    std::call_once(once, [] {
        ForestMapLoad load = LoadFile(DefaultPath());
        if (!load) Fatal(load.error);
        map = std::move(load.map);
    });
    return *map;
}

std::filesystem::path ForestMap::NavMeshCachePath() {
    if (const char* fromEnvironment = std::getenv("PINEHUNT_CACHE_DIR");
        fromEnvironment != nullptr && *fromEnvironment != '\0') {
        return std::filesystem::path(fromEnvironment) / "forest.navmesh";
    }
    return std::filesystem::path(PINEHUNT_CACHE_DIR) / "forest.navmesh";
}

std::shared_ptr<const NavMesh> ForestMap::SharedNavMesh() {
    // Process-wide immutable content, built once from the shared map.
    static std::once_flag once;
    static std::shared_ptr<const NavMesh> mesh;
    std::call_once(once, [] {
        NavMeshCacheResult made = NavMeshCache::LoadOrBuild(Shared().NavGeometry(),
                                                            NavMeshSettings{}, NavMeshCachePath());
        if (!made.mesh) Fatal("forest.json: the navmesh cannot be built: " + made.error);
        mesh = std::move(made.mesh);
    });
    return mesh;
}

std::shared_ptr<SceneryTreeShapes> ForestMap::SharedSceneryTrees() {
    // Process-wide: each shape in it is left once by the first device to rebuild that tree.
    static const auto shapes = std::make_shared<SceneryTreeShapes>();
    return shapes;
}

}  // namespace pinehunt
