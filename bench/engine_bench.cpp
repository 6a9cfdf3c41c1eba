// Cost of the engine's frame: component updates and routine resumes.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/engine/Engine.h"

// Counts heap allocations so that the benchmarks can report allocations per frame.
// (GCC cannot see that this operator new and delete are a malloc/free pair.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static std::atomic<long> g_allocations{0};
// Replacing the global operator new counts allocations from the whole binary, the engine and the
// benchmark library alike. Relaxed ordering is enough because the counter is only a total and
// orders no other memory.
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like exhausted memory here, so an empty request
    // asks for one byte.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
// The sized form must be replaced too, since the compiler may call it for objects of known size
// and the memory came from malloc.
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace pinehunt {
namespace {

class Ticker : public Component {
  public:
    void Update() override { ++ticks; }
    int ticks = 0;
};

class Host : public Component {};

void BM_FrameWithUpdatingComponents(benchmark::State& state) {
    DeviceConfig config;
    config.echoLevel = LogLevel::Error;
    Device device(config);
    const int n = static_cast<int>(state.range(0));
    {
        DeviceScope scope(device);
        for (int i = 0; i < n; ++i)
            device.world().Create("t").AddComponent<Ticker>();
    }
    device.Frame(1.0f / 60);  // run the Starts
    // The baseline is read after setup and the first frame, so creating the components does not
    // count towards allocs_per_frame.
    const long before = g_allocations.load();
    for (auto _ : state)
        device.Frame(1.0f / 60);
    // A rate that is inverted gives time per update: 100 iterations over 1000 components in 1 ms
    // make 1e8 updates a second, or 10 ns each.
    state.counters["ns_per_component"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = static_cast<double>(g_allocations.load() - before) /
                                         static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrameWithUpdatingComponents)->Arg(1)->Arg(1000)->Arg(10000);

// The loop never ends, so the number of live routines stays at n for the whole run.
Routine EveryFrame() {
    for (;;)
        co_await NextFrame{};
}

// A wait of 1 ms is far shorter than the 1/60 s frame, so it has run out by the next frame.
Routine ShortWaits() {
    for (;;)
        co_await WaitForSeconds{0.001f};
}

// The routine is a template argument, so one benchmark body serves both kinds of wait and each
// instance is registered under its own name.
template <Routine (*Body)()>
void BM_ResumeWaitingRoutines(benchmark::State& state) {
    DeviceConfig config;
    config.echoLevel = LogLevel::Error;
    Device device(config);
    const int n = static_cast<int>(state.range(0));
    {
        DeviceScope scope(device);
        Host& host = device.world().Create("host").AddComponent<Host>();
        for (int i = 0; i < n; ++i)
            host.StartCoroutine(Body());
    }
    // This frame runs before the baseline is read, keeping first-frame work out of both the timing
    // and the allocation count.
    device.Frame(1.0f / 60);
    const long before = g_allocations.load();
    for (auto _ : state)
        device.Frame(1.0f / 60);
    state.counters["ns_per_resume"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = static_cast<double>(g_allocations.load() - before) /
                                         static_cast<double>(state.iterations());
}
BENCHMARK(BM_ResumeWaitingRoutines<EveryFrame>)->Name("BM_ResumeRoutines/NextFrame")->Arg(10000);
BENCHMARK(BM_ResumeWaitingRoutines<ShortWaits>)
    ->Name("BM_ResumeRoutines/WaitForSeconds")
    ->Arg(10000);

}  // namespace
}  // namespace pinehunt

BENCHMARK_MAIN();
