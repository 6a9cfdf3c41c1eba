/*
 * Holds the constant tables of commands and match modes and hands them out as spans. The parser
 * builds its entries from the command rows and pairs its option sets with them by index.
 */
#include "app/Commands.h"

#include <array>

#include "app/BalanceCommand.h"
#include "app/PhoneCommand.h"
#include "app/ServeCommand.h"
#include "app/SimulateCommand.h"

namespace pinehunt {

namespace {

// A null `defaults` or `check` means that the step is skipped; `declare` is called for each row
// without a test, so it must be set.
constexpr std::array kCommands{
    Command{"simulate", "play whole matches with simulated phones (the default command)",
            DeclareSimulateOptions, nullptr, CheckSimulateOptions, RunSimulateCommand},
    Command{"balance", "play many seeded matches in parallel and report the economy",
            DeclareBalanceOptions, BalanceDefaults, CheckBalanceOptions, RunBalanceCommand},
    Command{"serve", "a room server for phones on the network, on real time", DeclareServeOptions,
            nullptr, nullptr, RunServeCommand},
    Command{"phone", "one phone in this process, playing on a room server", DeclarePhoneOptions,
            nullptr, CheckPhoneOptions, RunPhoneCommand},
};

constexpr std::array kModes{
    ModeName{"coop", SimulationMode::Coop},
    ModeName{"bigfoot", SimulationMode::Bigfoot},
    ModeName{"single", SimulationMode::Single},
    ModeName{"friends", SimulationMode::Friends},
};

}  // namespace

std::span<const Command> Commands() {
    return kCommands;
}

// Returns null for an unknown name, and for "help", which the parser adds itself. The pointer
// leads into the static table and stays valid.
const Command* FindCommand(std::string_view name) {
    for (const Command& command : Commands()) {
        if (command.name == name) return &command;
    }
    return nullptr;
}

std::span<const ModeName> ModeNames() {
    return kModes;
}

}  // namespace pinehunt
