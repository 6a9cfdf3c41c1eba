#include "app/SimulateCommand.h"

#include <fmt/format.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandOptions.h"
#include "app/Commands.h"
#include "app/MatchOptions.h"
#include "app/PhoneCommand.h"
#include "content/ForestMap.h"
#include "platform/net/EnetTransport.h"
#include "sim/MatchRecorder.h"
#include "sim/MatchSimulation.h"
#include "sim/ReplayPage.h"

namespace pinehunt {

namespace {

// A one-line bar on standard error, redrawn in place; only on a terminal.
class ProgressBar {
  public:
    explicit ProgressBar(bool enabled) : enabled_(enabled) {}
    void Show(double fraction) {
        if (!enabled_) return;
        constexpr int kWidth = 40;
        const int filled = static_cast<int>(fraction * kWidth + 0.5);
        std::string bar(static_cast<size_t>(filled), '#');
        bar.resize(kWidth, '.');
        std::fprintf(stderr, "\r[%s] %3d%%", bar.c_str(), static_cast<int>(fraction * 100 + 0.5));
        std::fflush(stderr);
        shown_ = true;
    }
    // Clears the bar so a line can be printed over it.
    void Clear() {
        if (!enabled_ || !shown_) return;
        std::fprintf(stderr, "\r%*s\r", 48, "");
        shown_ = false;
    }

  private:
    bool enabled_;
    bool shown_ = false;
};

bool WriteFile(const std::filesystem::path& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) return false;
    const bool ok = std::fputs(text.c_str(), f) >= 0;
    return std::fclose(f) == 0 && ok;
}

}  // namespace

void DeclareSimulateOptions(CommandOptionSet& set, CommandLineOptions& options) {
    DeclarePlayersOption(set, options);
    std::vector<std::string> modes;
    for (const ModeName& mode : ModeNames())
        modes.emplace_back(mode.name);
    set.Add(
        "--mode", ModeChoices("|"),
        "how the phones get into a room from the menu: co-op or \"I am Bigfoot\" automatic match, "
        "one phone offline, or a friend room (default coop)",
        [&options](const std::string& text) {
            for (const ModeName& mode : ModeNames()) {
                if (mode.name != text) continue;
                options.mode = mode.mode;
                return true;
            }
            return false;
        },
        WordList(modes, " or "));
    DeclareMinutesOption(set, options, "M");
    set.WholeNumber("--matches", "K",
                    "matches in a row on the same stores, 1 to 20 (default 1);\n"
                    "between two, each phone buys in the menu",
                    options.matches, 1, 20);
    DeclareSeedOption(set, options);
    set.WholeNumber("--latency", "MS",
                    "one-way network delay of every phone, 0 to 2000 (default 0)",
                    options.latencyMs, 0, 2000, "whole milliseconds");
    set.WholeNumber("--jitter", "MS", "extra delay of up to MS per packet, 0 to 2000 (default 0)",
                    options.jitterMs, 0, 2000, "whole milliseconds");
    set.Decimal("--loss", "PCT",
                "packets lost in each direction, 0 to 90 percent (default 0);\n"
                "lost reliable packets are sent again, lost states are gone",
                options.lossPercent, 0, 90, /*aboveMin=*/false, "a percentage");
    DeclareJsonAndDataDirOptions(set, options);
    set.Path("--replay", "FILE", "also write a replay page of the (last) match (HTML)",
             options.replayFile, "a file name");
    set.Flag("--fresh",
             "every phone a new install (store in memory): each plays the tutorial hunt first, "
             "then the match",
             options.fresh);
    DeclareServerOption(set, options, "play on that room server, on real time");
}

std::string CheckSimulateOptions(const CommandOptionSet& set, CommandLineOptions& options) {
    if (std::string error = OnlyOwnServiceOptions(set, options); !error.empty()) return error;
    return OnePhoneInSingleMode(set, options);
}

