#pragma once
// `pinehunt balance`: plays many seeded matches in parallel (a progress bar on a terminal)
// and writes DIR/balance.json and DIR/balance.html. Returns the program's exit code.

#include <string>

#include "app/CommandLine.h"

namespace pinehunt {

class CommandOptionSet;

// Its options, its defaults and its checks across options (the parser's use, see Commands.h).
void DeclareBalanceOptions(CommandOptionSet& set, CommandLineOptions& options);
void BalanceDefaults(CommandLineOptions& options);
std::string CheckBalanceOptions(const CommandOptionSet& set, CommandLineOptions& options);

int RunBalanceCommand(const CommandLineOptions& options);

}  // namespace pinehunt
