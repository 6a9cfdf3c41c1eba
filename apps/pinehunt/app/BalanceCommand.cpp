#include "app/BalanceCommand.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <system_error>

#include "sim/BalanceRun.h"

namespace pinehunt {

namespace {

bool WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return static_cast<bool>(out);
}

}  // namespace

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
        const int filled = total > 0 ? done * kWidth / total : kWidth;
        std::string bar(static_cast<size_t>(filled), '#');
        bar.resize(kWidth, '.');
        std::fprintf(stderr, "\r[%s] %d/%d matches", bar.c_str(), done, total);
        std::fflush(stderr);
    };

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
    if (!WriteText(json, report.ToJson() + "\n") || !WriteText(html, report.ToHtml())) {
        std::fprintf(stderr, "pinehunt: cannot write the report in %s\n", options.outDir.c_str());
        return 1;
    }
    for (const std::string& mode : report.options.modes) {
        const auto metrics = report.Metrics(mode);
        std::printf("%s:\n", mode.c_str());
        for (const auto& [name, s] : metrics) {
            if (s.values.empty()) {
                std::printf("  %-44s none\n", name.c_str());
                continue;
            }
            std::printf("  %-44s median %9.2f  (%.2f to %.2f)\n", name.c_str(), s.median,
                        s.lowerQuartile, s.upperQuartile);
        }
    }
    std::printf("%zu matches in %.1f s; report in %s and %s\n", report.matches.size(), seconds,
                json.c_str(), html.c_str());
    return failed == 0 ? 0 : 1;
}

}  // namespace pinehunt
