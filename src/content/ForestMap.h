#pragma once
// The forest every match is played on, read from data/forest.json: the terrain's height
// field, the obstacles (trees, rocks, houses) and every named place the match reads —
// hunter, monster and animal spawn points, bot patrol routes, field-item spots, monster
// regions, safe zones, house boundaries, the home area, the merchant and the tutorial's
// spawn points and move target.
//
// Places are authored as x, z (and a yaw); their y is the ground height there, so
// everything placed from the map stands on the ground.
//
// Shared(): the map is parsed once per process (std::call_once) on first use and then
// only read; SharedNavMesh() likewise makes the navmesh from it once, from the navmesh cache
// file (NavMeshCachePath) when that was written for this map and these build settings, else
// by building it (and writing the file). Both may be called from any device; a broken data
// file stops the program with a message naming the field.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/MathUtil.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/HeightGrid.h"
#include "platform/physics/SceneryTreeShapes.h"

namespace pinehunt {

class Device;
class GameObject;
class World;

// A point with a heading, standing on the ground.
struct MapPlace {
    Vector3 position{0};
    float yaw = 0;  // degrees, positive turning right seen from above
    Quaternion rotation() const { return Math::Euler(0, yaw, 0); }
};

// An upright box volume (a trigger region): `center` is its middle, `size` its full extents.
struct MapVolume {
    std::string name;
    Vector3 center{0};
    Vector3 size{0};
    bool Contains(Vector3 p) const;
};

struct MapTree {
    Vector3 base{0};  // where the trunk meets the ground
    float radius = 0;
    float height = 0;
};

struct MapRock {
    Vector3 base{0};
    float radius = 0;
};

// A house: four walls with a door in the front (local -z) wall, and a roof.
struct MapHouse {
    std::string name;
    Vector3 base{0};  // centre of the floor
    float yaw = 0;
    float width = 0;  // along its local x
    float depth = 0;  // along its local z
    float height = 0;
    MapVolume boundary;  // the HouseBoundary trigger volume around it
    // Markers on the ground on the way to the door, hidden while the player is indoors.
    std::vector<Vector3> navigationHints;

    struct Part {
        Vector3 base;  // centre of the bottom face
        Vector3 size;
        float yaw;
    };
    std::vector<Part> Parts() const;  // walls and roof, in world space
    static constexpr float kWallThickness = 0.3f;
    static constexpr float kDoorWidth = 2.2f;
    static constexpr float kDoorHeight = 2.6f;
};

struct WaypointRoute {
    std::string name;
    std::vector<Vector3> wayPoints;
};

struct MonsterRegion {
    std::string MonsterName;
    MapVolume volume;
};

// Footprints along a path, lit one after the other every `delay` seconds.
struct FootprintTrail {
    std::string name;
    float delay = 3;
    std::vector<MapPlace> steps;
};

struct Footprints {
    std::string enabledTexture;
    std::string disabledTexture;
    std::vector<FootprintTrail> trails;
};

struct TutorialPlaces {
    std::vector<MapPlace> animalSpawns;
    MapVolume moveTarget;
};

class ForestMap;

// What loading gave: the map, or the message naming the file and the field that is wrong.
struct ForestMapLoad {
    std::shared_ptr<const ForestMap> map;
    std::string error;
    explicit operator bool() const { return map != nullptr; }
};

class ForestMap {
  public:
    // Reads and checks the map. `source` names the file in messages.
    static ForestMapLoad Parse(std::string_view json, std::string_view source = "forest.json");
    static ForestMapLoad LoadFile(const std::filesystem::path& path);
    // data/forest.json under the process-wide content root (ContentPaths::DefaultRoot).
    static std::filesystem::path DefaultPath();
    // The process-wide map and navmesh (see the top of this file).
    static const ForestMap& Shared();
    static std::shared_ptr<const NavMesh> SharedNavMesh();
    // The scenery trees the devices playing on the map share: one device's rebuild serves
    // every device whose scenery tree is the same (see SceneryTreeShapes).
    static std::shared_ptr<SceneryTreeShapes> SharedSceneryTrees();
    // forest.navmesh in the directory PINEHUNT_CACHE_DIR names, else in the build's cache/.
    static std::filesystem::path NavMeshCachePath();

