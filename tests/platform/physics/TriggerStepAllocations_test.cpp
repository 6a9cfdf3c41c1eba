// The trigger step of a steady scene allocates nothing: its pair and event lists keep their
// storage from step to step. Allocations are counted by replacing the global allocation
// functions of this test program.

#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestSupport.h"
#include "support/AllocationCounter.h"

namespace pinehunt::testing {
namespace {

// Counts the trigger events its object hears, without allocating.
class TriggerCount : public Component {
  public:
    void OnTriggerEnter(Collider&) override { ++enters; }
    void OnTriggerExit(Collider&) override { ++exits; }
    int enters = 0;
    int exits = 0;
};

class TriggerStepAllocationsTest : public ::testing::Test {
  protected:
    TriggerStepAllocationsTest() {
        // Scenery: a row of static boxes and two static trigger volumes on the walkers' way.
        for (int i = 0; i < 60; ++i) {
            GameObject& tree =
                Box(world, "tree", {static_cast<float>(i) - 30, 0, 3}, Vector3(0.8f));
            tree.GetComponent<Collider>()->setStatic(true);
        }
        for (float x : {-10.0f, 10.0f}) {
            GameObject& volume = Box(world, "volume", {x, 0, 0}, Vector3(6), Layers::Volumes);
            volume.GetComponent<Collider>()->setTrigger(true);
            volume.GetComponent<Collider>()->setStatic(true);
            counts = &volume.AddComponent<TriggerCount>();
        }
        // Walkers: plain spheres, and trigger spheres that also brush the scenery.
        for (int i = 0; i < 12; ++i)
            walkers.push_back(&Sphere(world, "walker", {0, 0, 0}, 0.5f, i % 3 == 0));
    }

    // Puts every walker where it stands at step `t` of a 240-step round trip along x.
    void Place(int t) {
        for (size_t i = 0; i < walkers.size(); ++i) {
            const float phase = static_cast<float>(t + static_cast<int>(i) * 17) / 240.0f;
            const float x = 20.0f * std::sin(phase * 6.2831853f);
            walkers[i]->transform().setPosition({x, 0, static_cast<float>(i % 4) * 0.9f});
        }
    }

    TestDevice device;
    World& world = device.world();
    PhysicsWorld& physics = device->Service<PhysicsWorld>();
    std::vector<GameObject*> walkers;
    TriggerCount* counts = nullptr;
};

TEST_F(TriggerStepAllocationsTest, ASteadyStepAllocatesNothing) {
    device.Frame();  // colliders enter the world
    // One round trip to let every list reach the size it needs.
    for (int t = 0; t < 240; ++t) {
        Place(t);
        physics.OnFixedStep();
    }
    const int entersBefore = counts->enters;
    long allocations = 0;
    for (int t = 240; t < 480; ++t) {
        Place(t);  // moving objects may allocate; only the step is counted
        allocations += CountAllocations([&] { physics.OnFixedStep(); });
    }
    EXPECT_EQ(allocations, 0);
    // The counted steps did real work: walkers went in and out of the volumes.
    EXPECT_GT(counts->enters, entersBefore);
    EXPECT_GT(counts->exits, 0);
}

TEST_F(TriggerStepAllocationsTest, TheCounterSeesAnAllocation) {
    int* p = nullptr;
    EXPECT_EQ(CountAllocations([&] { p = new int(3); }), 1);
    delete p;
}

}  // namespace
}  // namespace pinehunt::testing
