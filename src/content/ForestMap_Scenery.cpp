// The forest as objects of a device's world: terrain, obstacles and trigger volumes.

#include "content/ForestMap.h"
#include "creatures/SafeZone.h"
#include "creatures/TriggerMonstersZone.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/TerrainCollider.h"

namespace pinehunt {

namespace {

GameObject& Child(World& world, GameObject& parent, std::string name, Vector3 position,
                  Quaternion rotation, int layer) {
    GameObject& o = world.Create(std::move(name));
    o.transform().SetParent(&parent.transform(), false);
    o.transform().SetPositionAndRotation(position, rotation);
    o.setLayer(layer);
    return o;
}

template <typename T, typename... Args>
T& StaticCollider(GameObject& o, Args&&... args) {
    T& c = o.AddComponent<T>(std::forward<Args>(args)...);
    c.setStatic(true);
    return c;
}

GameObject& Volume(World& world, const MapVolume& v) {
    GameObject& o = world.Create(v.name);
    o.transform().setPosition(v.center);
    o.setLayer(Layers::Volumes);
    auto& box = StaticCollider<BoxCollider>(o, v.size);
    box.setTrigger(true);
    return o;
}

}  // namespace

GameObject& ForestMap::BuildScenery(World& world) const {
    GameObject& root = world.Create("Forest");
    GameObject& terrain =
        Child(world, root, "Terrain", Vector3(0), Math::Identity(), Layers::Default);
    terrain.AddComponent<TerrainCollider>(terrain_);

    for (size_t i = 0; i < trees_.size(); ++i) {
        const MapTree& t = trees_[i];
        GameObject& o =
            Child(world, root, "Tree " + std::to_string(i), t.base + Vector3(0, t.height * 0.5f, 0),
                  Math::Identity(), Layers::Default);
        StaticCollider<CapsuleCollider>(o, t.radius, t.height);
    }
    for (size_t i = 0; i < rocks_.size(); ++i) {
        const MapRock& r = rocks_[i];
        GameObject& o =
            Child(world, root, "Rock " + std::to_string(i), r.base + Vector3(0, r.radius * 0.2f, 0),
                  Math::Identity(), Layers::Default);
        StaticCollider<SphereCollider>(o, r.radius);
    }
    for (const MapHouse& h : houses_) {
        GameObject& house = Child(world, root, "House " + h.name, h.base, Math::Euler(0, h.yaw, 0),
                                  Layers::Buildings);
        int n = 0;
        for (const MapHouse::Part& p : h.Parts()) {
            GameObject& part = Child(world, house, "Part " + std::to_string(n++),
                                     p.base + Vector3(0, p.size.y * 0.5f, 0),
                                     Math::Euler(0, p.yaw, 0), Layers::Buildings);
            StaticCollider<BoxCollider>(part, p.size);
        }
    }

    for (const MonsterRegion& r : regions_) {
        GameObject& region = Volume(world, r.volume);
        TriggerMonstersZone& zone = region.AddComponent<TriggerMonstersZone>();
        zone.MonsterName = r.MonsterName;
        // The boundary effect a player outside the region sees.
        zone.effect = Child(world, region, "RegionEffect", r.volume.center, Math::Identity(),
                            Layers::Default);
        zone.effect->SetActive(false);
    }
    for (const MapVolume& z : safeZones_) {
        MapVolume named = z;
        named.name = "SafeZone " + z.name;
        Volume(world, named).AddComponent<SafeZone>();
    }
    for (const MapHouse& h : houses_)
        Volume(world, h.boundary).AddComponent<HouseBoundary>();
    Volume(world, homeArea_);
    Volume(world, tutorial_.moveTarget);
    return root;
}

}  // namespace pinehunt
