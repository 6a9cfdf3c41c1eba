// Static colliders live in their own tree that is only queried; these tests hold the
// trigger and query answers to what they are for moving colliders. Frames(2) holds at least
// one fixed step.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"

namespace pinehunt::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class SceneryTest : public ::testing::Test {
  protected:
    SceneryTest() {
        // A trigger that rests where the scenery will appear.
        sensor = &Sphere(world, "sensor", {0, 0, 0}, 0.5f, true);
        log = &sensor->AddComponent<TriggerLog>();
        device.Frames(3);
    }
    GameObject& StaticBox(const std::string& name, Vector3 at) {
        GameObject& o = Box(world, name, at, Vector3(1));
        o.GetComponent<Collider>()->setStatic(true);
        return o;
    }

    TestDevice device;
    World& world = device.world();
    PhysicsWorld& physics = device->Service<PhysicsWorld>();
    GameObject* sensor = nullptr;
    TriggerLog* log = nullptr;
};

TEST_F(SceneryTest, SceneryAddedOnARestingTriggerIsEntered) {
    StaticBox("rock", {0.5f, 0, 0});
    device.Frames(2);
    EXPECT_THAT(log->events, ElementsAre("enter rock"));
    device.Frames(5);  // both stand still: nothing more
    EXPECT_THAT(log->events, ElementsAre("enter rock"));
}

TEST_F(SceneryTest, SceneryMovedAwayWithSyncTransformIsLeft) {
    GameObject& rock = StaticBox("rock", {0.5f, 0, 0});
    device.Frames(2);
    rock.transform().setPosition({5, 0, 0});
    device.Frames(2);
    EXPECT_THAT(log->events, ElementsAre("enter rock"));  // scenery is read only on request
    rock.GetComponent<Collider>()->SyncTransform();
    device.Frames(2);
    EXPECT_THAT(log->events, ElementsAre("enter rock", "exit rock"));
}

TEST_F(SceneryTest, SceneryRemovedUnderARestingTriggerIsLeftAndAnotherFound) {
    GameObject& rock = StaticBox("rock", {0.5f, 0, 0});
    device.Frames(2);
    rock.SetActive(false);
    EXPECT_THAT(log->events, ElementsAre("enter rock", "exit rock"));
    StaticBox("stone", {-0.5f, 0, 0});
    device.Frames(2);
    EXPECT_THAT(log->events, ElementsAre("enter rock", "exit rock", "enter stone"));
}

TEST_F(SceneryTest, AColliderMadeStaticAndMovingAgainKeepsItsQueriesAndPairs) {
    GameObject& crate = Box(world, "crate", {0.5f, 0, 0}, Vector3(1));
    device.Frames(2);
    EXPECT_THAT(log->events, ElementsAre("enter crate"));
    Collider& c = *crate.GetComponent<Collider>();
    c.setStatic(true);
    device.Frames(2);
    auto hit = physics.Raycast({0.5f, 5, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject, &crate);
    // Static now: its moves are not read any more.
    crate.transform().setPosition({8, 0, 0});
    device.Frames(2);
    EXPECT_THAT(log->events, ElementsAre("enter crate"));
    // Moving again: read at the next step.
    c.setStatic(false);
    device.Frames(2);
    EXPECT_THAT(log->events, ElementsAre("enter crate", "exit crate"));
    hit = physics.Raycast({8, 5, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject, &crate);
}

TEST_F(SceneryTest, SceneryMadeATriggerPairsWithAPlainColliderResting) {
    GameObject& walker = Sphere(world, "walker", {10, 0, 0}, 0.5f);
    auto& walkerLog = walker.AddComponent<TriggerLog>();
    GameObject& pad = StaticBox("pad", {10.5f, 0, 0});
    device.Frames(3);
    EXPECT_THAT(walkerLog.events, IsEmpty());  // two solid colliders never count
    pad.GetComponent<Collider>()->setTrigger(true);
    device.Frames(2);  // at least one fixed step
    EXPECT_THAT(walkerLog.events, ElementsAre("enter pad"));
    pad.GetComponent<Collider>()->setTrigger(false);
    device.Frames(2);
    EXPECT_THAT(walkerLog.events, ElementsAre("enter pad", "exit pad"));
}

TEST_F(SceneryTest, QueriesSeeSceneryAndMovingCollidersNearestFirst) {
    StaticBox("wall", {0, 0, 5});
    Box(world, "cart", {0, 0, 3}, Vector3(1));
    device.Frames(2);
    const auto hit = physics.Raycast({0, 0, 10}, {0, 0, -1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject->name(), "wall");
    EXPECT_THAT(Names(physics.RaycastAll({0, 0, 10}, {0, 0, -1}, 8.0f)),
                ElementsAre("wall", "cart"));
    const auto swept = physics.SphereCast({0, 0, -10}, 0.3f, {0, 0, 1});
    ASSERT_TRUE(swept);
    EXPECT_EQ(swept->gameObject->name(), "cart");  // the trigger on the way is ignored
    const auto back = physics.SphereCast({0, 0, 10}, 0.3f, {0, 0, -1});
    ASSERT_TRUE(back);
    EXPECT_EQ(back->gameObject->name(), "wall");
    EXPECT_EQ(physics.OverlapSphere({0, 0, 4}, 1.2f).size(), 2u);
    EXPECT_THAT(physics.OverlapSphere({0, 0, 40}, 1.0f), IsEmpty());
}

}  // namespace
}  // namespace pinehunt::testing
