#pragma once
// `pinehunt balance`: plays many seeded matches in parallel (a progress bar on a terminal)
// and writes DIR/balance.json and DIR/balance.html. Returns the program's exit code.

#include "app/CommandLine.h"

namespace pinehunt {

int RunBalanceCommand(const CommandLineOptions& options);

}  // namespace pinehunt