    // The ground: the terrain's surface at x, z (clamped to the map's edge outside it).
    float GroundHeight(float x, float z) const { return terrain_->HeightAt(x, z); }
    Vector3 OnGround(float x, float z) const { return {x, GroundHeight(x, z), z}; }
    // Moves an object down or up onto the ground, keeping its x and z.
    void SnapToGround(GameObject& object) const;
    bool Contains(float x, float z) const { return terrain_->Contains(x, z); }

    // Terrain and obstacles as navmesh input.
    NavMeshGeometry NavGeometry() const;
    std::shared_ptr<const NavMesh> BuildNavMesh(std::string* error = nullptr) const;

    // Creates the scenery in `world`: a root "Forest" holding the terrain, every tree,
    // rock and house as static colliders (layer Default, houses Buildings), each house's
    // navigation hints ("House <house>/NavigationHint <i>", "House <house>/Navigator"), the
    // footprint trails ("Forest/Footprints" with the FootStepManager, one "Trail <name>"
    // with a FootStep per trail, its steps "Footprint <i>" each with a Renderer and a
    // hidden "Highlight" child), and the trigger volumes (layer Volumes) named
    // "Region <monster>" (TriggerMonstersZone), "SafeZone <name>" (SafeZone),
    // "HouseBoundary <house>" (HouseBoundary over that house's hints), "HomeArea" and
    // "TutorialMoveTarget". Returns the root.
    GameObject& BuildScenery(World& world) const;
    // Gives the device's navigation this map: the navmesh and the ground under agents.
    // The map must outlive the device (Shared() does).
    void AttachNavigation(Device& device, std::shared_ptr<const NavMesh> mesh) const;

    const std::string& name() const { return name_; }
    std::shared_ptr<const HeightGrid> terrain() const { return terrain_; }
    const std::vector<MapTree>& trees() const { return trees_; }
    const std::vector<MapRock>& rocks() const { return rocks_; }
    const std::vector<MapHouse>& houses() const { return houses_; }
    const std::vector<MapPlace>& FPSSpawnPoint() const { return hunterSpawns_; }
    // One per monster slot, in slot order; monsterSpawnNames() names the monster of each.
    const std::vector<MapPlace>& bigFootSpawnPoint() const { return monsterSpawns_; }
    const std::vector<std::string>& monsterSpawnNames() const { return monsterNames_; }
    const std::vector<MapPlace>& bearSpawn() const { return bearSpawns_; }
    const std::vector<MapPlace>& wolfSpawn() const { return wolfSpawns_; }
    const std::vector<MapPlace>& dearSpawn() const { return dearSpawns_; }
    const std::vector<WaypointRoute>& WayPoints() const { return routes_; }
    const std::vector<MapPlace>& ItemSpawnPositions() const { return itemSpots_; }
    const std::vector<MonsterRegion>& monsterRegions() const { return regions_; }
    const MonsterRegion* Region(std::string_view monsterName) const;
    const std::vector<MapVolume>& safeZones() const { return safeZones_; }
    const MapVolume& homeArea() const { return homeArea_; }
    const MapPlace& merchant() const { return merchant_; }
    const TutorialPlaces& tutorial() const { return tutorial_; }
    const Footprints& footprints() const { return footprints_; }

    // The monster names that need a region, and the least counts the match needs.
    static const std::vector<std::string>& RequiredRegions();
    static constexpr int kMinHunterSpawns = 4;
    static constexpr int kMonsterSlots = 4;
    static constexpr int kMinRoutes = 5;  // three bots use routes id + 1
    static constexpr int kMinWaypointsPerRoute = 2;
    static constexpr int kMinItemSpots = 12;

  private:
    friend class ForestMapReader;
    ForestMap() = default;

    std::string name_;
    std::shared_ptr<HeightGrid> terrain_;
    std::vector<MapTree> trees_;
    std::vector<MapRock> rocks_;
    std::vector<MapHouse> houses_;
    std::vector<MapPlace> hunterSpawns_;
    std::vector<MapPlace> monsterSpawns_;
    std::vector<std::string> monsterNames_;
    std::vector<MapPlace> bearSpawns_;
    std::vector<MapPlace> wolfSpawns_;
    std::vector<MapPlace> dearSpawns_;
    std::vector<WaypointRoute> routes_;
    std::vector<MapPlace> itemSpots_;
    std::vector<MonsterRegion> regions_;
    std::vector<MapVolume> safeZones_;
    MapVolume homeArea_;
    MapPlace merchant_;
    TutorialPlaces tutorial_;
    Footprints footprints_;
};

}  // namespace pinehunt
