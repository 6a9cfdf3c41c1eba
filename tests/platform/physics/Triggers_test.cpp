#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"

namespace pinehunt::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A trigger volume and a walker that the tests move through it.
class TriggersTest : public ::testing::Test {
  protected:
    TriggersTest() {
        volume = &Box(world, "volume", {0, 0, 0}, Vector3(4), Layers::Volumes);
        volume->GetComponent<Collider>()->setTrigger(true);
        volume->GetComponent<Collider>()->setStatic(true);
        volumeLog = &volume->AddComponent<TriggerLog>();
        walker = &Sphere(world, "walker", {-10, 0, 0}, 0.5f);
        walkerLog = &walker->AddComponent<TriggerLog>();
    }

    // Walks the walker along x from `from` to `to` at 6 units per second.
    void Walk(float from, float to) {
        const float step = (to > from ? 1.0f : -1.0f) * 0.1f;
        for (float x = from; (step > 0) ? x <= to : x >= to; x += step) {
            walker->transform().setPosition({x, 0, 0});
            device.Frame();
        }
    }

    TestDevice device;
    World& world = device.world();
    PhysicsWorld& physics = device->Service<PhysicsWorld>();
    GameObject* volume = nullptr;
    GameObject* walker = nullptr;
    TriggerLog* volumeLog = nullptr;
    TriggerLog* walkerLog = nullptr;
};

TEST_F(TriggersTest, EnteringStayingAndLeavingGiveOneEnterAndOneExitToBothObjects) {
    Walk(-10, 0);
    EXPECT_THAT(volumeLog->events, ElementsAre("enter walker"));
    EXPECT_THAT(walkerLog->events, ElementsAre("enter volume"));
    EXPECT_EQ(physics.overlapCount(), 1u);

    device.Advance(2);  // staying adds nothing
    EXPECT_THAT(volumeLog->events, ElementsAre("enter walker"));

    Walk(0, 10);
    EXPECT_THAT(volumeLog->events, ElementsAre("enter walker", "exit walker"));
    EXPECT_THAT(walkerLog->events, ElementsAre("enter volume", "exit volume"));
    EXPECT_EQ(physics.overlapCount(), 0u);

    // And back again: a second pair of events.
    Walk(10, -10);
    EXPECT_THAT(walkerLog->events,
                ElementsAre("enter volume", "exit volume", "enter volume", "exit volume"));
}

// Moves its own object out of the volume when it enters (a handler that teleports).
class JumpsOutOnEnter : public Component {
  public:
    void OnTriggerEnter(Collider&) override { transform().setPosition({-10, 0, 0}); }
};

TEST_F(TriggersTest, APairAtRestKeepsItsStateAndAnyMoveIsSeenAtTheNextStep) {
    walker->transform().setPosition({0, 0, 0});
    device.Advance(1);  // many steps at rest inside: one enter, no repeats
    EXPECT_THAT(walkerLog->events, ElementsAre("enter volume"));
    // A teleport out between steps, with nothing else moving, still ends the pair.
    walker->transform().setPosition({-10, 0, 0});
    device.Advance(0.05);
    EXPECT_THAT(walkerLog->events, ElementsAre("enter volume", "exit volume"));
    // A move made by a handler during the step counts for the next one.
    walker->AddComponent<JumpsOutOnEnter>();
    walker->transform().setPosition({0, 0, 0});
    device.Advance(0.1);
    EXPECT_THAT(walkerLog->events,
                ElementsAre("enter volume", "exit volume", "enter volume", "exit volume"));
    EXPECT_EQ(physics.overlapCount(), 0u);
}

TEST_F(TriggersTest, TheEnterComesAtTheFixedStepAfterTheMove) {
    walker->transform().setPosition({0, 0, 0});
    EXPECT_THAT(walkerLog->events, IsEmpty());
    device.Advance(0.05);
    EXPECT_THAT(walkerLog->events, ElementsAre("enter volume"));
}

