/*
 * Builds tiny scenes of boxes, spheres, a capsule and a height grid, sends rays, sphere casts and
 * overlap spheres into them, and compares the names and distances found with values worked out by
 * hand. Objects are placed before their collider is added, so a query finds them there without a
 * step; a later move of the object is seen after a fixed step or SyncTransforms. The usual ray
 * starts at the origin and runs along +z, so a box of size 2 centred at z = 10 is met at distance
 * 9. After a Destroy the tests run a device frame before they look again.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"
#include "platform/physics/TerrainCollider.h"

namespace pinehunt::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class QueriesTest : public ::testing::Test {
  protected:
    // Must stay first: members are initialised in the order declared, and world and physics are
    // references obtained from device. gtest makes a new fixture for each test, so no scene
    // carries over into the next.
    TestDevice device;
    World& world = device.world();
    PhysicsWorld& physics = device->Service<PhysicsWorld>();
};

TEST_F(QueriesTest, RaycastAllReturnsEveryColliderNearestFirstAndRaycastTheNearest) {
    // Created out of distance order so that creation order cannot pass for sorting.
    Box(world, "far", {0, 0, 30}, Vector3(2));
    Box(world, "near", {0, 0, 10}, Vector3(2));
    Box(world, "middle", {0, 0, 20}, Vector3(2));
    // Spans x from 9 to 11, so a ray at x = 0 passes it although its z lies between near and
    // middle.
    Box(world, "aside", {10, 0, 15}, Vector3(2));

    const auto hits = physics.RaycastAll({0, 0, 0}, {0, 0, 1}, 100);
    EXPECT_THAT(Names(hits), ElementsAre("near", "middle", "far"));
    ASSERT_EQ(hits.size(), 3u);
    // Distances run to the near face, not the centre: 10 - 1 = 9, and likewise 19 and 29.
    EXPECT_NEAR(hits[0].distance, 9, 1e-3);
    EXPECT_NEAR(hits[1].distance, 19, 1e-3);
    EXPECT_NEAR(hits[2].distance, 29, 1e-3);
    EXPECT_NEAR(hits[0].point.z, 9, 1e-3);
    EXPECT_NEAR(hits[0].normal.z, -1, 1e-3);

    const auto closest = physics.Raycast({0, 0, 0}, {0, 0, 1}, 100);
    ASSERT_TRUE(closest);
    EXPECT_EQ(closest->gameObject->name(), "near");

    // The length limits the ray; an unnormalised direction means the same ray.
    EXPECT_THAT(Names(physics.RaycastAll({0, 0, 0}, {0, 0, 5}, 25)), ElementsAre("near", "middle"));
    // The nearest face is at 9, so a ray of length 8 ends one unit short of it.
    EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 8));
    // A zero direction has nothing to normalise; the query must answer with no hit.
    EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 0}, 100));
}

// The expected names stand nearest first, so front() is also what the single Raycast must return,
// and an empty list means no hit at all.
struct MaskCase {
    const char* label;
    LayerMask mask;
    std::vector<std::string> expected;
};

TEST_F(QueriesTest, LayerMasksExcludeLayers) {
    Box(world, "wall", {0, 0, 10}, Vector3(2), Layers::Default);
    Box(world, "bot", {0, 0, 20}, Vector3(2), Layers::Bots);
    Box(world, "house", {0, 0, 30}, Vector3(2), Layers::Buildings);
    Box(world, "pickup", {0, 0, 40}, Vector3(2), Layers::Usable);

    const std::vector<MaskCase> cases = {
        {"all", LayerMask::All(), {"wall", "bot", "house", "pickup"}},
        {"none", LayerMask::None(), {}},
        {"bots only", LayerMask::Of({Layers::Bots}), {"bot"}},
        {"all but default", LayerMask::All().Without(Layers::Default), {"bot", "house", "pickup"}},
        {"sight layers", LayerMask::Of({0, 10, 11, 13, 20, 22}), {"wall", "bot", "house"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Names(physics.RaycastAll({0, 0, 0}, {0, 0, 1}, 100, c.mask)), c.expected);
        const auto first = physics.Raycast({0, 0, 0}, {0, 0, 1}, 100, c.mask);
        // Stops here on a mismatch, so that front() below is not called on an empty list.
        ASSERT_EQ(first.has_value(), !c.expected.empty());
        if (first) {
            EXPECT_EQ(first->gameObject->name(), c.expected.front());
        }
    }

    // The layer is read from the object when the query runs.
    world.Find("wall")->setLayer(Layers::Volumes);
    // The wall was the one box on Default. No frame has run since its layer changed, so a layer
    // cached in the physics world would still return it here.
    EXPECT_THAT(
        Names(physics.RaycastAll({0, 0, 0}, {0, 0, 1}, 100, LayerMask::Of({Layers::Default}))),
        IsEmpty());
}

TEST_F(QueriesTest, HitOnChildColliderNamesTheChildAndItsRoot) {
    GameObject& bot = world.Create("bot");
    bot.transform().setPosition({0, 0, 20});
    GameObject& body = world.Create("body");
    body.transform().SetParent(&bot.transform(), false);
    GameObject& head = world.Create("head");
    head.transform().SetParent(&body.transform(), false);
    head.transform().setLocalPosition({0, 1.5f, 0});
    // Added last, once the parents and the local offset are set: no step runs before the ray, so
    // the collider has to enter the world at its final place, (0, 1.5, 20).
    head.AddComponent<SphereCollider>(0.3f);

    const auto hit = physics.Raycast({0, 1.5f, 0}, {0, 0, 1}, 50);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject->name(), "head");
    // The root is the topmost ancestor, two levels above the head, not its direct parent body.
    EXPECT_EQ(hit->root->name(), "bot");
    EXPECT_EQ(hit->collider->gameObject().name(), "head");
    // Centre at z = 20 less the radius 0.3. The sphere covers y from 1.2 to 1.8, which is why the
    // ray at 0.5 goes by underneath.
    EXPECT_NEAR(hit->distance, 19.7f, 1e-3);
    // Beside the head the ray passes.
    EXPECT_FALSE(physics.Raycast({0, 0.5f, 0}, {0, 0, 1}, 50));
}

TEST_F(QueriesTest, SphereCastHitsTheEdgeOfAWallThatAThinRayJustMisses) {
    // Wall from x = -2 to x = 2; the line runs 0.2 beside its edge.
    Box(world, "wall", {0, 0, 10}, {4, 4, 1});
    const Vector3 origin{2.2f, 0, 0};
    EXPECT_FALSE(physics.Raycast(origin, {0, 0, 1}, 50));

    const auto hit = physics.SphereCast(origin, 0.3f, {0, 0, 1}, 50);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject->name(), "wall");
    // The contact point lies on the wall's edge at (2, 9.5), not on the line the sphere's centre
    // follows at x = 2.2. With radius 0.3 the sphere reaches in to x = 1.9; with 0.1 it stops at
    // 2.1 and misses.
    EXPECT_NEAR(hit->point.x, 2.0f, 0.02f);
    EXPECT_NEAR(hit->point.z, 9.5f, 0.02f);
    // The sphere touches the near edge when its centre is sqrt(0.3^2 - 0.2^2) before it.
    EXPECT_NEAR(hit->distance, 9.5f - std::sqrt(0.09f - 0.04f), 0.02f);
    // A sphere too small to reach the edge misses like the ray.
    EXPECT_FALSE(physics.SphereCast(origin, 0.1f, {0, 0, 1}, 50));
}

TEST_F(QueriesTest, TriggersAreSeenOnlyWhenAsked) {
    GameObject& region = Box(world, "region", {0, 0, 10}, Vector3(4), Layers::Volumes);
    region.GetComponent<Collider>()->setTrigger(true);
    Box(world, "wall", {0, 0, 20}, Vector3(2));

    // With no trigger argument the region is skipped, and it does not block the wall behind it
    // either.
    EXPECT_THAT(Names(physics.RaycastAll({0, 0, 0}, {0, 0, 1}, 100)), ElementsAre("wall"));
    EXPECT_THAT(Names(physics.RaycastAll({0, 0, 0}, {0, 0, 1}, 100, LayerMask::All(),
                                         QueryTriggers::Collide)),
                ElementsAre("region", "wall"));
    EXPECT_THAT(physics.OverlapSphere({0, 0, 10}, 1), IsEmpty());
    EXPECT_EQ(physics.OverlapSphere({0, 0, 10}, 1, LayerMask::All(), QueryTriggers::Collide).size(),
              1u);
}

TEST_F(QueriesTest, CollidersFollowTheirObjectsAtTheNextFixedStep) {
    GameObject& target = Box(world, "target", {0, 0, 10}, Vector3(2));
    target.transform().setPosition({50, 0, 10});
    // Queries see the pose of the last fixed step until the world syncs.
    EXPECT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 100));
    device.Frames(2);
    EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 100));
    EXPECT_TRUE(physics.Raycast({50, 0, 0}, {0, 0, 1}, 100));

    // Explicit sync, rotation and scale.
    target.transform().setPosition({0, 0, 10});
    // Scaled tenfold, the box of width 2 covers x from -10 to 10, so the ray at x = 9 meets it.
    // After the quarter turn below it covers x from -1 to 1 and z from 0 to 20, and the same ray
    // misses.
    target.transform().setLocalScale({10, 1, 1});  // now 20 wide
    physics.SyncTransforms();
    EXPECT_TRUE(physics.Raycast({9, 0, 0}, {0, 0, 1}, 100));
    target.transform().setRotation(Math::Euler(0, 90, 0));  // the long side now runs along z
    physics.SyncTransforms();
    EXPECT_FALSE(physics.Raycast({9, 0, 0}, {0, 0, 1}, 100));
    const auto along = physics.Raycast({0, 0, -5}, {0, 0, 1}, 100);
    ASSERT_TRUE(along);
    EXPECT_NEAR(along->distance, 5.0f, 1e-3) << "the rotated box reaches back to z = 0";

    // A centre offset moves with the object.
    target.transform().setRotation(Math::Identity());
    target.transform().setLocalScale({1, 1, 1});
    // No SyncTransforms follows, so this call must also bring the reset rotation and scale into
    // the world. The box is then centred at z = 15 with its face at 14. With the old quarter turn
    // the offset would point along x and the ray would miss.
    target.GetComponent<Collider>()->setCenter({0, 0, 5});
    const auto moved = physics.Raycast({0, 0, 0}, {0, 0, 1}, 100);
    ASSERT_TRUE(moved);
    EXPECT_NEAR(moved->distance, 14, 1e-3);
}

TEST_F(QueriesTest, DisabledAndDestroyedCollidersAreNotHit) {
    GameObject& a = Box(world, "a", {0, 0, 10}, Vector3(2));
    GameObject& b = Box(world, "b", {0, 0, 20}, Vector3(2));
    // Disabling, enabling and SetActive are seen by the very next query, with no frame in between.
    a.GetComponent<Collider>()->setEnabled(false);
    EXPECT_THAT(Names(physics.RaycastAll({0, 0, 0}, {0, 0, 1}, 100)), ElementsAre("b"));
    a.GetComponent<Collider>()->setEnabled(true);
    b.SetActive(false);
    EXPECT_THAT(Names(physics.RaycastAll({0, 0, 0}, {0, 0, 1}, 100)), ElementsAre("a"));
    Destroy(a);
    device.Frame();
    EXPECT_THAT(physics.RaycastAll({0, 0, 0}, {0, 0, 1}, 100), IsEmpty());
    // The box b still exists but is inactive, so the count covers colliders that are in the world,
    // not objects that were created.
    EXPECT_EQ(physics.colliderCount(), 0u);
}

// A hit may outlive what it struck. Its collider and gameObject must then read as null instead of
// dangling, so code that keeps a hit over a frame has to test them again.
TEST_F(QueriesTest, HitsKeptAcrossADestroyTurnNull) {
    Box(world, "a", {0, 0, 10}, Vector3(2));
    const auto hit = physics.Raycast({0, 0, 0}, {0, 0, 1}, 100);
    ASSERT_TRUE(hit && hit->collider);
    Destroy(*world.Find("a"));
    device.Frame();
    EXPECT_FALSE(hit->collider);
    EXPECT_FALSE(hit->gameObject);
}

TEST_F(QueriesTest, OverlapSphereFindsTouchingCollidersByMask) {
    Box(world, "box", {3, 0, 0}, Vector3(2));  // near face at x = 2
    Sphere(world, "ball", {0, 0, -3}, 1);      // surface at z = -2
    Box(world, "far", {20, 0, 0}, Vector3(2));
    GameObject& bot = Box(world, "bot", {0, 2.5f, 0}, Vector3(1), Layers::Bots);

    std::vector<std::string> names;
    for (Collider* c : physics.OverlapSphere({0, 0, 0}, 2.2f))
        names.push_back(c->gameObject().name());
    // All three are exactly 2 away from the centre, so distance cannot decide the order; the
    // expected one is that of creation. The radius 2.2 reaches them, 1.5 reaches none.
    EXPECT_THAT(names, ElementsAre("box", "ball", "bot"));
    names.clear();
    for (Collider* c : physics.OverlapSphere({0, 0, 0}, 2.2f, LayerMask::Of({Layers::Bots}))) {
        names.push_back(c->gameObject().name());
    }
    EXPECT_THAT(names, ElementsAre("bot"));
    EXPECT_THAT(physics.OverlapSphere({0, 0, 0}, 1.5f), IsEmpty());
    (void)bot;
}

TEST_F(QueriesTest, CapsuleIsUpright) {
    GameObject& body = world.Create("body");
    body.transform().setPosition({0, 1, 10});
    // The second argument is the whole height, caps included. Were it the straight part alone, the
    // capsule would end at y = 2.5 and the ray at 2.2 would hit.
    body.AddComponent<CapsuleCollider>(0.5f, 2.0f);  // from y = 0 to y = 2
    EXPECT_TRUE(physics.Raycast({0, 1.8f, 0}, {0, 0, 1}, 50));
    EXPECT_TRUE(physics.Raycast({0, 0.2f, 0}, {0, 0, 1}, 50));
    EXPECT_FALSE(physics.Raycast({0, 2.2f, 0}, {0, 0, 1}, 50));
    EXPECT_FALSE(physics.Raycast({0.6f, 1, 0}, {0, 0, 1}, 50));
    const auto down = physics.Raycast({0, 5, 10}, {0, -1, 0}, 50);
    ASSERT_TRUE(down);
    EXPECT_NEAR(down->point.y, 2.0f, 1e-3);
}

TEST_F(QueriesTest, TerrainRaysLandOnTheHeightGridSurface) {
    auto grid = std::make_shared<HeightGrid>();
    grid->columns = 5;
    grid->rows = 4;
    grid->originX = -10;
    grid->originZ = 20;
    grid->spacing = 5;
    for (int r = 0; r < grid->rows; ++r) {
        for (int c = 0; c < grid->columns; ++c) {
            // Row after row, with the column running fastest; values go from -1 to 3. The first
            // cell has -1 and -1 on one diagonal, 1 and 2 on the other, so its middle is -1 or 1.5
            // depending on how it is split into triangles. HeightAt and the collider must
            // therefore split cells alike.
            grid->heights.push_back(static_cast<float>((c * 7 + r * 3) % 5) - 1.0f);
        }
    }
    GameObject& terrain = world.Create("terrain");
    terrain.AddComponent<TerrainCollider>(grid);

    Random rng(42);
    for (int i = 0; i < 200; ++i) {
        // The far edges are origin + (count - 1) * spacing: x = -10 + 4 * 5 = 10 and z = 20 + 3 *
        // 5 = 35.
        const float x = rng.Range(grid->originX, grid->maxX());
        const float z = rng.Range(grid->originZ, grid->maxZ());
        const auto hit = physics.Raycast({x, 50, z}, {0, -1, 0}, 100);
        ASSERT_TRUE(hit) << x << ", " << z;
        EXPECT_NEAR(hit->point.y, grid->HeightAt(x, z), 1e-3) << x << ", " << z;
        EXPECT_GT(hit->normal.y, 0);
    }
    // Grid samples themselves, and the clamp outside the grid.
    EXPECT_FLOAT_EQ(grid->HeightAt(-10, 20), grid->Sample(0, 0));
    EXPECT_FLOAT_EQ(grid->HeightAt(10, 35), grid->Sample(4, 3));
    EXPECT_FLOAT_EQ(grid->HeightAt(-50, 0), grid->Sample(0, 0));
    // HeightAt clamps outside the grid, but the collider ends at its edge: x = -20 lies beyond
    // -10, so there is no ground to hit.
    EXPECT_FALSE(physics.Raycast({-20, 50, 25}, {0, -1, 0}, 100));
}

TEST(PhysicsDevices, EachDeviceHasItsOwnWorld) {
    DeviceRunner runner;
    Device& a = runner.AddDevice("a");
    Device& b = runner.AddDevice("b");
    {
        DeviceScope scope(a);
        Box(a.world(), "only-on-a", {0, 0, 10}, Vector3(2));
        // The static call takes no world: it answers for the device whose scope is open, so the
        // same ray finds nothing under b's scope.
        EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100));
    }
    {
        DeviceScope scope(b);
        EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100));
    }
}

}  // namespace
}  // namespace pinehunt::testing
