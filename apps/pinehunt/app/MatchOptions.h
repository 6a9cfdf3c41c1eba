#pragma once
// Options that every command playing matches shares, with the same name, meaning, range and
// default: --players, --minutes, --seed; and the rule that a single-player match has one
// phone.

#include <string>

#include "app/CommandLine.h"

namespace pinehunt {

class CommandOptionSet;

void DeclarePlayersOption(CommandOptionSet& set, CommandLineOptions& options);
void DeclareMinutesOption(CommandOptionSet& set, CommandLineOptions& options,
                          const char* valueName);
void DeclareSeedOption(CommandOptionSet& set, CommandLineOptions& options);

// The mode names of the command line joined by `separator` ("coop|single", "coop,single").
std::string ModeChoices(const char* separator);

// In single mode the match has one phone: `players` becomes 1, and an explicit --players
// other than 1 is refused. Returns the message, or "" when good.
std::string OnePhoneInSingleMode(const CommandOptionSet& set, CommandLineOptions& options);

}  // namespace pinehunt
