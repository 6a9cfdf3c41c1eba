#pragma once
// `pinehunt serve`: a room server on real time until SIGINT or SIGTERM. Prints one line
// when it listens ("serving region us on 0.0.0.0:5055") and one when it stops; a bad
// address, a port in use or an unreachable lobby is one line on standard error and exit 1.
// Redis's password comes from --redis-password-file, the URL or PINEHUNT_REDIS_PASSWORD
// (RedisPassword.h), and is never printed.

#include <string>

#include "app/CommandLine.h"

namespace pinehunt {

class CommandOptionSet;

// Its options (--bind, --port, --region, --redis, --redis-password-file, --key-file,
// --data-dir, --max-rooms, --seed).
void DeclareServeOptions(CommandOptionSet& set, CommandLineOptions& options);
int RunServeCommand(const CommandLineOptions& options);

}  // namespace pinehunt
