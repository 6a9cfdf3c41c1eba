#pragma once
// Many seeded matches for weighing the economy: N matches of each asked mode, run in
// parallel on J threads, each match on its own phones (devices with their own state; the
// current device is per thread), so what a match gives depends only on its seed, never on
// J or on which thread played it. Match k of a mode plays seed `seed + k`.
//
// RunBalance blocks until every match is played. `onProgress` is called on the calling
// thread only (matches done, matches in all). The shared content is loaded before the
// threads start; nothing else is shared between the matches.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sim/SimulationSummary.h"

namespace pinehunt {

struct BalanceOptions {
    int matches = 20;                        // per mode
    int players = 4;                         // in a co-op match; a single match has one
    std::vector<std::string> modes{"coop"};  // "coop", "single"
    double minutes = 10;
    int jobs = 0;  // threads; 0: every core this process may run on
    uint64_t seed = 1;
    std::function<void(int done, int total)> onProgress;
};

// What one match gave, as the balance report weighs it.
struct BalanceMatch {
    std::string mode;
    uint64_t seed = 0;
    bool started = false;  // false: the match could not start (`error`)
    std::string error;
    std::vector<double> coinsPerMinute;    // per phone: what the match paid, per minute
    std::map<std::string, int> kills;      // kill value → kills in the match (all phones)
    std::vector<double> mainMonsterTimes;  // seconds into the match, in order
    int deaths = 0;
    int revives = 0;
    int questsCompleted = 0;
    std::map<std::string, int> purchases;  // item → purchases in the match (all phones)
};

// A distribution: the values and their median and spread.
struct BalanceStats {
    std::vector<double> values;  // sorted
    double median = 0;
    double lowerQuartile = 0;
    double upperQuartile = 0;
    double min = 0;
    double max = 0;
    static BalanceStats Of(std::vector<double> values);
};

struct BalanceReport {
    BalanceOptions options;
    std::vector<BalanceMatch> matches;  // by mode (in asked order), then by seed

    // Every plotted quantity of a mode, by name ("coins per minute per phone", ...).
    std::map<std::string, BalanceStats> Metrics(const std::string& mode) const;
    // The options, each match and each mode's metrics; no wall time, no thread count, so
    // that the same seeds give the same JSON.
    std::string ToJson() const;
    // A self-contained page: a plot per metric with median and spread, and a table
    // comparing the modes when there are several. Exposes `window.balance` for tests.
    std::string ToHtml() const;
};

BalanceReport RunBalance(const BalanceOptions& options);
// Plays one match of the report (used by RunBalance on its threads).
BalanceMatch PlayBalanceMatch(const std::string& mode, int players, double minutes, uint64_t seed);

}  // namespace pinehunt
