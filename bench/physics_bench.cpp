// Collision-world costs against the forest: rays per second, and the fixed step (pose
// sync, trigger pairs, events) with 200 moving colliders.

#include <benchmark/benchmark.h>

#include <vector>

#include "content/ForestMap.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace pinehunt {
namespace {

struct Forest {
    Forest() : scope(device) { ForestMap::Shared().BuildScenery(device.world()); }
    static DeviceConfig Config() {
        DeviceConfig c;
        c.echoLevel = LogLevel::Off;
        return c;
    }
    Device device{Config()};
    DeviceScope scope;
    PhysicsWorld& physics = device.Service<PhysicsWorld>();
};

// Rays at eye height across the forest, as bots and hunters cast them.
struct Ray {
    Vector3 origin;
    Vector3 direction;
};
std::vector<Ray> SightRays(const ForestMap& map, int count) {
    Random rng(7);
    std::vector<Ray> rays;
    for (int i = 0; i < count; ++i) {
        const float x = rng.Range(-180.0f, 180.0f);
        const float z = rng.Range(-180.0f, 180.0f);
        const float yaw = rng.Range(0.0f, 360.0f) * Math::kDeg2Rad;
        rays.push_back(
            {map.OnGround(x, z) + Vector3(0, 1.6f, 0), {std::sin(yaw), -0.02f, std::cos(yaw)}});
    }
    return rays;
}

const LayerMask kSight = LayerMask::Of({0, 10, 11, 13, 20, 22});

void BM_RaycastForest(benchmark::State& state) {
    Forest forest;
    const auto rays = SightRays(ForestMap::Shared(), 4096);
    const float length = static_cast<float>(state.range(0));
    size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        const Ray& r = rays[i++ % rays.size()];
        auto hit = forest.physics.Raycast(r.origin, r.direction, length, kSight);
        hits += hit ? 1 : 0;
        benchmark::DoNotOptimize(hit);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hit_share"] =
        static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaycastForest)->Arg(30)->Arg(100)->Arg(400);

// The same rays as the pruned walk casts them for a hunter's aim and a bot's sight (no
// object passed over here, so the walk alone is measured).
void BM_RaycastExceptForest(benchmark::State& state) {
    Forest forest;
    const auto rays = SightRays(ForestMap::Shared(), 4096);
    const float length = static_cast<float>(state.range(0));
    size_t i = 0;
    for (auto _ : state) {
        const Ray& r = rays[i++ % rays.size()];
        auto hit = forest.physics.RaycastExcept(r.origin, r.direction, length, kSight, nullptr);
        benchmark::DoNotOptimize(hit);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RaycastExceptForest)->Arg(30)->Arg(100)->Arg(400);

void BM_RaycastAllForest(benchmark::State& state) {
    Forest forest;
    const auto rays = SightRays(ForestMap::Shared(), 4096);
    size_t i = 0;
    for (auto _ : state) {
        const Ray& r = rays[i++ % rays.size()];
        benchmark::DoNotOptimize(forest.physics.RaycastAll(r.origin, r.direction, 100, kSight));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RaycastAllForest);

void BM_GroundRay(benchmark::State& state) {
    Forest forest;
    Random rng(3);
    std::vector<Vector3> points;
    for (int k = 0; k < 4096; ++k)
        points.push_back({rng.Range(-190.0f, 190.0f), 50, rng.Range(-190.0f, 190.0f)});
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(forest.physics.Raycast(points[i++ % points.size()], {0, -1, 0}));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GroundRay);

void BM_SphereCastCamera(benchmark::State& state) {
    Forest forest;
    const auto rays = SightRays(ForestMap::Shared(), 4096);
    size_t i = 0;
    for (auto _ : state) {
        const Ray& r = rays[i++ % rays.size()];
        benchmark::DoNotOptimize(forest.physics.SphereCast(r.origin, 0.3f, -r.direction, 4.0f));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SphereCastCamera);

// A walker's solid capsule standing at `at`, with a trigger sensor around it if asked.
GameObject& AddWalker(Forest& forest, Vector3 at, bool sensor) {
    GameObject& o = forest.device.world().Create("mover");
    o.transform().setPosition(at);
    o.AddComponent<CapsuleCollider>(0.4f, 1.8f);
    if (sensor) o.AddComponent<SphereCollider>(3.0f).setTrigger(true);
    return o;
}

// One fixed step of the forest with 200 colliders walking circles through it: hunters,
// creatures and bots (solid capsules), a quarter of them carrying a trigger sensor, among
// the map's region, zone and house volumes.
void BM_TriggerStep200Moving(benchmark::State& state) {
    Forest forest;
    const ForestMap& map = ForestMap::Shared();
    struct Mover {
        GameObject* object;
        Vector3 centre;
        float radius;
        float phase;
    };
    std::vector<Mover> movers;
    Random rng(11);
    for (int i = 0; i < 200; ++i) {
        const Vector3 c = map.OnGround(rng.Range(-170.0f, 170.0f), rng.Range(-170.0f, 170.0f));
        GameObject& o = AddWalker(forest, c, i % 4 == 0);
        movers.push_back({&o, c, rng.Range(5.0f, 40.0f), rng.Range(0.0f, 6.28f)});
    }
    float t = 0;
    for (auto _ : state) {
        t += 0.02f;
        for (Mover& m : movers) {
            const float a = m.phase + t * 4.0f / m.radius;
            const float x = m.centre.x + std::cos(a) * m.radius;
            const float z = m.centre.z + std::sin(a) * m.radius;
            m.object->transform().setPosition(map.OnGround(x, z) + Vector3(0, 0.9f, 0));
        }
        forest.physics.OnFixedStep();
    }
    state.counters["overlaps"] = static_cast<double>(forest.physics.overlapCount());
    state.counters["colliders"] = static_cast<double>(forest.physics.colliderCount());
}
BENCHMARK(BM_TriggerStep200Moving)->Unit(benchmark::kMicrosecond);

// The same 200 colliders, of which only every `range(0)`-th walks in a step (the rest stand,
// as resting creatures and waiting pickups do): what a collider that stands still costs.
void BM_TriggerStep200FewMoving(benchmark::State& state) {
    Forest forest;
    const ForestMap& map = ForestMap::Shared();
    std::vector<GameObject*> movers;
    std::vector<Vector3> centres;
    Random rng(11);
    for (int i = 0; i < 200; ++i) {
        const Vector3 c = map.OnGround(rng.Range(-170.0f, 170.0f), rng.Range(-170.0f, 170.0f));
        GameObject& o = AddWalker(forest, c, i % 4 == 0);
        movers.push_back(&o);
        centres.push_back(c);
    }
    const size_t every = static_cast<size_t>(state.range(0));
    float t = 0;
    for (auto _ : state) {
        t += 0.02f;
        for (size_t i = 0; i < movers.size(); i += every) {
            const float x = centres[i].x + std::cos(t) * 10.0f;
            const float z = centres[i].z + std::sin(t) * 10.0f;
            movers[i]->transform().setPosition(map.OnGround(x, z) + Vector3(0, 0.9f, 0));
        }
        forest.physics.OnFixedStep();
    }
    state.counters["overlaps"] = static_cast<double>(forest.physics.overlapCount());
}
BENCHMARK(BM_TriggerStep200FewMoving)->Arg(1)->Arg(4)->Arg(20)->Unit(benchmark::kMicrosecond);

// What one phone's scenery costs at the start of a match: the forest's objects and
// colliders made, and the first fixed step, which builds the scenery tree (the device is
// dropped again inside the timing).
void BM_ForestSceneryBuild(benchmark::State& state) {
    for (auto _ : state) {
        Forest forest;
        forest.physics.OnFixedStep();
        benchmark::DoNotOptimize(forest.physics.colliderCount());
    }
}
BENCHMARK(BM_ForestSceneryBuild)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pinehunt

BENCHMARK_MAIN();
