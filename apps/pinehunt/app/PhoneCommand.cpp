#include "app/PhoneCommand.h"

#include <fmt/format.h>

#include "app/CommandOptions.h"
#include "app/MatchOptions.h"
#include "app/SimulateCommand.h"
#include "platform/net/EnetTransport.h"

namespace pinehunt {

bool ServerTransport(const CommandLineOptions& options, std::shared_ptr<EnetClientTransport>& out,
                     std::string& error) {
    std::string host;
    uint16_t port = 0;
    if (!ParseHostPort(options.server, host, port, error)) {
        error = "--server: " + error;
        return false;
    }
    auto trust = std::make_shared<ServerTrust>(
        ServerTrust{KnownServers(options.dataDir / "known_servers"), {}});
    if (!options.serverKey.empty()) {
        LinkKey key{};
        if (!ParseLinkKey(options.serverKey, key)) {
            error = "--server-key: not 64 hex digits";
            return false;
        }
        trust->known.Pin(fmt::format("{}:{}", host, port), key);
    }
    out = std::make_shared<EnetClientTransport>(std::move(host), port, std::move(trust));
    return true;
}

void DeclarePhoneOptions(CommandOptionSet& set, CommandLineOptions& options) {
    DeclareServerOption(set, options, "the room server to play on (required)");
    DeclareSeedOption(set, options);
    DeclareMinutesOption(set, options, "M");
    DeclareJsonAndDataDirOptions(set, options);
}

std::string CheckPhoneOptions(const CommandOptionSet& set, CommandLineOptions& options) {
    (void)set;
    if (options.server.empty()) return "phone needs --server HOST:PORT";
    return "";
}

int RunPhoneCommand(const CommandLineOptions& options) {
    CommandLineOptions phone = options;
    phone.players = 1;
    phone.mode = SimulationMode::Coop;
    phone.matches = 1;
    return RunSimulateCommand(phone);
}

}  // namespace pinehunt
