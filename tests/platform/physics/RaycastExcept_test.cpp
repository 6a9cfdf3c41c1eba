// RaycastExcept gives exactly the hit RaycastAll lists first once the ignored object's
// colliders are passed over: same collider, same point, normal and distance, bit for bit,
// in a crowded scene of scenery, moving bodies, a terrain and triggers.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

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

TEST_F(RaycastExceptTest, RaysFromInsideOtherBodiesGiveTheFirstListedHit) {
    // Eyes inside someone else's body: a ray that starts in a sphere or capsule does not hit
    // it, and the query may pass such a body by without asking Bullet. Starts deep inside,
    // near the surface on either side and outside, in turned and scaled capsules too.
    struct Body {
        Vector3 a;  // the ends of the core segment (equal for a sphere)
        Vector3 b;
        float radius;
    };
    std::vector<Body> bodies;
    Random rng(23);
    for (int i = 0; i < 40; ++i) {
        const Vector3 at(rng.Range(-30.0f, 30.0f), rng.Range(0.5f, 3.0f), rng.Range(-30.0f, 30.0f));
        const float scale = rng.Range(0.5f, 2.0f);
        const float radius = rng.Range(0.3f, 0.8f);
        const float height = rng.Range(2.0f * radius, 3.0f);
        GameObject& o = world.Create("walker");
        o.setLayer(i % 2 == 0 ? Layers::Players : Layers::Animals);
        o.transform().setPosition(at);
        o.transform().setRotation(
            Math::Euler(rng.Range(-30.0f, 30.0f), rng.Range(0.0f, 360.0f), 0));
        o.transform().setLocalScale(Vector3(scale));
        o.AddComponent<CapsuleCollider>(radius, height);
        const Vector3 half =
            o.transform().rotation() * Vector3(0, (height - 2 * radius) * scale / 2, 0);
        bodies.push_back({at - half, at + half, radius * scale});
    }
    for (GameObject* animal : world.AllObjects()) {
        if (animal->name() != "animal") continue;
        const float radius = animal->GetComponent<SphereCollider>()->radius();
        const Vector3 at = animal->transform().position();
        bodies.push_back({at, at, radius});
    }
    device.Frames(2);

    int deep = 0;
    int deepAndHit = 0;
    int nearSurface = 0;
    for (int i = 0; i < 4000; ++i) {
        const Body& body =
            bodies[static_cast<size_t>(rng.Range(0, static_cast<int>(bodies.size())))];
        const Vector3 onCore = body.a + (body.b - body.a) * rng.Range(0.0f, 1.0f);
        const Vector3 out = Math::Normalize(
            Vector3(rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f)));
        const float reach =
            body.radius * (i % 4 == 0 ? rng.Range(0.85f, 1.15f) : rng.Range(0.0f, 1.3f));
        const Vector3 origin = onCore + out * reach;
        const Vector3 direction(rng.Range(-1.0f, 1.0f), rng.Range(-0.6f, 0.6f),
                                rng.Range(-1.0f, 1.0f));
        const float range = rng.Range(0.5f, 80.0f);
        const LayerMask mask =
            i % 3 == 0 ? LayerMask::All().Without(Layers::Animals) : LayerMask::All();
        const GameObject* ignored = i % 5 == 0 ? hunter : nullptr;

        const auto expected = FirstListedExcept(physics, origin, direction, range, mask, ignored,
                                                QueryTriggers::Ignore);
        const auto got =
            physics.RaycastExcept(origin, direction, range, mask, ignored, QueryTriggers::Ignore);
        ASSERT_EQ(got.has_value(), expected.has_value()) << "ray " << i;
        if (std::abs(reach - body.radius) < 0.1f) ++nearSurface;
        if (reach < body.radius - 0.1f) {
            ++deep;
            if (got) ++deepAndHit;
        }
        if (!got) continue;
        EXPECT_EQ(got->collider.get(), expected->collider.get()) << "ray " << i;
        EXPECT_EQ(got->distance, expected->distance) << "ray " << i;
        EXPECT_EQ(got->point, expected->point) << "ray " << i;
        EXPECT_EQ(got->normal, expected->normal) << "ray " << i;
    }
    // Many started deep inside a body, and most of those went on to hit something else.
    EXPECT_GT(deep, 1500);
    EXPECT_GT(deepAndHit, 750);
    EXPECT_GT(nearSurface, 500);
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
