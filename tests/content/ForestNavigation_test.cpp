/*
 * Checks the shared forest map against a running test device: the navmesh first, then the physics
 * scenery built from the same data. The fixture attaches the navmesh to a fresh device, and the
 * navigation tests ask its NavWorld for paths or let an agent walk one. Only the last test builds
 * the scenery, and it needs that step before it can cast rays or find volumes by name. Expected
 * values come from the map itself, so a layout change moves both sides of a comparison together.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "content/ForestMap.h"
#include "platform/engine/Engine.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavWorld.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/TestDevice.h"

namespace pinehunt::testing {
namespace {

class ForestTest : public ::testing::Test {
  protected:
    // Runs after the members below are initialised, so the device already exists when the navmesh
    // is attached to it.
    ForestTest() { map.AttachNavigation(device.device(), ForestMap::SharedNavMesh()); }
    const ForestMap& map = ForestMap::Shared();
    TestDevice device;
    // Must stay declared after device, because members are initialised in declaration order and
    // this one is fetched from it.
    NavWorld& nav = device->Service<NavWorld>();
};

TEST_F(ForestTest, TheNavmeshConnectsEverySpawnPointAndWaypoint) {
    struct Named {
        std::string label;
        Vector3 position;
    };
    std::vector<Named> places;
    // Labels number the places from 0 within their list, so a failure reads for instance
    // "bearSpawn[0]".
    auto add = [&](const std::string& kind, const std::vector<MapPlace>& list) {
        for (size_t i = 0; i < list.size(); ++i)
            places.push_back({kind + "[" + std::to_string(i) + "]", list[i].position});
    };
    add("FPSSpawnPoint", map.FPSSpawnPoint());
    add("bigFootSpawnPoint", map.bigFootSpawnPoint());
    add("bearSpawn", map.bearSpawn());
    add("wolfSpawn", map.wolfSpawn());
    add("dearSpawn", map.dearSpawn());
    add("ItemSpawnPositions", map.ItemSpawnPositions());
    add("tutorial.animalSpawns", map.tutorial().animalSpawns);
    add("merchant", {map.merchant()});
    for (const auto& route : map.WayPoints()) {
        for (size_t i = 0; i < route.wayPoints.size(); ++i) {
            places.push_back({route.name + "[" + std::to_string(i) + "]", route.wayPoints[i]});
        }
    }
    // One fixed start is enough: a complete path to each place shows that they can all be reached
    // from the same spot, without trying every pair.
    const Vector3 home = map.FPSSpawnPoint().front().position;
    for (const Named& p : places) {
        SCOPED_TRACE(p.label);
        const auto onMesh = nav.SamplePosition(p.position, 2.0f);
        // A fatal check, since a path to a place off the mesh would tell nothing. It ends the
        // whole test at the first such place.
        ASSERT_TRUE(onMesh) << "not on the navmesh";
        const NavPath path = nav.CalculatePath(home, p.position);
        EXPECT_EQ(path.status, NavPathStatus::Complete);
        // Guards back() below, which is undefined on an empty list.
        ASSERT_FALSE(path.corners.empty());
        const Vector3 end = path.corners.back();
        // Heights are zeroed so that only the horizontal gap counts. With a place at (10, 3, 5)
        // and a last corner at (10.6, 2, 5.8) the gap is 1.0 and passes, although the heights
        // differ by 1.
        EXPECT_LT(Math::Distance(Vector3(end.x, 0, end.z), Vector3(p.position.x, 0, p.position.z)),
                  1.5f);
    }
}

TEST_F(ForestTest, TheInsideOfAHouseIsReachableThroughItsDoor) {
    for (const MapHouse& h : map.houses()) {
        SCOPED_TRACE(h.name);
        const NavPath path = nav.CalculatePath(map.FPSSpawnPoint().front().position, h.base);
        EXPECT_EQ(path.status, NavPathStatus::Complete);
        // Into the house through the front (local -z), whatever side the path comes from.
        const Vector3 door = h.base + Math::Euler(0, h.yaw, 0) * Vector3(0, 0, -h.depth * 0.5f);
        // Starts larger than real distances on the map. A path with fewer than two corners skips
        // the loop and keeps this value, so the final check fails instead of passing unnoticed.
        float closest = 1e9f;
        for (size_t i = 1; i < path.corners.size(); ++i) {
            const Vector3 a(path.corners[i - 1].x, 0, path.corners[i - 1].z);
            const Vector3 b(path.corners[i].x, 0, path.corners[i].z);
            const Vector3 d(door.x, 0, door.z);
            // Projects the door onto the segment from a to b. With a = (0, 0, 0), b = (10, 0, 0)
            // and d = (4, 0, 1), t is 40 / 100 = 0.4 and the distance is 1. The lower bound on the
            // divisor avoids dividing by zero when two corners coincide, and the clamp keeps the
            // nearest point between the corners.
            const float t = Math::Clamp(
                Math::Dot(d - a, b - a) / std::max(Math::Dot(b - a, b - a), 1e-6f), 0.0f, 1.0f);
            closest = std::min(closest, Math::Distance(a + (b - a) * t, d));
        }
        EXPECT_LT(closest, MapHouse::kDoorWidth * 0.5f) << "the way in passes the door";
    }
}

TEST_F(ForestTest, ABotWalksItsRouteOnTheGround) {
    const auto& route = map.WayPoints()[1];
    GameObject& bot = device.world().Create("bot");
    // Placed before the agent is added, so the agent starts out at the route's first waypoint.
    bot.transform().setPosition(route.wayPoints[0]);
    auto& agent = bot.AddComponent<NavAgent>();
    ASSERT_TRUE(agent.isOnNavMesh());
    agent.setStoppingDistance(1);
    ASSERT_TRUE(agent.SetDestination(route.wayPoints[1]));
    bool arrived = false;
    // At most 3600 frames, so a bot that gets stuck fails the arrival check below instead of
    // looping forever.
    for (int frame = 0; frame < 60 * 60 && !arrived; ++frame) {
        device.Frame();
        const Vector3 p = bot.transform().position();
        // Checked on each frame, so sinking or floating anywhere along the way fails, not just at
        // the end.
        ASSERT_NEAR(p.y, map.GroundHeight(p.x, p.z), 1e-3);
        // Being within the stopping distance of 1 is not enough: the bot must also have nearly
        // stopped, and without a path the remaining distance is not consulted.
        arrived = agent.hasPath() && agent.remainingDistance() <= 1.0f &&
                  Math::Magnitude(agent.velocity()) < 0.05f;
    }
    EXPECT_TRUE(arrived);
    EXPECT_LT(Math::Distance(bot.transform().position(), route.wayPoints[1]), 1.5f);
}

TEST_F(ForestTest, TheSceneryBlocksRaysAndHoldsTheVolumes) {
    GameObject& root = map.BuildScenery(device.world());
    PhysicsWorld& physics = device->Service<PhysicsWorld>();

    // The ground where the items lie.
    for (const MapPlace& spot : map.ItemSpawnPositions()) {
        // The ray drops from 10 above the spot, so anything on the Default layer overhanging an
        // item would be hit first and fail the name check.
        const auto hit = physics.Raycast(spot.position + Vector3(0, 10, 0), {0, -1, 0},
                                         kMaxQueryDistance, LayerMask::Of({Layers::Default}));
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->gameObject->name(), "Terrain");
        EXPECT_EQ(hit->root.get(), &root);
        EXPECT_NEAR(hit->point.y, spot.position.y, 1e-3);
    }
    // A tree's trunk.
    const MapTree& tree = map.trees()[17];
    const Vector3 eye = tree.base + Vector3(-6, 1.5f, 0);
    // The ray starts 6 from the trunk's axis and ends just past its far side. With a radius of 0.4
    // it is 6.41 long and should meet the bark at 5.6. All hits are collected because other
    // objects may stand in between, and the trunk is expected last.
    const auto hit = physics.RaycastAll(eye, {1, 0, 0}, 6.0f + tree.radius + 0.01f,
                                        LayerMask::Of({Layers::Default}));
    ASSERT_FALSE(hit.empty());
    EXPECT_EQ(hit.back().gameObject->name(), "Tree 17");
    EXPECT_NEAR(hit.back().distance, 6 - tree.radius, 0.02f);
    // A house wall, on the Buildings layer.
    const MapHouse& house = map.houses().front();
    const Vector3 inside = house.base + Vector3(0, 1.5f, 0);
    // Local +z points away from the door, so the ray meets the solid back wall. Starting from the
    // middle, a house 8 deep with walls 0.2 thick gives 4 - 0.2 = 3.8 to the inner face.
    const Vector3 back = Math::Euler(0, house.yaw, 0) * Vector3(0, 0, 1);
    const auto wall = physics.Raycast(inside, back, 20, LayerMask::Of({Layers::Buildings}));
    ASSERT_TRUE(wall);
    EXPECT_NEAR(wall->distance, house.depth * 0.5f - MapHouse::kWallThickness, 0.02f);
    EXPECT_EQ(wall->root.get(), &root);

    for (const char* name :
         {"Region Golem", "Region Ware Wolf", "Region Demon Loard", "Region Mad Bear",
          "SafeZone Home", "HomeArea", "TutorialMoveTarget"}) {
        GameObject* volume = device.world().Find(name);
        ASSERT_NE(volume, nullptr) << name;
        EXPECT_TRUE(volume->GetComponent<Collider>()->isTrigger()) << name;
        EXPECT_EQ(volume->layer(), Layers::Volumes) << name;
    }
    for (const MapHouse& h : map.houses())
        EXPECT_NE(device.world().Find("HouseBoundary " + h.name), nullptr);

    // A hunter walking into the Golem's region is heard there.
    struct Heard : Component {
        // Keeps a name for each entry, so a repeated event would show up as well as a missing one.
        void OnTriggerEnter(Collider& other) override {
            names.push_back(other.gameObject().name());
        }
        std::vector<std::string> names;
    };
    auto& heard = device.world().Find("Region Golem")->AddComponent<Heard>();
    GameObject& hunter = device.world().Create("hunter");
    hunter.setTag("Player");
    hunter.AddComponent<CapsuleCollider>(0.4f, 1.8f);
    // Lifted by 0.9, half of the capsule's height of 1.8, so that its lower end rests on the
    // ground.
    hunter.transform().setPosition(map.OnGround(0, 0) + Vector3(0, 0.9f, 0));
    device.Advance(0.1);
    // The hunter starts outside the region. Without this check, an entry recorded at the start
    // could be mistaken for the effect of the move below.
    EXPECT_THAT(heard.names, ::testing::IsEmpty());
    const Vector3 golem = map.Region("Golem")->volume.center;
    hunter.transform().setPosition(map.OnGround(golem.x, golem.z) + Vector3(0, 0.9f, 0));
    device.Advance(0.1);
    // Asks for exactly one entry, so hearing the hunter again while it stays inside would fail.
    EXPECT_THAT(heard.names, ::testing::ElementsAre("hunter"));
}

}  // namespace
}  // namespace pinehunt::testing
