// Pairs whose two sides stood still since the last step are taken from that step's list
// without a test: the cases where that shortcut could keep a pair it must drop, drop one it
// must keep, or tell a side again what it has already heard.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "PhysicsTestSupport.h"

namespace pinehunt::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Two sensors that rest overlapping ("low" has the smaller collider id, "high" the larger)
// and a third collider made between them, so its pairs' keys fall on both sides of the
// resting pair's key.
class RestingPairTest : public ::testing::Test {
  protected:
    RestingPairTest() {
        low = &Sphere(world, "low", {0, 0, 0}, 1.0f, true);
        third = &Sphere(world, "third", {10, 0, 0}, 0.5f);
        high = &Sphere(world, "high", {1, 0, 0}, 1.0f, true);
        lowLog = &low->AddComponent<TriggerLog>();
        thirdLog = &third->AddComponent<TriggerLog>();
        highLog = &high->AddComponent<TriggerLog>();
    }

    void Steps(int count) {
        for (int i = 0; i < count; ++i)
            physics.OnFixedStep();
    }

    TestDevice device;
    World& world = device.world();
    PhysicsWorld& physics = device->Service<PhysicsWorld>();
    GameObject* low = nullptr;
    GameObject* third = nullptr;
    GameObject* high = nullptr;
    TriggerLog* lowLog = nullptr;
    TriggerLog* thirdLog = nullptr;
    TriggerLog* highLog = nullptr;
};

TEST_F(RestingPairTest, TheRestingPairHearsNothingWhileAThirdColliderPassesThrough) {
    struct Case {
        const char* name;
        bool staticThird;  // a static volume that is moved (the scenery changes every step)
        bool lowLeaves;    // which side of the resting pair finally walks away
    };
    for (const Case& c :
         {Case{"walker, high leaves", false, false}, Case{"walker, low leaves", false, true},
          Case{"moved volume, high leaves", true, false},
          Case{"moved volume, low leaves", true, true}}) {
        SCOPED_TRACE(c.name);
        lowLog->events.clear();
        highLog->events.clear();
        thirdLog->events.clear();
        Collider& thirdCollider = *third->GetComponent<Collider>();
        thirdCollider.setStatic(c.staticThird);
        thirdCollider.setTrigger(c.staticThird);
        low->transform().setPosition({0, 0, 0});
        high->transform().setPosition({1, 0, 0});
        third->transform().setPosition({10, 0, 0});
        thirdCollider.SyncTransform();
        Steps(3);
        ASSERT_THAT(lowLog->events, ElementsAre("enter high"));
        ASSERT_THAT(highLog->events, ElementsAre("enter low"));

        for (float x = 10; x >= -10; x -= 0.25f) {
            third->transform().setPosition({x, 0, 0});
            if (c.staticThird) thirdCollider.SyncTransform();
            Steps(1);
        }
        EXPECT_THAT(lowLog->events, ElementsAre("enter high", "enter third", "exit third"));
        EXPECT_THAT(highLog->events, ElementsAre("enter low", "enter third", "exit third"));
        EXPECT_THAT(thirdLog->events,
                    ElementsAre("enter high", "enter low", "exit high", "exit low"));
        EXPECT_EQ(physics.overlapCount(), 1u);

        // Either side's move ends the pair, whichever of the two keys' sides it is.
        (c.lowLeaves ? low : high)->transform().setPosition({0, 0, 30});
        Steps(1);
        EXPECT_THAT(lowLog->events,
                    ElementsAre("enter high", "enter third", "exit third", "exit high"));
        EXPECT_THAT(highLog->events,
                    ElementsAre("enter low", "enter third", "exit third", "exit low"));
        EXPECT_EQ(physics.overlapCount(), 0u);
    }
}

