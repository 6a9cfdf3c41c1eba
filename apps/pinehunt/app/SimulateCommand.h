#pragma once
// `pinehunt simulate`: plays one simulated match with the options of the command line,
// prints its events and, on a terminal, a progress bar; then a table per phone, and the
// JSON summary when asked. Returns the program's exit code.

#include "app/CommandLine.h"

namespace pinehunt {

int RunSimulateCommand(const CommandLineOptions& options);

}  // namespace pinehunt
