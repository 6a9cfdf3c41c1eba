// Frame cost of a creature population on the device that thinks for it: 20, 200 and 2,000
// creatures (four monsters, the rest animals) on a 400 x 400 floor with scattered rocks,
// four hunters walking circles among them, the crowd's detail centres on the hunters as in
// a match. One iteration is one whole device frame (creature thinking, the navigation
// crowd, the animators); the counter us_per_creature is the frame time divided by the
// number of creatures.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/kits/creature/CreatureAI.h"
#include "platform/kits/creature/CreatureAnimation.h"
#include "platform/kits/creature/CrowdDetail.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavWorld.h"

namespace pinehunt {
namespace {

class WalkingHunter final : public CreatureTarget {
  public:
    Vector3 centre{0};
    float radius = 20;
    float angle = 0;
    int hits = 0;
    bool isTargetAlive() const override { return true; }
    bool IsInvisibleTo(const CreatureAI&) const override { return false; }
    void GetDamage(int32_t, int32_t) override { ++hits; }
    void Update() override {
        angle += 0.3f * Time::deltaTime();
        transform().setPosition(centre + Vector3(std::cos(angle), 0, std::sin(angle)) * radius);
    }
};

std::shared_ptr<const NavMesh> Floor() {
    NavMeshGeometry g;
    g.AddTriangle({-200, 0, -200}, {-200, 0, 200}, {200, 0, 200}, true);
    g.AddTriangle({-200, 0, -200}, {200, 0, 200}, {200, 0, -200}, true);
    Random rng(3);
    for (int i = 0; i < 60; ++i) {
        g.AddBox({rng.Range(-190.0f, 190.0f), 0, rng.Range(-190.0f, 190.0f)},
                 {rng.Range(1.0f, 4.0f), 3, rng.Range(1.0f, 4.0f)}, rng.Range(0.0f, 90.0f));
    }
    return NavMesh::Build(g);
}

void BM_CreatureFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    static const std::shared_ptr<const NavMesh> mesh = Floor();
    const std::shared_ptr<const AnimatorController> controller = CreatureAnimation::Controller();
    DeviceConfig config;
    config.echoLevel = LogLevel::Off;
    Device device(config);
    DeviceScope scope(device);
    NavWorld& nav = device.Service<NavWorld>();
    nav.SetNavMesh(mesh);

    Random rng(11);
    auto point = [&] {
        for (;;) {
            if (auto p = nav.SamplePosition(
                    {rng.Range(-190.0f, 190.0f), 0, rng.Range(-190.0f, 190.0f)}, 1))
                return *p;
        }
    };
    // As in a match: the crowd steers in full only near the hunters.
    device.world().Create("scenery").AddComponent<CrowdDetail>();
    for (int i = 0; i < 4; ++i) {
        GameObject& o = device.world().Create("hunter");
        auto& h = o.AddComponent<WalkingHunter>();
        h.centre = point();
        h.angle = static_cast<float>(i);
    }
    for (int i = 0; i < count; ++i) {
        BuildScope build(device.world());
        GameObject& o = device.world().Create("creature");
        o.transform().setPosition(point());
        o.AddComponent<Animator>(controller);
        o.AddComponent<NavAgent>();
        auto& c = o.AddComponent<CreatureAI>();
        const bool monster = i < 4;
        c.AIName = monster ? "Golem" : (i % 3 == 0 ? "Bear" : i % 3 == 1 ? "Wolf" : "Feral Pig");
        c.bigFootType = monster ? bigFootType::Monster : bigFootType::Animal;
        c.myIndex = monster ? i : -1;
        c.behaviour =
            monster || i % 3 != 2 ? CreatureBehaviour::Aggressive : CreatureBehaviour::Cautious;
        c.confidence = i % 3 == 2 ? CreatureConfidence::Coward : CreatureConfidence::Brave;
        c.detectionRadius = monster ? 60 : 25;
    }
    // Let the population settle into its mix of wandering, chasing and fighting.
    for (int i = 0; i < 120; ++i)
        device.Frame(1.0f / 60.0f);

    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        device.Frame(1.0f / 60.0f);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    state.counters["creatures"] = count;
    state.counters["us_per_creature"] =
        seconds * 1e6 / (static_cast<double>(state.iterations()) * count);
}
BENCHMARK(BM_CreatureFrame)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pinehunt

BENCHMARK_MAIN();
