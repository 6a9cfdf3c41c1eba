#include "app/MatchOptions.h"

#include <limits>

#include "app/CommandOptions.h"
#include "app/Commands.h"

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

std::string OnePhoneInSingleMode(const CommandOptionSet& set, CommandLineOptions& options) {
    if (options.mode != SimulationMode::Single || options.players == 1) return "";
    if (set.Given("--players")) {
        return "--mode single plays with one phone; leave out --players or give 1";
    }
    options.players = 1;
    return "";
}

}  // namespace pinehunt
