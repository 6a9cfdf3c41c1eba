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
// --json FILE and --data-dir DIR (simulate, phone).
void DeclareJsonAndDataDirOptions(CommandOptionSet& set, CommandLineOptions& options);
// --server HOST:PORT (simulate, phone): the phones play on that room server.
void DeclareServerOption(CommandOptionSet& set, CommandLineOptions& options, const char* help);
// With --server, the options of the phones' own simulated service are refused.
std::string OnlyOwnServiceOptions(const CommandOptionSet& set, const CommandLineOptions& options);

// In single mode the match has one phone: `players` becomes 1, and an explicit --players
// other than 1 is refused. Returns the message, or "" when good.
std::string OnePhoneInSingleMode(const CommandOptionSet& set, CommandLineOptions& options);

}  // namespace pinehunt