int RunSimulateCommand(const CommandLineOptions& options) {
    ProgressBar progress(isatty(STDERR_FILENO) == 1);
    const bool jsonToStdout = options.jsonFile && *options.jsonFile == "-";
    FILE* out = jsonToStdout ? stderr : stdout;  // keep stdout for the JSON when asked

    SimulationOptions sim;
    sim.players = options.players;
    switch (options.mode) {
        case SimulationMode::Coop:
            sim.path = MatchPath::Coop;
            break;
        case SimulationMode::Single:
            sim.path = MatchPath::Single;
            break;
        case SimulationMode::Bigfoot:
            sim.path = MatchPath::Bigfoot;
            break;
        case SimulationMode::Friends:
            sim.path = MatchPath::Friends;
            break;
    }
    sim.fresh = options.fresh;
    sim.minutes = options.minutes;
    sim.seed = options.seed;
    sim.latencyMs = options.latencyMs;
    sim.jitterMs = options.jitterMs;
    sim.lossPercent = options.lossPercent;
    sim.dataDir = options.dataDir;
    sim.onEvent = [&](const std::string& line) {
        progress.Clear();
        std::fprintf(out, "%s\n", line.c_str());
    };
    sim.onProgress = [&](double f) { progress.Show(f); };
    MatchRecorder recorder;
    if (options.replayFile) sim.recorder = &recorder;
    std::shared_ptr<EnetClientTransport> server;
    if (!options.server.empty()) {
        std::string error;
        if (!ServerTransport(options, server, error)) {
            std::fprintf(stderr, "pinehunt: %s\n", error.c_str());
            return 1;
        }
        sim.transport = server;
        if (options.command == "phone") {
            sim.joinOrCreate = true;
            sim.firstPhone = static_cast<int>(options.seed % 1000000);
        }
    }

    const auto started = std::chrono::steady_clock::now();
    MatchSimulation match(sim);
    if (!match.Start()) {
        progress.Clear();
        if (server != nullptr && !server->refusal().empty()) {
            std::fprintf(stderr, "pinehunt: %s\n", server->refusal().c_str());
        } else {
            std::fprintf(stderr, "pinehunt: the match could not start: %s\n",
                         match.error().c_str());
        }
        return 1;
    }
    match.Run();
    for (int played = 1; played < options.matches; ++played) {
        match.EndMatch();
        if (!match.NextMatch()) {
            progress.Clear();
            std::fprintf(stderr, "pinehunt: match %d could not start: %s\n", played + 1,
                         match.error().c_str());
            return 1;
        }
        match.Run();
    }
    SimulationSummary summary = match.Finish();
    summary.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    progress.Clear();

    std::fprintf(out, "\n");
    for (const std::string& line : summary.TableLines())
        std::fprintf(out, "%s\n", line.c_str());
    std::fprintf(
        out, "\n%d main monsters and %d animals dead; room %s; %.1f simulated minutes in %.1f s\n",
        summary.monstersKilled, summary.animalsKilled, summary.roomClosed ? "closed" : "open",
        options.minutes, summary.wallSeconds);
    const std::vector<std::string> purchases = summary.PurchaseLines();
    if (options.matches > 1) {
        std::fprintf(out, "\nthe table is the last of %d matches; bought in the menu:%s\n",
                     options.matches, purchases.empty() ? " nothing" : "");
    }
    for (const std::string& line : purchases)
        std::fprintf(out, "  %s\n", line.c_str());
    int exitCode = 0;
    if (options.jsonFile) {
        const std::string json = summary.ToJson() + "\n";
        if (jsonToStdout) {
            std::fputs(json.c_str(), stdout);
        } else if (!WriteFile(*options.jsonFile, json)) {
            std::fprintf(stderr, "pinehunt: cannot write %s\n", options.jsonFile->c_str());
            exitCode = 1;
        }
    }
    if (options.replayFile) {
        const std::string title = fmt::format("pinehunt replay: seed {}, {} phones, {} min",
                                              options.seed, summary.players, options.minutes);
        if (!WriteFile(*options.replayFile,
                       ReplayPageHtml(recorder.recording(), ForestMap::Shared(), title))) {
            std::fprintf(stderr, "pinehunt: cannot write %s\n", options.replayFile->c_str());
            exitCode = 1;
        } else {
            std::fprintf(out, "replay written to %s\n", options.replayFile->c_str());
        }
    }
    // The coins and quests printed above are not kept: say so, and fail.
    for (const std::string& failure : match.storeFailures()) {
        std::fprintf(stderr, "pinehunt: %s\n", failure.c_str());
        exitCode = 1;
    }
    return exitCode;
}

}  // namespace pinehunt