TEST_F(TriggersTest, ADisabledColliderLeavesAtOnceAndReentersWhenEnabled) {
    Walk(-10, 0);
    Collider& walkerCollider = *walker->GetComponent<Collider>();
    walkerCollider.setEnabled(false);
    EXPECT_THAT(volumeLog->events, ElementsAre("enter walker", "exit walker"));
    EXPECT_THAT(walkerLog->events, ElementsAre("enter volume", "exit volume"));
    device.Advance(0.5);
    EXPECT_THAT(volumeLog->events, ElementsAre("enter walker", "exit walker"));

    walkerCollider.setEnabled(true);
    device.Advance(0.05);
    EXPECT_THAT(volumeLog->events, ElementsAre("enter walker", "exit walker", "enter walker"));

    // Disabling the volume itself ends the overlap too.
    volume->GetComponent<Collider>()->setEnabled(false);
    EXPECT_THAT(walkerLog->events,
                ElementsAre("enter volume", "exit volume", "enter volume", "exit volume"));
}

TEST_F(TriggersTest, ADeactivatedObjectLeaves) {
    Walk(-10, 0);
    walker->SetActive(false);
    EXPECT_THAT(volumeLog->events, ElementsAre("enter walker", "exit walker"));
}

TEST_F(TriggersTest, ADestroyedObjectLeavesAndTheOtherSideCanStillReadIt) {
    struct ReadsTheLeaver : Component {
        void OnTriggerExit(Collider& other) override { lastTag = other.gameObject().tag(); }
        std::string lastTag;
    };
    auto& reader = volume->AddComponent<ReadsTheLeaver>();
    walker->setTag("Player");
    Walk(-10, 0);
    Destroy(*walker);
    EXPECT_THAT(volumeLog->events, ElementsAre("enter walker"))
        << "destruction waits for the frame's end";
    device.Frame();
    EXPECT_THAT(volumeLog->events, ElementsAre("enter walker", "exit walker"));
    EXPECT_EQ(reader.lastTag, "Player");
    EXPECT_EQ(physics.overlapCount(), 0u);
    device.Advance(0.5);
    EXPECT_THAT(volumeLog->events, ElementsAre("enter walker", "exit walker"));
}

TEST_F(TriggersTest, IgnoredPairsNeverOverlapAndIgnoringEndsAnOverlap) {
    Collider& a = *walker->GetComponent<Collider>();
    Collider& b = *volume->GetComponent<Collider>();
    physics.IgnoreCollision(a, b);
    EXPECT_TRUE(physics.IsIgnoringCollision(b, a));
    Walk(-10, 0);
    EXPECT_THAT(volumeLog->events, IsEmpty());

    physics.IgnoreCollision(a, b, false);
    device.Advance(0.05);
    EXPECT_THAT(volumeLog->events, ElementsAre("enter walker"));

    physics.IgnoreCollision(a, b);
    device.Advance(0.05);
    EXPECT_THAT(volumeLog->events, ElementsAre("enter walker", "exit walker"));

    // The setting survives disabling and enabling either collider.
    a.setEnabled(false);
    a.setEnabled(true);
    device.Advance(0.1);
    EXPECT_THAT(volumeLog->events, ElementsAre("enter walker", "exit walker"));
}

