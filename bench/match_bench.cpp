// A whole four-phone co-op match: the cost of one second of play with every phone stepped,
// as a real-time factor (simulated seconds per wall second), the heap allocations of one
// frame of all four phones, the bytes each phone receives per second, and the peak memory
// per phone.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "platform/engine/Device.h"
#include "platform/engine/Runner.h"
#include "platform/net/NetworkClient.h"
#include "sim/MatchSimulation.h"
#include "support/AllocationCounter.h"

namespace pinehunt {
namespace {

// Bytes every phone's network client has received since it connected, summed.
double BytesReceived(MatchSimulation& match) {
    double total = 0;
    for (const auto& device : match.runner().devices())
        total += static_cast<double>(device->Service<NetworkClient>().bytesReceived());
    return total;
}

// Peak resident memory of the process, in kB (Linux's VmHWM).
long PeakResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmHWM:") {
            status >> value;
            return value;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

void BM_FourPhoneCoopMatchSecond(benchmark::State& state) {
    SimulationOptions options;
    options.players = 4;
    options.minutes = 60;
    options.seed = 3;
    MatchSimulation match(options);
    if (!match.Start()) {
        state.SkipWithError(match.error().c_str());
        return;
    }
    match.runner().Advance(30);  // past the start: population out, hunters on their way
    const long before = PeakResidentKb();
    const double receivedBefore = BytesReceived(match);
    long allocations = 0;
    for (auto _ : state) {
        allocations += testing::CountAllocations([&] { match.runner().Advance(1.0); });
    }
    // One simulated frame of all four phones (and the room service between them).
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / (static_cast<double>(state.iterations()) * 60.0);
    state.counters["realtime_factor"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    const auto phones = static_cast<double>(match.runner().devices().size());
    state.counters["KB_per_s_received_per_phone"] =
        (BytesReceived(match) - receivedBefore) / 1024.0 /
        (static_cast<double>(state.iterations()) * phones);
    state.counters["peak_MB_per_phone"] = static_cast<double>(PeakResidentKb()) / 1024.0 / 4;
    state.counters["peak_MB_at_start"] = static_cast<double>(before) / 1024.0;
}
BENCHMARK(BM_FourPhoneCoopMatchSecond)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
}  // namespace pinehunt

BENCHMARK_MAIN();
