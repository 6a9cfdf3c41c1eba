// RaycastExcept gives exactly the hit RaycastAll lists first once the ignored object's
// colliders are passed over: same collider, same point, normal and distance, bit for bit,
// in a crowded scene of scenery, moving bodies, a terrain and triggers.

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "PhysicsTestSupport.h"
#include "platform/engine/Random.h"
#include "platform/physics/TerrainCollider.h"

namespace pinehunt::testing {
namespace {

// The reference: RaycastAll, nearest first, without the ignored object and what is below it.
std::optional<RaycastHit> FirstListedExcept(PhysicsWorld& physics, Vector3 origin,
                                            Vector3 direction, float range, LayerMask mask,
                                            const GameObject* ignored, QueryTriggers triggers) {
    for (RaycastHit& hit : physics.RaycastAll(origin, direction, range, mask, triggers)) {
        if (ignored != nullptr && hit.gameObject->transform().IsChildOf(ignored->transform()))
            continue;
        return hit;
    }
    return std::nullopt;
}

class RaycastExceptTest : public ::testing::Test {
  protected:
    RaycastExceptTest() {
        auto grid = std::make_shared<HeightGrid>();
        grid->columns = 9;
        grid->rows = 9;
        grid->originX = -40;
        grid->originZ = -40;
        grid->spacing = 10;
        for (int r = 0; r < grid->rows; ++r) {
            for (int c = 0; c < grid->columns; ++c)
                grid->heights.push_back(static_cast<float>((c * 5 + r * 3) % 4) - 2.0f);
        }
        world.Create("terrain").AddComponent<TerrainCollider>(grid);

        Random rng(7);
        // Scenery: trees (capsules) and rocks (boxes), some touching each other.
        for (int i = 0; i < 120; ++i) {
            const Vector3 at(rng.Range(-35.0f, 35.0f), 0, rng.Range(-35.0f, 35.0f));
            GameObject& o = world.Create("scenery");
            o.transform().setPosition(at);
            Collider* c = i % 3 == 0 ? static_cast<Collider*>(&o.AddComponent<BoxCollider>(
                                           Vector3(rng.Range(0.5f, 3.0f), 2, 1)))
                                     : &o.AddComponent<CapsuleCollider>(0.4f, 6.0f);
            c->setStatic(true);
        }
        // A trigger volume, and moving bodies: a hunter with a child part, animals.
        GameObject& volume = Box(world, "volume", {0, 0, 0}, Vector3(20), Layers::Volumes);
        volume.GetComponent<Collider>()->setTrigger(true);
        hunter = &world.Create("hunter");
        hunter->transform().setPosition({0, 1, 0});
        hunter->AddComponent<CapsuleCollider>(0.5f, 2.0f);
        GameObject& arm = Sphere(world, "arm", {0.6f, 1.5f, 0}, 0.3f);
        arm.transform().SetParent(&hunter->transform());
        for (int i = 0; i < 40; ++i) {
            GameObject& animal =
                Sphere(world, "animal",
                       {rng.Range(-30.0f, 30.0f), rng.Range(0.0f, 2.0f), rng.Range(-30.0f, 30.0f)},
                       rng.Range(0.3f, 1.2f));
            animal.setLayer(Layers::Animals);
        }
        device.Frames(2);  // every collider in the world, the trees built
    }

    TestDevice device;
    World& world = device.world();
    PhysicsWorld& physics = device->Service<PhysicsWorld>();
    GameObject* hunter = nullptr;
};

TEST_F(RaycastExceptTest, GivesTheFirstListedHitBitForBit) {
    Random rng(11);
    int hits = 0;
    int scenery = 0;
    for (int i = 0; i < 3000; ++i) {
        // From the hunter's eye or anywhere, level or down to the ground, short and long.
        const bool fromHunter = i % 2 == 0;
        const Vector3 origin = fromHunter ? Vector3(0, 1.6f, 0)
                                          : Vector3(rng.Range(-40.0f, 40.0f), rng.Range(0.0f, 8.0f),
                                                    rng.Range(-40.0f, 40.0f));
        const Vector3 direction(rng.Range(-1.0f, 1.0f), rng.Range(-0.6f, 0.2f),
                                rng.Range(-1.0f, 1.0f));
        const float range = rng.Range(1.0f, 120.0f);
        const LayerMask mask =
            i % 5 == 0 ? LayerMask::All().Without(Layers::Animals) : LayerMask::All();
        const QueryTriggers triggers = i % 7 == 0 ? QueryTriggers::Collide : QueryTriggers::Ignore;
        const GameObject* ignored = fromHunter ? hunter : nullptr;

        const auto expected =
            FirstListedExcept(physics, origin, direction, range, mask, ignored, triggers);
        const auto got = physics.RaycastExcept(origin, direction, range, mask, ignored, triggers);
        ASSERT_EQ(got.has_value(), expected.has_value()) << "ray " << i;
        if (!got) continue;
        ++hits;
        if (got->gameObject->name() == "scenery") ++scenery;
        EXPECT_EQ(got->collider.get(), expected->collider.get()) << "ray " << i;
        EXPECT_EQ(got->distance, expected->distance) << "ray " << i;
        EXPECT_EQ(got->point, expected->point) << "ray " << i;
        EXPECT_EQ(got->normal, expected->normal) << "ray " << i;
    }
    // The rays met all kinds of things, not only the ground.
    EXPECT_GT(hits, 1500);
    EXPECT_GT(scenery, 100);
}

TEST_F(RaycastExceptTest, PassesOverTheIgnoredObjectAndItsChildren) {
    // From inside the hunter, towards its own arm and on to an animal placed behind it.
    GameObject& behind = Sphere(world, "behind", {5, 1.5f, 0}, 0.5f);
    device.Frames(2);
    const auto through =
        physics.RaycastExcept({0, 1.5f, 0}, {1, 0, 0}, 10, LayerMask::All(), hunter);
    ASSERT_TRUE(through);
    EXPECT_EQ(through->gameObject.get(), &behind);
    const auto blocked =
        physics.RaycastExcept({0, 1.5f, 0}, {1, 0, 0}, 10, LayerMask::All(), nullptr);
    ASSERT_TRUE(blocked);
    EXPECT_NE(blocked->gameObject.get(), &behind);  // the hunter's own body or arm
}

TEST_F(RaycastExceptTest, NothingForAZeroDirectionOrLength) {
    EXPECT_FALSE(physics.RaycastExcept({0, 1, 0}, {0, 0, 0}, 10, LayerMask::All(), nullptr));
    EXPECT_FALSE(physics.RaycastExcept({0, 1, 0}, {1, 0, 0}, 0, LayerMask::All(), nullptr));
}

}  // namespace
}  // namespace pinehunt::testing
