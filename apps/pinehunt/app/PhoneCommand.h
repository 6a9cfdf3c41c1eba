#pragma once
// `pinehunt phone --server HOST:PORT [--seed S]`: one phone in this process, with its own
// store ("phone<S>" under the data folder) and its autopilot, playing a co-op match on a
// room server on real time: it joins the server's room, or creates it when it is not
// there. Prints and returns as `simulate` does.
//
// ServerTransport also serves `simulate --server`: the transport to a HOST:PORT, or false
// with a one-line reason. The server must show `serverKey` (hex) when one is given, else
// the key kept for it in `dataDir`/known_servers (kept there on the first connection).

#include <memory>
#include <string>

#include "app/CommandLine.h"

namespace pinehunt {

class EnetClientTransport;

class CommandOptionSet;

// Its options (--server, required; --seed, --minutes, --json, --data-dir).
void DeclarePhoneOptions(CommandOptionSet& set, CommandLineOptions& options);
std::string CheckPhoneOptions(const CommandOptionSet& set, CommandLineOptions& options);
int RunPhoneCommand(const CommandLineOptions& options);
bool ServerTransport(const CommandLineOptions& options, std::shared_ptr<EnetClientTransport>& out,
                     std::string& error);

}  // namespace pinehunt
