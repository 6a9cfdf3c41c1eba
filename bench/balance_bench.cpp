// The balance command's throughput against threads (matches per second; the speed-up over
// one thread should stay near the thread count while there are cores), and what the match
// recorder adds to a match (the same seeded match with and without it).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <thread>

#include "sim/BalanceRun.h"
#include "sim/MatchRecorder.h"
#include "sim/MatchSimulation.h"

namespace pinehunt {
namespace {

void BM_BalanceMatchesPerSecond(benchmark::State& state) {
    // Two matches per thread and at least 16, so that every thread count ends on a full
    // round and the rate compares fairly.
    const int matches = std::max(16, 2 * static_cast<int>(state.range(0)));
    BalanceOptions options;
    options.matches = matches;
    options.players = 2;
    options.minutes = 1;
    options.seed = 1;
    options.jobs = static_cast<int>(state.range(0));
    {
        // The shared content loads on first use; keep that out of the first measurement.
        BalanceOptions warmUp = options;
        warmUp.matches = 1;
        warmUp.jobs = 1;
        RunBalance(warmUp);
    }
    for (auto _ : state) {
        const BalanceReport report = RunBalance(options);
        benchmark::DoNotOptimize(report.matches.data());
    }
    state.counters["matches_per_s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * matches), benchmark::Counter::kIsRate);
}

void JobCounts(benchmark::internal::Benchmark* b) {
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (int jobs = 1; jobs < cores; jobs *= 2)
        b->Arg(jobs);
    b->Arg(cores);
}
BENCHMARK(BM_BalanceMatchesPerSecond)
    ->Apply(JobCounts)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

// One two-minute, four-phone match; argument 1 records it.
void BM_MatchWithRecorder(benchmark::State& state) {
    const bool record = state.range(0) == 1;
    for (auto _ : state) {
        MatchRecorder recorder;
        SimulationOptions options;
        options.players = 4;
        options.minutes = 2;
        options.seed = 3;
        if (record) options.recorder = &recorder;
        MatchSimulation match(options);
        if (!match.Start()) {
            state.SkipWithError(match.error().c_str());
            return;
        }
        match.Run();
        benchmark::DoNotOptimize(match.Finish());
        benchmark::DoNotOptimize(recorder.recording().samples);
    }
}
BENCHMARK(BM_MatchWithRecorder)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace pinehunt

BENCHMARK_MAIN();
