// Frame cost of a match population on the master client: the four monsters of the match
// and 20, 200 or 2,000 animals, each made from its template in data/creatures.json as a
// networked room object (view, transform and animator streams, navigation agent, collider,
// creature and controller), in an offline room where this phone is master. Four hunters
// walk circles among them. One iteration is one whole device frame; us_per_creature is the
// frame time divided by the number of creatures.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>

#include "content/CreatureContent.h"
#include "platform/engine/Engine.h"
#include "platform/kits/creature/CreatureAI.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshGeometry.h"
#include "platform/nav/NavWorld.h"
#include "platform/net/NetworkClient.h"

namespace pinehunt {
namespace {

class WalkingHunter final : public CreatureTarget {
  public:
    Vector3 centre{0};
    float radius = 20;
    float angle = 0;
    bool isTargetAlive() const override { return true; }
    bool IsInvisibleTo(const CreatureAI&) const override { return false; }
    void GetDamage(int32_t, int32_t) override {}
    void Update() override {
        angle += 0.3f * Time::deltaTime();
        transform().setPosition(centre + Vector3(std::cos(angle), 0, std::sin(angle)) * radius);
    }
};

std::shared_ptr<const NavMesh> Floor() {
    NavMeshGeometry g;
    g.AddTriangle({-200, 0, -200}, {-200, 0, 200}, {200, 0, 200}, true);
    g.AddTriangle({-200, 0, -200}, {200, 0, 200}, {200, 0, -200}, true);
    return NavMesh::Build(g);
}

void BM_PopulationFrame(benchmark::State& state) {
    const int animals = static_cast<int>(state.range(0));
    const int count = animals + 4;
    static const std::shared_ptr<const NavMesh> mesh = Floor();
    DeviceConfig config;
    config.echoLevel = LogLevel::Off;
    Device device(config);
    DeviceScope scope(device);
    device.Service<NavWorld>().SetNavMesh(mesh);
    RegisterCreatureTemplates(device, *CreatureContent::Shared());
    NetworkClient& client = NetworkClient::Current();
    client.SetOfflineMode(true);
    client.CreateRoom("bench");

    Random rng(7);
    auto point = [&] { return Vector3(rng.Range(-190.0f, 190.0f), 0, rng.Range(-190.0f, 190.0f)); };
    for (int i = 0; i < 4; ++i) {
        GameObject& o = device.world().Create("hunter");
        auto& h = o.AddComponent<WalkingHunter>();
        h.centre = point();
        h.angle = static_cast<float>(i);
    }
    const char* monsters[] = {"Bigfoot", "Golem", "WareWolf", "DemonLoard"};
    const char* kinds[] = {"Bear", "Wolf", "FeralPig"};
    for (int i = 0; i < 4; ++i) {
        client.InstantiateRoomObject(monsters[i], point(), Math::Identity(),
                                     ValueArray{Value(static_cast<int32_t>(i))});
    }
    for (int i = 0; i < animals; ++i) {
        client.InstantiateRoomObject(kinds[i % 3], point(), Math::Identity());
    }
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
BENCHMARK(BM_PopulationFrame)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pinehunt

BENCHMARK_MAIN();
