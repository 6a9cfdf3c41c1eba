#pragma once
// Until the match exists, `pinehunt simulate` runs an engine demo scene on each simulated
// phone: a spawner routine brings walkers into a clearing and retires them, each phone
// counts its runs in its store, and the run prints what happened.

#include "app/CommandLine.h"

namespace pinehunt {

int RunDemoSimulation(const CommandLineOptions& options);

}  // namespace pinehunt
