// The forest as objects of a device's world: terrain, obstacles and trigger volumes.

#include "content/ForestMap.h"
#include "creatures/FootStep.h"
#include "creatures/SafeZone.h"
#include "creatures/TriggerMonstersZone.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/engine/media/Material.h"
#include "platform/engine/media/Renderer.h"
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

// Forwards the arguments to the collider's constructor and returns the collider, so that Volume
// can go on to make its box a trigger.
template <typename T, typename... Args>
T& StaticCollider(GameObject& o, Args&&... args) {
    T& c = o.AddComponent<T>(std::forward<Args>(args)...);
    c.setStatic(true);
    return c;
}

// Created at the top of the world, not below the Forest root, and without a rotation. Code that
// walks the root's children therefore does not meet these boxes. The object is returned so that
// callers can add a component such as SafeZone.
GameObject& Volume(World& world, const MapVolume& v) {
    GameObject& o = world.Create(v.name);
    o.transform().setPosition(v.center);
    o.setLayer(Layers::Volumes);
    auto& box = StaticCollider<BoxCollider>(o, v.size);
    box.setTrigger(true);
    return o;
}

// Markers on the way to a house's door and the navigator above its roof, for its boundary.
void NavigationHints(World& world, GameObject& house, const MapHouse& h, HouseBoundary& boundary) {
    for (size_t i = 0; i < h.navigationHints.size(); ++i) {
        GameObject& hint = Child(world, house, "NavigationHint " + std::to_string(i),
                                 h.navigationHints[i], Math::Identity(), Layers::Default);
        boundary.navigationElements.push_back(Ref<GameObject>(hint));
    }
    // For a house 4 high the navigator sits 5.5 above its base.
    boundary.navigator = Child(world, house, "Navigator", h.base + Vector3(0, h.height + 1.5f, 0),
                               Math::Identity(), Layers::Default);
}

// The trails' shared textures first, so that every trail lights its first step with them.
void FootprintTrails(World& world, GameObject& root, const Footprints& footprints) {
    GameObject& all =
        Child(world, root, "Footprints", Vector3(0), Math::Identity(), Layers::Default);
    FootStepManager& textures = all.AddComponent<FootStepManager>();
    textures.enableFootStepTexture = footprints.enabledTexture;
    textures.disableFootStepTexture = footprints.disabledTexture;
    // One material is shared by the footprints of every trail, so a change to it shows on them
    // all.
    const MaterialRef dark = MakeMaterial("footprint");
    dark->mainTexture = footprints.disabledTexture;
    for (const FootprintTrail& trail : footprints.trails) {
        GameObject& chain =
            Child(world, all, "Trail " + trail.name, Vector3(0), Math::Identity(), Layers::Default);
        std::vector<Ref<Renderer>> renderers;
        for (size_t i = 0; i < trail.steps.size(); ++i) {
            const MapPlace& step = trail.steps[i];
            GameObject& print = Child(world, chain, "Footprint " + std::to_string(i), step.position,
                                      step.rotation(), Layers::Default);
            Renderer& renderer = print.AddComponent<Renderer>();
            renderer.setSharedMaterial(dark);
            renderer.castShadows = false;
            GameObject& highlight =
                Child(world, print, "Highlight", step.position, step.rotation(), Layers::Default);
            highlight.SetActive(false);
            // Order matters: renderers[i] is the print of step i in the trail.
            renderers.push_back(Ref<Renderer>(renderer));
        }
        // Added last: enabling lights the first step, which must exist by then.
        FootStep& steps = chain.AddComponent<FootStep>();
        steps.delay = trail.delay;
        steps.renderers = std::move(renderers);
    }
}

}  // namespace

// Turns the checked map into objects and returns the Forest root, to which BuildGamePlayScene adds
// CrowdDetail. Terrain, trees, rocks, houses and footprints hang below that root, while the
// trigger volumes stand beside it.
GameObject& ForestMap::BuildScenery(World& world) const {
    GameObject& root = world.Create("Forest");
    GameObject& terrain =
        Child(world, root, "Terrain", Vector3(0), Math::Identity(), Layers::Default);
    terrain.AddComponent<TerrainCollider>(terrain_);

    for (size_t i = 0; i < trees_.size(); ++i) {
        const MapTree& t = trees_[i];
        // The capsule is placed by its centre: a tree 10 high is centred 5 above its base, so it
        // stands on the ground.
        GameObject& o =
            Child(world, root, "Tree " + std::to_string(i), t.base + Vector3(0, t.height * 0.5f, 0),
                  Math::Identity(), Layers::Default);
        StaticCollider<CapsuleCollider>(o, t.radius, t.height);
    }
    for (size_t i = 0; i < rocks_.size(); ++i) {
        const MapRock& r = rocks_[i];
        // The sphere is partly buried: with radius 2 its centre is 0.4 above the base, so it
        // reaches 2.4 above and 1.6 below.
        GameObject& o =
            Child(world, root, "Rock " + std::to_string(i), r.base + Vector3(0, r.radius * 0.2f, 0),
                  Math::Identity(), Layers::Default);
        StaticCollider<SphereCollider>(o, r.radius);
    }
    // Holds the house objects in the order of houses_, so the boundary loop further down can find
    // a house by the same index.
    std::vector<GameObject*> houseObjects;
    for (const MapHouse& h : houses_) {
        GameObject& house = Child(world, root, "House " + h.name, h.base, Math::Euler(0, h.yaw, 0),
                                  Layers::Buildings);
        houseObjects.push_back(&house);
        int n = 0;
        for (const MapHouse::Part& p : h.Parts()) {
            // Half the part's height is added because p.base marks its underside while the box is
            // placed by its centre.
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
        // The map keeps the bare name, so a copy takes the prefix: a zone called Camp becomes the
        // object SafeZone Camp.
        MapVolume named = z;
        named.name = "SafeZone " + z.name;
        Volume(world, named).AddComponent<SafeZone>();
    }
    for (size_t i = 0; i < houses_.size(); ++i) {
        HouseBoundary& boundary = Volume(world, houses_[i].boundary).AddComponent<HouseBoundary>();
        NavigationHints(world, *houseObjects[i], houses_[i], boundary);
    }
    FootprintTrails(world, root, footprints_);
    // These two are plain trigger boxes that get no component here; they can be told apart by the
    // names given when the map was read, HomeArea and TutorialMoveTarget.
    Volume(world, homeArea_);
    Volume(world, tutorial_.moveTarget);
    return root;
}

}  // namespace pinehunt
