// The pose sync visits only the colliders whose transform changed; every way a pose can
// change must still reach the world at the next fixed step. And the pruned ray walk reads
// the scenery from a flat copy made at the tree's rebuild, so scenery changed since then
// must still be seen at once. Frames(2) holds at least one fixed step.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "PhysicsTestSupport.h"

namespace pinehunt::testing {
namespace {

const Vector3 kOld{0, 0, 0};
const Vector3 kNew{10, 0, 0};

// What the pruned walk sees straight below a point high above the ground.
std::string HitBelow(PhysicsWorld& physics, Vector3 at) {
    auto hit =
        physics.RaycastExcept(at + Vector3(0, 50, 0), {0, -1, 0}, 100, LayerMask::All(), nullptr);
    return hit ? hit->gameObject->name() : "nothing";
}

struct Move {
    const char* name;
    // Puts the collider's object (under `parent`, itself under `top`) from kOld to kNew.
    std::function<void(GameObject& body, GameObject& parent, GameObject& top)> run;
};

class PoseSyncTest : public ::testing::TestWithParam<Move> {};

TEST_P(PoseSyncTest, AMovedColliderIsWhereItsObjectIsAfterTheNextStep) {
    TestDevice device;
    World& world = device.world();
    PhysicsWorld& physics = device->Service<PhysicsWorld>();
    GameObject& top = world.Create("top");
    GameObject& parent = world.Create("parent");
    parent.transform().SetParent(&top.transform(), false);
    GameObject& body = Sphere(world, "body", kOld, 0.5f);
    body.transform().SetParent(&parent.transform(), true);
    device.Frames(2);
    ASSERT_EQ(HitBelow(physics, kOld), "body");

    GetParam().run(body, parent, top);
    device.Frames(2);
    EXPECT_EQ(HitBelow(physics, kNew), "body");
    EXPECT_EQ(HitBelow(physics, kOld), "nothing");
    // And it keeps following the next move.
    body.transform().setPosition(kOld);
    device.Frames(2);
    EXPECT_EQ(HitBelow(physics, kOld), "body");
}

INSTANTIATE_TEST_SUITE_P(
    EveryWayAPoseChanges, PoseSyncTest,
    ::testing::Values(Move{"Own", [](GameObject& b, GameObject&,
                                     GameObject&) { b.transform().setPosition(kNew); }},
                      Move{"Parent", [](GameObject&, GameObject& p,
                                        GameObject&) { p.transform().setPosition(kNew); }},
                      // The body's pose is stale after the first move and nobody reads it: the
                      // second move above it does not mark it again.
                      Move{"TopTwiceUnread",
                           [](GameObject&, GameObject&, GameObject& t) {
                               t.transform().setPosition(kNew * 0.5f);
                               t.transform().setPosition(kNew);
                           }},
                      // Someone reads the pose between two moves: the second marks it stale again.
                      Move{"ReadBetweenMoves",
                           [](GameObject& b, GameObject& p, GameObject&) {
                               p.transform().setPosition(kNew * 0.5f);
                               EXPECT_EQ(b.transform().position(), kNew * 0.5f);
                               p.transform().setPosition(kNew);
                           }},
                      Move{"Reparented",
                           [](GameObject& b, GameObject&, GameObject&) {
                               GameObject& other = b.world().Create("other");
                               other.transform().setPosition(kNew);
                               b.transform().SetParent(&other.transform(), false);
                               b.transform().setLocalPosition(Vector3(0));
                           }},
                      // Moved while static (not watched), then made a moving collider again.
                      Move{"MovedWhileStatic",
                           [](GameObject& b, GameObject&, GameObject&) {
                               b.GetComponent<Collider>()->setStatic(true);
                               b.transform().setPosition(kNew);
                               b.GetComponent<Collider>()->setStatic(false);
                           }},
                      Move{"DisabledMovedEnabled",
                           [](GameObject& b, GameObject&, GameObject&) {
                               b.SetActive(false);
                               b.transform().setPosition(kNew);
                               b.SetActive(true);
                           }}),
    [](const ::testing::TestParamInfo<Move>& info) { return std::string(info.param.name); });

TEST(PoseSync, AColliderGoneBeforeItsSyncIsDroppedFromTheQueue) {
    TestDevice device;
    World& world = device.world();
    PhysicsWorld& physics = device->Service<PhysicsWorld>();
    GameObject& gone = Sphere(world, "gone", kOld, 0.5f);
    GameObject& disabled = Sphere(world, "disabled", kNew, 0.5f);
    device.Frames(2);
    gone.transform().setPosition(kOld + Vector3(1, 0, 0));      // queued
    disabled.transform().setPosition(kNew + Vector3(1, 0, 0));  // queued
    disabled.GetComponent<Collider>()->setEnabled(false);       // out of the world
    world.Destroy(gone);
    device.Frames(2);
    EXPECT_EQ(physics.colliderCount(), 0u);  // the destroyed one went at the frame's end
    EXPECT_EQ(HitBelow(physics, kOld + Vector3(1, 0, 0)), "nothing");
    EXPECT_EQ(HitBelow(physics, kNew + Vector3(1, 0, 0)), "nothing");
}

TEST(PoseSync, TheRayWalkSeesSceneryChangedSinceTheTreeWasBuilt) {
    TestDevice device;
    World& world = device.world();
    PhysicsWorld& physics = device->Service<PhysicsWorld>();
    GameObject& rock = Box(world, "rock", kOld, Vector3(1));
    rock.GetComponent<Collider>()->setStatic(true);
    device.Frames(2);  // the tree built and copied
    ASSERT_EQ(HitBelow(physics, kOld), "rock");

    GameObject& stone = Box(world, "stone", kNew, Vector3(1));
    stone.GetComponent<Collider>()->setStatic(true);
    EXPECT_EQ(HitBelow(physics, kNew), "stone");  // added, no step yet

    rock.transform().setPosition(kOld + Vector3(0, 0, 5));
    rock.GetComponent<Collider>()->SyncTransform();
    EXPECT_EQ(HitBelow(physics, kOld), "nothing");
    EXPECT_EQ(HitBelow(physics, kOld + Vector3(0, 0, 5)), "rock");

    stone.SetActive(false);
    EXPECT_EQ(HitBelow(physics, kNew), "nothing");
    device.Frames(2);  // rebuilt and copied again
    EXPECT_EQ(HitBelow(physics, kNew), "nothing");
    EXPECT_EQ(HitBelow(physics, kOld + Vector3(0, 0, 5)), "rock");
}

}  // namespace
}  // namespace pinehunt::testing
