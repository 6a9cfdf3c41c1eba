#include "app/MatchOptions.h"

#include <limits>

#include "app/CommandOptions.h"
#include "app/Commands.h"
#include "platform/net/SecureChannel.h"

namespace pinehunt {

void DeclarePlayersOption(CommandOptionSet& set, CommandLineOptions& options) {
    set.WholeNumber("--players", "N", "phones in the match, 1 to 8 (default 4)", options.players, 1,
                    8);
}

void DeclareMinutesOption(CommandOptionSet& set, CommandLineOptions& options,
                          const char* valueName) {
    set.Decimal("--minutes", valueName, "length of the match in minutes, up to 600 (default 10)",
                options.minutes, 0, 600, /*aboveMin=*/true);
}

void DeclareSeedOption(CommandOptionSet& set, CommandLineOptions& options) {
    set.WholeNumber("--seed", "S", "seed of the run (default 1); the same seed, the same run",
                    options.seed, 0, std::numeric_limits<uint64_t>::max());
}

std::string ModeChoices(const char* separator) {
    std::string choices;
    for (const ModeName& mode : ModeNames()) {
        if (!choices.empty()) choices += separator;
        choices += mode.name;
    }
    return choices;
}

void DeclareJsonAndDataDirOptions(CommandOptionSet& set, CommandLineOptions& options) {
    set.Path("--json", "FILE", "also write the summary as JSON to FILE (- for standard output)",
             options.jsonFile, "a file name (or -)");
    set.Path("--data-dir", "DIR",
             "where each phone keeps its store (default: the user's data home)", options.dataDir,
             "a directory");
}

void DeclareServerOption(CommandOptionSet& set, CommandLineOptions& options, const char* help) {
    set.Add(
        "--server", "HOST:PORT", help,
        [&options](const std::string& text) {
            options.server = text;
            return !text.empty();
        },
        "a room server's HOST:PORT");
    set.Add(
        "--server-key", "HEX",
        "the key the room server must show (as `serve` prints it); default: the one it\n"
        "showed the first time, kept in the data folder",
        [&options](const std::string& text) {
            LinkKey key{};
            options.serverKey = text;
            return ParseLinkKey(text, key);
        },
        "64 hex digits");
}

std::string OnlyOwnServiceOptions(const CommandOptionSet& set, const CommandLineOptions& options) {
    if (options.server.empty()) {
        if (set.HasOption("--server-key") && set.Given("--server-key"))
            return "--server-key goes with --server";
        return "";
    }
    for (const char* name : {"--latency", "--jitter", "--loss", "--replay"}) {
        if (set.HasOption(name) && set.Given(name))
            return std::string(name) + " applies to the phones' own service, not with --server";
    }
    return "";
}

std::string OnePhoneInSingleMode(const CommandOptionSet& set, CommandLineOptions& options) {
    if (options.mode != SimulationMode::Single || options.players == 1) return "";
    if (set.Given("--players")) {
        return "--mode single plays with one phone; leave out --players or give 1";
    }
    options.players = 1;
    return "";
}

}  // namespace pinehunt