TEST_F(TriggersTest, PairsThatNeverTrigger) {
    // Two static colliders: a tree inside a region.
    GameObject& tree = Box(world, "tree", {0, 0, 0}, Vector3(1));
    tree.GetComponent<Collider>()->setStatic(true);
    auto& treeLog = tree.AddComponent<TriggerLog>();
    // Two solid colliders: no trigger between them.
    GameObject& rock = Box(world, "rock", {-10, 0, 0}, Vector3(1));
    auto& rockLog = rock.AddComponent<TriggerLog>();
    // A trigger under the walker's own root.
    GameObject& sensor = Sphere(world, "sensor", {0, 0, 0}, 2, true);
    sensor.transform().SetParent(&walker->transform(), false);
    auto& sensorLog = sensor.AddComponent<TriggerLog>();

    device.Advance(0.5);
    EXPECT_THAT(treeLog.events, IsEmpty());
    EXPECT_THAT(volumeLog->events, IsEmpty());
    // Rock and walker are both solid; the walker's own sensor and the rock are a pair.
    EXPECT_THAT(rockLog.events, ElementsAre("enter sensor"));
    EXPECT_THAT(sensorLog.events, ElementsAre("enter rock"));
    EXPECT_THAT(walkerLog->events, IsEmpty());
}

TEST_F(TriggersTest, OnlyActiveAndEnabledComponentsHearEvents) {
    auto& quiet = walker->AddComponent<TriggerLog>();
    quiet.setEnabled(false);
    Walk(-10, 0);
    EXPECT_THAT(walkerLog->events, ElementsAre("enter volume"));
    EXPECT_THAT(quiet.events, IsEmpty());
}

TEST_F(TriggersTest, AHandlerThatDisablesTheOtherColliderEndsThePairCleanly) {
    struct DisablesOther : Component {
        void OnTriggerEnter(Collider& other) override { other.setEnabled(false); }
    };
    volume->AddComponent<DisablesOther>();
    Walk(-10, 0);
    // The volume heard the enter and made the walker leave; the walker heard the exit at
    // once but never the enter that would now be stale.
    EXPECT_THAT(volumeLog->events, ElementsAre("enter walker", "exit walker"));
    EXPECT_THAT(walkerLog->events, IsEmpty());
    EXPECT_EQ(physics.overlapCount(), 0u);
}

TEST_F(TriggersTest, AThrowingHandlerIsLoggedAndTheOthersStillHear) {
    struct Throws : Component {
        void OnTriggerEnter(Collider&) override { throw std::runtime_error("boom"); }
    };
    volume->AddComponent<Throws>();
    Walk(-10, 0);
    EXPECT_THAT(volumeLog->events, ElementsAre("enter walker"));
    EXPECT_THAT(walkerLog->events, ElementsAre("enter volume"));
    EXPECT_TRUE(device->log().Contains("boom", LogLevel::Error));
}

TEST_F(TriggersTest, SeveralWalkersAreTrackedApart) {
    GameObject& second = Sphere(world, "second", {0, 0, 10}, 0.5f);
    Walk(-10, 0);
    second.transform().setPosition({1, 0, 0});
    device.Advance(0.05);
    walker->transform().setPosition({-10, 0, 0});
    device.Advance(0.05);
    EXPECT_THAT(volumeLog->events, ElementsAre("enter walker", "enter second", "exit walker"));
}

TEST(Kinematic, IsAFlagOfTheCollider) {
    TestDevice device;
    GameObject& bait = Sphere(device.world(), "bait", {0, 0, 0}, 1, true);
    GameObject& other = Sphere(device.world(), "other", {10, 0, 0}, 1, true);
    Collider& c = *bait.GetComponent<Collider>();
    EXPECT_FALSE(c.isKinematic());
    c.setKinematic(true);
    EXPECT_TRUE(c.isKinematic());
    EXPECT_FALSE(other.GetComponent<Collider>()->isKinematic()) << "the flag is per collider";
    // Only a flag: the collider is found by queries either way.
    auto overlapping = [&] {
        return device->Service<PhysicsWorld>()
            .OverlapSphere({0, 0, 0}, 0.5f, LayerMask::All(), QueryTriggers::Collide)
            .size();
    };
    EXPECT_EQ(overlapping(), 1u);
    c.setKinematic(false);
    EXPECT_FALSE(c.isKinematic());
    EXPECT_EQ(overlapping(), 1u);
}

}  // namespace
}  // namespace pinehunt::testing
