/*
 * Plays many simulated matches on several threads and condenses them into statistics per mode.
 * RunBalance numbers all matches, and its workers draw the numbers one by one, play each with
 * PlayBalanceMatch and store the result in the slot of that number, so the order of the report
 * does not depend on which thread was faster. Metrics then gathers the values of one mode under
 * readable names, and ToJson writes those statistics together with the single runs.
 */
#include "sim/BalanceRun.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

#include "content/BotContent.h"
#include "content/CreatureContent.h"
#include "content/ForestMap.h"
#include "content/LoadoutContent.h"
#include "content/QuestContent.h"
#include "content/ServicesContent.h"
#include "content/WeaponsContent.h"
#include "sim/MatchRecorder.h"
#include "sim/MatchSimulation.h"
#include "sim/MenuMatchmaking.h"

namespace pinehunt {

namespace {

constexpr std::array<const char*, 4> kMainMonsterKills = {"KillBigfoot", "KillDeamonLoard",
                                                          "KillGolem", "KillWareWolf"};
// Every name here becomes a row of its own in Metrics, even if no such creature was killed. The
// main monsters are listed again because IsMainMonster uses the shorter list.
constexpr std::array<const char*, 7> kCreatureKills = {
    "KillBigfoot", "KillDeamonLoard", "KillGolem", "KillWareWolf",
    "KillBear",    "KillFeralPig",    "KillWolf"};
constexpr std::array<const char*, 3> kCoinPurchases = {"Ammo", "Health", "Revive"};

bool IsMainMonster(const std::string& key) {
    return std::find(kMainMonsterKills.begin(), kMainMonsterKills.end(), key) !=
           kMainMonsterKills.end();
}

// The shared content, parsed once before any thread needs it: each loader is safe to call
// from several threads, but loading up front keeps the first matches from waiting on it.
void LoadSharedContent() {
    ForestMap::Shared();
    ForestMap::SharedNavMesh();
    BotContent::Shared();
    CreatureContent::Shared();
    WeaponsContent::Shared();
    ServicesSettings::Shared();
    SharedQuestContent();
    SharedLoadoutContent();
}

// The cores this process may run on (a `taskset` or a container's share), not every core
// of the machine: more threads than that only wait for each other.
int UsableCores() {
#ifdef __linux__
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
    // The standard allows hardware_concurrency() to return 0 when the number is unknown, hence the
    // lower limit of 1.
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// Interpolates between the two nearest values; the input must be sorted in ascending order. For
// 10, 20, 30, 40 and q = 0.25 the position is 0.75, which gives 17.5. With one value both
// neighbours are that value, and an empty list gives 0.
double Quantile(const std::vector<double>& sorted, double q) {
    if (sorted.empty()) return 0;
    const double at = q * static_cast<double>(sorted.size() - 1);
    const size_t lo = static_cast<size_t>(std::floor(at));
    const size_t hi = std::min(lo + 1, sorted.size() - 1);
    return sorted[lo] + (sorted[hi] - sorted[lo]) * (at - static_cast<double>(lo));
}

// Values are rounded to a thousandth so that the JSON reads the same on every machine.
double Rounded(double v) {
    return std::round(v * 1000) / 1000;
}

}  // namespace

// Sorts its own copy of the values, as Quantile needs, and keeps them sorted in the result. An
// empty list leaves the other fields at their initial values, and the early return is needed
// because front() and back() must not be called on an empty vector.
BalanceStats BalanceStats::Of(std::vector<double> values) {
    BalanceStats s;
    std::sort(values.begin(), values.end());
    s.values = std::move(values);
    if (s.values.empty()) return s;
    s.min = s.values.front();
    s.max = s.values.back();
    s.median = Quantile(s.values, 0.5);
    s.lowerQuartile = Quantile(s.values, 0.25);
    s.upperQuartile = Quantile(s.values, 0.75);
    return s;
}

BalanceMatch PlayBalanceMatch(const std::string& mode, int players, double minutes, uint64_t seed) {
    BalanceMatch result;
    result.mode = mode;
    result.seed = seed;
    // Declared before the match, which gets a pointer to it, so it is destroyed after the match.
    MatchRecorder recorder;
    SimulationOptions options;
    options.players = players;
    // The command line lets through only the names of the menu's paths.
    options.path = MatchPathFromName(mode).value_or(MatchPath::Coop);
    options.minutes = minutes;
    options.seed = seed;
    options.recorder = &recorder;
    MatchSimulation match(options);
    if (!match.Start()) {
        // A match that did not start stays in the report with its error, and Metrics leaves it out
        // because `started` is still false.
        result.error = match.error();
        return result;
    }
    result.started = true;
    match.Run();
    const SimulationSummary summary = match.Finish();
    for (const DeviceSummary& d : summary.devices) {
        // One value per phone, divided by the length asked for in the options, which must
        // therefore not be zero.
        result.coinsPerMinute.push_back(static_cast<double>(d.coinsEarned()) / minutes);
        for (const auto& [key, count] : d.kills) {
            // Adds up the phones of the match: 2 and 1 under the same key become 3. The key
            // "Kills" is skipped.
            if (key != "Kills") result.kills[key] += count;
        }
        result.deaths += d.deaths;
        result.revives += d.revives;
        result.questsCompleted += d.questsCompleted;
    }
    for (const ReplayEvent& e : recorder.recording().events) {
        // Kept in the order of the recording; Metrics takes the first two entries as the first and
        // second kill.
        if (e.kind == "kill" && IsMainMonster(e.what)) result.mainMonsterTimes.push_back(e.time);
        if (e.kind == "purchase") ++result.purchases[e.what];
    }
    return result;
}

BalanceReport RunBalance(const BalanceOptions& options) {
    BalanceReport report;
    report.options = options;
    // The stored copy drops the callback, so a report that outlives this call does not hold on to
    // whatever the callback captured. Progress below uses the caller's options.
    report.options.onProgress = nullptr;
    const int perMode = std::max(0, options.matches);
    const int total = perMode * static_cast<int>(options.modes.size());
    // Sized before the threads start: each worker writes to its own element, and the vector must
    // not move while they do.
    report.matches.resize(static_cast<size_t>(total));
    LoadSharedContent();

    int jobs = options.jobs > 0 ? options.jobs : UsableCores();
    jobs = std::max(1, std::min(jobs, total));
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::mutex mutex;
    std::condition_variable finished;
    auto work = [&] {
        // The atomic increment hands out each number once. With 3 matches per mode, number 4 is
        // the second mode with seed offset 1, so all modes play the same seeds. If there are no
        // matches the loop body is not entered, which also avoids dividing by zero.
        for (int k = next++; k < total; k = next++) {
            const std::string& mode = options.modes[static_cast<size_t>(k / perMode)];
            const uint64_t seed = options.seed + static_cast<uint64_t>(k % perMode);
            report.matches[static_cast<size_t>(k)] = PlayBalanceMatch(
                mode, mode == "single" ? 1 : options.players, options.minutes, seed);
            ++done;
            // The lock is taken after counting so that the wake-up cannot fall between the waiting
            // thread's check and its sleep.
            std::lock_guard lock(mutex);
            finished.notify_one();
        }
    };
    std::vector<std::thread> threads;
    for (int j = 0; j < jobs; ++j)
        threads.emplace_back(work);
    {
        std::unique_lock lock(mutex);
        // Starting at -1 makes the first check succeed at once, so progress begins with a report
        // of 0 unless matches are already done.
        int shown = -1;
        while (shown < total) {
            finished.wait_for(lock, std::chrono::milliseconds(200),
                              [&] { return done.load() != shown; });
            const int now = done.load();
            if (now != shown && options.onProgress) {
                // The callback runs on the calling thread without the lock, so a slow one does not
                // hold up the workers. Matches that finish meanwhile are reported together as one
                // step.
                lock.unlock();
                options.onProgress(now, total);
                lock.lock();
            }
            shown = now;
        }
    }
    // A full count does not mean that the threads have ended, and they use local variables of this
    // function, so they must be joined before it returns.
    for (std::thread& t : threads)
        t.join();
    return report;
}

std::map<std::string, BalanceStats> BalanceReport::Metrics(const std::string& mode) const {
    std::map<std::string, std::vector<double>> values;
    std::set<std::string> items(kCoinPurchases.begin(), kCoinPurchases.end());
    // Looks at the matches of all modes, so that every mode with a started match gets the same
    // purchase rows, with zeros where nobody bought the item.
    for (const BalanceMatch& m : matches) {
        for (const auto& [item, count] : m.purchases)
            items.insert(item);
    }
    for (const BalanceMatch& m : matches) {
        if (m.mode != mode || !m.started) continue;
        auto& perPhone = values["coins earned per minute per phone"];
        // Pools all phones: 5 matches with 4 phones give 20 values here, while most other metrics
        // have one value per match.
        perPhone.insert(perPhone.end(), m.coinsPerMinute.begin(), m.coinsPerMinute.end());
        for (const char* key : kCreatureKills) {
            auto it = m.kills.find(key);
            values[std::string("kills per match: ") + key].push_back(
                it == m.kills.end() ? 0 : it->second);
        }
        // Fetching the entries creates them even if no main monster falls, so the metric then
        // shows with a count of 0. A match without such a kill adds no time rather than a zero
        // that would pull the median down.
        auto& first = values["time to the first main monster (s)"];
        auto& second = values["time to the second main monster (s)"];
        if (m.mainMonsterTimes.size() >= 1) first.push_back(m.mainMonsterTimes[0]);
        if (m.mainMonsterTimes.size() >= 2) second.push_back(m.mainMonsterTimes[1]);
        values["deaths per match"].push_back(m.deaths);
        values["revives per match"].push_back(m.revives);
        values["quest completions per match"].push_back(m.questsCompleted);
        for (const std::string& item : items) {
            auto it = m.purchases.find(item);
            values["purchases per match: " + item].push_back(it == m.purchases.end() ? 0
                                                                                     : it->second);
        }
    }
    std::map<std::string, BalanceStats> metrics;
    for (auto& [name, v] : values)
        metrics[name] = BalanceStats::Of(std::move(v));
    return metrics;
}

std::string BalanceReport::ToJson() const {
    using Json = nlohmann::ordered_json;
    Json j;
    j["matches"] = options.matches;
    j["players"] = options.players;
    j["modes"] = options.modes;
    j["minutes"] = options.minutes;
    j["seed"] = options.seed;
    // This reference is valid only until another key is added to `j`: ordered_json keeps its
    // members in a vector, which may move them. All use of it therefore ends before "runs" is
    // added.
    Json& modes = j["metrics"] = Json::object();
    for (const std::string& mode : options.modes) {
        Json& list = modes[mode] = Json::object();
        for (const auto& [name, s] : Metrics(mode)) {
            Json values = Json::array();
            for (double v : s.values)
                values.push_back(Rounded(v));
            // The statistics come from the exact values and are rounded only here, so rounding
            // does not add up.
            list[name] = {{"median", Rounded(s.median)},
                          {"lowerQuartile", Rounded(s.lowerQuartile)},
                          {"upperQuartile", Rounded(s.upperQuartile)},
                          {"min", Rounded(s.min)},
                          {"max", Rounded(s.max)},
                          {"count", s.values.size()},
                          {"values", std::move(values)}};
        }
    }
    Json& list = j["runs"] = Json::array();
    for (const BalanceMatch& m : matches) {
        Json o;
        o["mode"] = m.mode;
        o["seed"] = m.seed;
        o["started"] = m.started;
        if (!m.started) o["error"] = m.error;
        Json perMinute = Json::array();
        for (double v : m.coinsPerMinute)
            perMinute.push_back(Rounded(v));
        o["coinsPerMinute"] = std::move(perMinute);
        o["kills"] = m.kills;
        Json times = Json::array();
        for (double t : m.mainMonsterTimes)
            times.push_back(Rounded(t));
        o["mainMonsterTimes"] = std::move(times);
        o["deaths"] = m.deaths;
        o["revives"] = m.revives;
        o["questsCompleted"] = m.questsCompleted;
        o["purchases"] = m.purchases;
        list.push_back(std::move(o));
    }
    return j.dump(2);
}

}  // namespace pinehunt
