// Navigation costs: building the forest's navmesh, and a crowd step per agent at 10, 100
// and 1,000 agents.

#include <benchmark/benchmark.h>

#include <vector>

#include "content/ForestMap.h"
#include "platform/engine/Engine.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavWorld.h"

namespace pinehunt {
namespace {

// The argument is the number of build threads. The geometry is gathered once before the loop, so
// only the build itself is timed.
void BM_NavMeshBuildForest(benchmark::State& state) {
    const ForestMap& map = ForestMap::Shared();
    const NavMeshGeometry geometry = map.NavGeometry();
    NavMeshSettings settings;
    settings.buildThreads = static_cast<int>(state.range(0));
    int polygons = 0;
    for (auto _ : state) {
        auto mesh = NavMesh::Build(geometry, settings);
        // The count is copied out because each mesh is dropped at the end of its iteration, before
        // the counters are set.
        polygons = mesh->polygonCount();
        benchmark::DoNotOptimize(mesh);
    }
    state.counters["polygons"] = polygons;
    state.counters["triangles_in"] = geometry.triangleCount();
}
BENCHMARK(BM_NavMeshBuildForest)
    ->Arg(1)
    ->Arg(2)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_CrowdStep(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const ForestMap& map = ForestMap::Shared();
    DeviceConfig config;
    config.echoLevel = LogLevel::Off;
    Device device(config);
    DeviceScope scope(device);
    map.AttachNavigation(device, ForestMap::SharedNavMesh());
    NavWorld& nav = device.Service<NavWorld>();

    // The fixed seed gives the same starting points and the same sequence of random offsets from
    // run to run.
    Random rng(5);
    // Draws points until one lies within 1 unit of the navmesh, then returns the spot on the mesh.
    // There is no limit on tries, so the mesh must cover part of the ±180 square.
    auto randomPoint = [&] {
        for (;;) {
            const Vector3 p = map.OnGround(rng.Range(-180.0f, 180.0f), rng.Range(-180.0f, 180.0f));
            if (auto on = nav.SamplePosition(p, 1.0f)) return *on;
        }
    };
    std::vector<NavAgent*> agents;
    for (int i = 0; i < count; ++i) {
        GameObject& o = device.world().Create("agent");
        o.transform().setPosition(randomPoint());
        agents.push_back(&o.AddComponent<NavAgent>());
    }
    // Destinations within 60 units, renewed as agents arrive, so the crowd keeps walking.
    auto retarget = [&](NavAgent& a) {
        const Vector3 from = a.transform().position();
        // A destination can be refused, so up to 20 are tried. If all fail, the agent is left for
        // the next renewal.
        for (int tries = 0; tries < 20; ++tries) {
            // Clamping keeps targets inside the sampled square: from x = 170 an offset of +40
            // gives 210, which becomes 180.
            const Vector3 p =
                map.OnGround(Math::Clamp(from.x + rng.Range(-60.0f, 60.0f), -180.0f, 180.0f),
                             Math::Clamp(from.z + rng.Range(-60.0f, 60.0f), -180.0f, 180.0f));
            if (a.SetDestination(p)) return;
        }
    };
    for (NavAgent* a : agents)
        retarget(*a);
    // One crowd step is one fixed step of the device, as in a match.
    auto step = [&nav] {
        // The two hooks are called directly, in this order, instead of running a device frame, so
        // the timing covers navigation alone.
        nav.OnFixedStep();
        nav.OnAfterUpdate();
    };
    for (int i = 0; i < 50; ++i)
        step();  // paths found, everyone walking

    int frame = 0;
    for (auto _ : state) {
        step();
        // The counter is raised before the test, so the first renewal comes after step 50, then at
        // 100, 150 and so on. The timer is paused, which leaves the choice of destinations out of
        // the result.
        if (++frame % 50 == 0) {
            state.PauseTiming();
            for (NavAgent* a : agents) {
                // Agents without a path are included, so one whose earlier tries all failed gets
                // another chance.
                if (!a->hasPath() || a->remainingDistance() < 1.0f) retarget(*a);
            }
            state.ResumeTiming();
        }
    }
    // Time per agent and step.
    state.counters["per_agent"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * count,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CrowdStep)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pinehunt

BENCHMARK_MAIN();