// A side teleported away and back: if the world saw the trip it tests the pair again and
// finds it as it was; if a step came between, the pair ended and begins again.
TEST_F(RestingPairTest, ASideTeleportedBackToItsPlace) {
    struct Case {
        const char* name;
        bool synced;    // the collider was synced at the far place
        bool stepAway;  // a fixed step ran while it was there
        bool lowMoves;
    };
    Steps(3);
    ASSERT_EQ(physics.overlapCount(), 1u);
    for (const Case& c :
         {Case{"unsynced", false, false, false}, Case{"synced, high", true, false, false},
          Case{"synced, low", true, false, true}, Case{"a step away, high", true, true, false},
          Case{"a step away, low", true, true, true}}) {
        SCOPED_TRACE(c.name);
        lowLog->events.clear();
        highLog->events.clear();
        GameObject& mover = c.lowMoves ? *low : *high;
        const Vector3 home = mover.transform().position();
        mover.transform().setPosition({0, 0, 30});
        if (c.synced) mover.GetComponent<Collider>()->SyncTransform();
        if (c.stepAway) Steps(1);
        mover.transform().setPosition(home);
        if (c.synced) mover.GetComponent<Collider>()->SyncTransform();
        Steps(2);
        if (c.stepAway) {
            EXPECT_THAT(lowLog->events, ElementsAre("exit high", "enter high"));
            EXPECT_THAT(highLog->events, ElementsAre("exit low", "enter low"));
        } else {
            EXPECT_THAT(lowLog->events, IsEmpty());
            EXPECT_THAT(highLog->events, IsEmpty());
        }
        EXPECT_EQ(physics.overlapCount(), 1u);
    }
}

// Records what its object hears into a list that outlives the object.
class KeptLog : public Component {
  public:
    void OnTriggerEnter(Collider& other) override {
        events->push_back("enter " + other.gameObject().name());
    }
    void OnTriggerExit(Collider& other) override {
        events->push_back("exit " + other.gameObject().name());
    }
    std::vector<std::string>* events = nullptr;
};

// What a handler does to the other side of a resting pair.
enum class Act { Disable, DisableAndEnable, Deactivate, Destroy };

// On the third collider's enter, acts on `target` (once).
class ActsOnEnter : public Component {
  public:
    void OnTriggerEnter(Collider& other) override {
        if (other.gameObject().name() != "third" || target == nullptr) return;
        GameObject& t = *std::exchange(target, nullptr);
        Collider& collider = *t.GetComponent<Collider>();
        switch (act) {
            case Act::Disable:
                collider.setEnabled(false);
                break;
            case Act::DisableAndEnable:
                collider.setEnabled(false);
                collider.setEnabled(true);
                break;
            case Act::Deactivate:
                t.SetActive(false);
                break;
            case Act::Destroy:
                Destroy(t);
                break;
        }
    }
    GameObject* target = nullptr;
    Act act = Act::Disable;
};

// The third collider's enter makes "low" take away the resting pair's other side: the
// resting pair must not outlive what the handler did, nor stay away once "high" is back.
TEST(RestingPairHandlers, AHandlerThatTakesAwayASideOfTheRestingPair) {
    struct Case {
        const char* name;
        Act act;
        bool highBack;  // "high" is in the world again at once
    };
    for (const Case& c :
         {Case{"disable", Act::Disable, false},
          Case{"disable and enable", Act::DisableAndEnable, true},
          Case{"deactivate", Act::Deactivate, false}, Case{"destroy", Act::Destroy, false}}) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lowHeard;
        std::vector<std::string> highHeard;
        TestDevice device;
        World& world = device.world();
        PhysicsWorld& physics = device->Service<PhysicsWorld>();
        GameObject& low = Sphere(world, "low", {0, 0, 0}, 1.0f, true);
        GameObject& third = Sphere(world, "third", {10, 0, 0}, 0.5f);
        GameObject& high = Sphere(world, "high", {1, 0, 0}, 1.0f, true);
        low.AddComponent<KeptLog>().events = &lowHeard;
        high.AddComponent<KeptLog>().events = &highHeard;
        auto& acts = low.AddComponent<ActsOnEnter>();
        device.Advance(0.1);
        ASSERT_THAT(lowHeard, ElementsAre("enter high"));

        acts.target = &high;
        acts.act = c.act;
        // Into "low" only: it reaches to -1, "high" only to 0.
        third.transform().setPosition({-1.4f, 0, 0});
        device.Advance(0.1);
        // More steps at rest, for a pair that should be gone to come back.
        device.Advance(0.3);
        // Destruction waits for the frame's end; the exits come then, in the same order.
        if (c.highBack) {
            EXPECT_THAT(lowHeard,
                        ElementsAre("enter high", "enter third", "exit high", "enter high"));
            EXPECT_THAT(highHeard, ElementsAre("enter low", "exit low", "enter low"));
            EXPECT_EQ(physics.overlapCount(), 2u);
        } else {
            EXPECT_THAT(lowHeard, ElementsAre("enter high", "enter third", "exit high"));
            EXPECT_THAT(highHeard, ElementsAre("enter low", "exit low"));
            EXPECT_EQ(physics.overlapCount(), 1u);
        }
    }
}

}  // namespace
}  // namespace pinehunt::testing
