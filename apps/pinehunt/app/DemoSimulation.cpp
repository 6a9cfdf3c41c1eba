/*
 * Runs a small scene on a number of simulated phones and reports what happened on each. Every
 * device gets the same template and scene, in which a spawner keeps creating walkers and removing
 * them again, and both components add to a tally kept per device. RunDemoSimulation first sets up
 * all devices, then advances them together, and finally reads each tally and run count before
 * quitting the device. Access to a device's state from outside its scene happens under a
 * DeviceScope, which selects the device.
 */
#include "app/DemoSimulation.h"

#include <fmt/format.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace pinehunt {

namespace {

struct DemoTally {
    int spawned = 0;
    int retired = 0;
    float distanceWalked = 0;
};
// The same name reaches a different tally on each device, so the components need no pointer to
// their own.
DeviceLocal<DemoTally> g_tally;

// Walks toward a point chosen by the device's random generator, picks another on arrival.
class DemoWalker : public Component {
  public:
    float speed = 3;
    void Start() override { PickTarget(); }
    void Update() override {
        const Vector3 before = transform().position();
        // Scaling by the frame time keeps the pace independent of the frame rate: at speed 3, a
        // frame of 0.1 s allows a step of 0.3.
        const Vector3 after = Math::MoveTowards(before, target_, speed * Time::deltaTime());
        transform().setPosition(after);
        // Measured between the two positions, so a shorter last step counts with its real length.
        g_tally->distanceWalked += Math::Distance(before, after);
        // The small tolerance avoids an exact comparison of floats, which might never hold.
        if (Math::Distance(after, target_) < 0.01f) PickTarget();
    }

  private:
    void PickTarget() {
        target_ = Vector3(RandomRange::Range(-20.0f, 20.0f), 0, RandomRange::Range(-20.0f, 20.0f));
    }
    Vector3 target_{0};
};

// A walker comes every 2 s and stays 3 s, so the stays overlap: the one made at about 4 s arrives
// before the one from 2 s leaves at about 5 s.
class DemoSpawner : public Component {
  public:
    void Start() override { StartCoroutine(SpawnLoop()); }

  private:
    Routine SpawnLoop() {
        for (;;) {
            co_await WaitForSeconds{2.0f};
            GameObject* walker = Instantiate("Walker", Vector3(0), Math::Identity());
            // A failed creation ends the loop for good; there is no further try.
            if (walker == nullptr) co_return;
            ++g_tally->spawned;
            Log::Info("t={:.2f} a walker enters the clearing (#{})", Time::time(),
                      g_tally->spawned);
            // Started as a coroutine of its own, so the loop does not wait for the walker to leave
            // and keeps its 2 s rhythm.
            StartCoroutine(Retire(Ref<GameObject>(walker)));
        }
    }
    Routine Retire(Ref<GameObject> walker) {
        co_await WaitForSeconds{3.0f};
        // The walker may be gone after the wait, so the reference is tested before use; such a
        // walker is not counted as retired.
        if (!walker) co_return;
        ++g_tally->retired;
        // The distance is the sum over all the device's walkers so far, not this one's.
        Log::Info("t={:.2f} a walker leaves after {:.1f} m walked in all", Time::time(),
                  g_tally->distanceWalked);
        Destroy(*walker);
    }
};

// Must run before the scene is loaded. The name "Walker" has to match the one SpawnLoop
// instantiates, and scene 0 the number passed to LoadScene.
void RegisterDemoContent(Device& device) {
    device.templates().Register("Walker", [](World& world) -> GameObject& {
        GameObject& o = world.Create("Walker");
        o.AddComponent<DemoWalker>();
        return o;
    });
    device.scenes().Register(
        "Demo", 0, [](World& world) { world.Create("Spawner").AddComponent<DemoSpawner>(); });
}

}  // namespace

int RunDemoSimulation(const CommandLineOptions& options) {
    DeviceRunner::Options runnerOptions;
    runnerOptions.seed = options.seed;
    runnerOptions.dataDir = options.dataDir;
    runnerOptions.echoLevel = LogLevel::Info;
    DeviceRunner runner(runnerOptions);
    for (int i = 0; i < options.players; ++i) {
        Device& device = runner.AddDevice("phone" + std::to_string(i + 1));
        RegisterDemoContent(device);
        DeviceScope scope(device);
        // Without a stored count the default of 0 makes this run number 1; a stored 2 becomes 3.
        const int runs = device.prefs().GetInt("demoRuns", 0) + 1;
        device.prefs().SetInt("demoRuns", runs);
        device.scenes().LoadScene(0);
    }
    const double seconds = options.minutes * 60;
    runner.Advance(seconds);

    std::vector<std::string> table, json;
    for (const auto& device : runner.devices()) {
        DeviceScope scope(*device);
        const DemoTally& t = g_tally.get();
        const int runs = device->prefs().GetInt("demoRuns");
        // Doubled braces come out as single ones in fmt. The device name is inserted without
        // escaping, which suits the generated names such as "phone1".
        json.push_back(fmt::format(
            "{{\"device\":\"{}\",\"runs\":{},\"spawned\":{},\"retired\":{},\"walked\":{:.2f}}}",
            device->name(), runs, t.spawned, t.retired, t.distanceWalked));
        table.push_back(fmt::format("{:<10} {:>5} {:>8} {:>8} {:>10.1f}", device->name(), runs,
                                    t.spawned, t.retired, t.distanceWalked));
        // Comes last in the loop because `t` refers into the device's own tally and the name and
        // prefs are read from the device.
        device->Quit();
    }
    std::printf("\n%-10s %5s %8s %8s %10s\n", "device", "runs", "spawned", "retired", "walked m");
    for (const auto& r : table)
        std::printf("%s\n", r.c_str());
    if (options.jsonFile) {
        const std::string text =
            fmt::format("{{\"seed\":{},\"seconds\":{:.2f},\"devices\":[{}]}}\n", options.seed,
                        seconds, fmt::join(json, ","));
        // With "-" the JSON follows the table on standard output.
        if (*options.jsonFile == "-") {
            std::fputs(text.c_str(), stdout);
        } else if (FILE* f = std::fopen(options.jsonFile->c_str(), "w")) {
            std::fputs(text.c_str(), f);
            std::fclose(f);
        } else {
            std::fprintf(stderr, "pinehunt: cannot write %s\n", options.jsonFile->c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace pinehunt
