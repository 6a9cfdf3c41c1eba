#pragma once
// `pinehunt simulate`: plays one simulated match with the options of the command line,
// prints its events and, on a terminal, a progress bar; then a table per phone, and the
// JSON summary when asked. Returns the program's exit code.

#include <string>

#include "app/CommandLine.h"

namespace pinehunt {

class CommandOptionSet;

// Its options and their checks across options (the parser's use, see Commands.h).
void DeclareSimulateOptions(CommandOptionSet& set, CommandLineOptions& options);
std::string CheckSimulateOptions(const CommandOptionSet& set, CommandLineOptions& options);

int RunSimulateCommand(const CommandLineOptions& options);

}  // namespace pinehunt
