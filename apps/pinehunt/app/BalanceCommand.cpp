/*
 * Declares, checks and runs a command that plays many seeded matches and reports on them. The
 * option functions fill one CommandLineOptions through the parser: the defaults go in first, then
 * the values given, then the check across options. RunBalanceCommand copies those fields into a
 * BalanceOptions, hands the work to RunBalance and writes the returned report as JSON and HTML.
 * Progress and error messages go to standard error, which leaves standard output to the metric
 * summary.
 */
#include "app/BalanceCommand.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "app/CommandOptions.h"
#include "app/Commands.h"
#include "app/MatchOptions.h"
#include "sim/BalanceRun.h"

namespace pinehunt {

namespace {

// Closing before the test flushes the buffer, so a write that fails late shows in the stream's
// state just like a failed open. An existing file is replaced.
bool WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return static_cast<bool>(out);
}

// "coop,single" compares the modes; each is named once, in the order given.
bool ParseModeList(const std::string& text, std::vector<std::string>& modes) {
    std::vector<std::string> parsed;
    // The bound is <= so that an empty text or a trailing comma still gives a last, empty name,
    // which matches no mode: "coop," is refused. For "coop,single" the comma is at 4 and `from`
    // becomes 5; the next search finds none and is clamped to 11, so `from` becomes 12 and the
    // loop ends.
    for (size_t from = 0; from <= text.size();) {
        const size_t comma = std::min(text.find(',', from), text.size());
        const std::string name = text.substr(from, comma - from);
        bool known = false;
        for (const ModeName& mode : ModeNames())
            known |= mode.name == name;
        if (!known) return false;
        if (std::find(parsed.begin(), parsed.end(), name) == parsed.end()) parsed.push_back(name);
        from = comma + 1;
    }
    // Assigned only after every name was recognised, so a refused list leaves `modes` as it was.
    modes = std::move(parsed);
    return true;
}

}  // namespace

void DeclareBalanceOptions(CommandOptionSet& set, CommandLineOptions& options) {
    set.WholeNumber("--matches", "N", "matches per mode, 1 to 100000 (default 20); seeds S..S+N-1",
                    options.matches, 1, 100000);
    DeclarePlayersOption(set, options);
    // The help line and the refusal message are both built from this list, so a mode added to
    // ModeNames() appears in each.
    std::vector<std::string> modes;
    for (const ModeName& mode : ModeNames())
        modes.emplace_back(mode.name);
    modes.push_back("a list of them such as coop,single");
    set.Add(
        "--mode", "M", WordList(modes, " or ") + " to compare them (default coop)",
        [&options](const std::string& text) { return ParseModeList(text, options.modes); },
        WordList(modes, " or "));
    DeclareMinutesOption(set, options, "T");
    set.WholeNumber("--jobs", "J", "threads, 1 to 1024 (default: every core it may run on)",
                    options.jobs, 1, 1024);
    set.Path("--out", "DIR", "where balance.json and balance.html go (default balance)",
             options.outDir, "a directory");
    DeclareSeedOption(set, options);
}

// Replaces the struct's default of one match. It runs before the option values are read, so a
// given --matches still wins.
void BalanceDefaults(CommandLineOptions& options) {
    options.matches = 20;
}

std::string CheckBalanceOptions(const CommandOptionSet& set, CommandLineOptions& options) {
    // Only single alone is a single-phone run; a comparison plays single with one phone and
    // the other modes with --players.
    if (options.modes.size() == 1 && options.modes[0] == "single") {
        options.mode = SimulationMode::Single;
    }
    return OnePhoneInSingleMode(set, options);
}

// Returns 1 when the folder cannot be made, a file cannot be written or a match could not start.
// In the last case the report and the summary still come out.
int RunBalanceCommand(const CommandLineOptions& options) {
    const bool terminal = isatty(STDERR_FILENO) == 1;
    BalanceOptions balance;
    balance.matches = options.matches;
    balance.players = options.players;
    balance.modes = options.modes;
    balance.minutes = options.minutes;
    balance.jobs = options.jobs;
    balance.seed = options.seed;
    balance.onProgress = [terminal](int done, int total) {
        if (!terminal) return;
        constexpr int kWidth = 40;
        // Multiplying first keeps the integer division from losing the fraction: 50 of 200 matches
        // give 50 * 40 / 200 = 10 filled cells. A total of zero shows a full bar instead of
        // dividing by zero.
        const int filled = total > 0 ? done * kWidth / total : kWidth;
        std::string bar(static_cast<size_t>(filled), '#');
        bar.resize(kWidth, '.');
        std::fprintf(stderr, "\r[%s] %d/%d matches", bar.c_str(), done, total);
        std::fflush(stderr);
    };

    // The folder is made before the matches are played, so an unusable path fails at once and not
    // after a long run. A folder that already exists is no error.
    std::error_code ec;
    std::filesystem::create_directories(options.outDir, ec);
    if (ec) {
        std::fprintf(stderr, "pinehunt: cannot make %s: %s\n", options.outDir.c_str(),
                     ec.message().c_str());
        return 1;
    }
    const auto started = std::chrono::steady_clock::now();
    const BalanceReport report = RunBalance(balance);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (terminal) std::fprintf(stderr, "\r%60s\r", "");

    int failed = 0;
    for (const BalanceMatch& m : report.matches) {
        if (m.started) continue;
        ++failed;
        std::fprintf(stderr, "pinehunt: %s match of seed %llu could not start: %s\n",
                     m.mode.c_str(), static_cast<unsigned long long>(m.seed), m.error.c_str());
    }
    const std::filesystem::path json = options.outDir / "balance.json";
    const std::filesystem::path html = options.outDir / "balance.html";
    // If the JSON fails, the HTML is not tried; if only the HTML fails, the new JSON stays in
    // place.
    if (!WriteText(json, report.ToJson() + "\n") || !WriteText(html, report.ToHtml())) {
        std::fprintf(stderr, "pinehunt: cannot write the report in %s\n", options.outDir.c_str());
        return 1;
    }
    for (const std::string& mode : report.options.modes) {
        const auto metrics = report.Metrics(mode);
        std::printf("%s:\n", mode.c_str());
        for (const auto& [name, s] : metrics) {
            // A metric without values has no median to show, so it gets a word in place of
            // numbers.
            if (s.values.empty()) {
                std::printf("  %-44s none\n", name.c_str());
                continue;
            }
            std::printf("  %-44s median %9.2f  (%.2f to %.2f)\n", name.c_str(), s.median,
                        s.lowerQuartile, s.upperQuartile);
        }
    }
    // The count includes the matches that could not start.
    std::printf("%zu matches in %.1f s; report in %s and %s\n", report.matches.size(), seconds,
                json.c_str(), html.c_str());
    return failed == 0 ? 0 : 1;
}

}  // namespace pinehunt
