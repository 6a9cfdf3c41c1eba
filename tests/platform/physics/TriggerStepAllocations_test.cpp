// The trigger step of a steady scene allocates nothing: its pair and event lists keep their
// storage from step to step. Allocations are counted by replacing the global allocation
// functions of this test program.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "PhysicsTestSupport.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
void Counted() {
    if (g_counting.load(std::memory_order_relaxed))
        g_allocations.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer owns the allocation functions; it reports every allocation to a hook.
// (Declared here: the sanitizer's interface headers are not installed with the compiler.)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));
namespace {
void OnMalloc(const volatile void*, size_t) {
    Counted();
}
void OnFree(const volatile void*) {}
const int g_hooked = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
}  // namespace
#else
void* operator new(std::size_t size) {
    Counted();
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return ::operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
#endif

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
        g_allocations = 0;
        g_counting = true;
        physics.OnFixedStep();
        g_counting = false;
        allocations += g_allocations.load();
    }
    EXPECT_EQ(allocations, 0);
    // The counted steps did real work: walkers went in and out of the volumes.
    EXPECT_GT(counts->enters, entersBefore);
    EXPECT_GT(counts->exits, 0);
}

TEST_F(TriggerStepAllocationsTest, TheCounterSeesAnAllocation) {
    g_allocations = 0;
    g_counting = true;
    auto* p = new int(3);
    g_counting = false;
    delete p;
    EXPECT_EQ(g_allocations.load(), 1);
}

}  // namespace
}  // namespace pinehunt::testing
