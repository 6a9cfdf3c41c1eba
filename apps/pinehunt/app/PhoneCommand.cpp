#include "app/PhoneCommand.h"

#include "app/CommandOptions.h"
#include "app/MatchOptions.h"
#include "app/SimulateCommand.h"
#include "platform/net/EnetTransport.h"

namespace pinehunt {

bool ServerTransport(const std::string& hostPort, std::shared_ptr<ClientTransport>& out,
                     std::string& error) {
    std::string host;
    uint16_t port = 0;
    if (!ParseHostPort(hostPort, host, port, error)) {
        error = "--server: " + error;
        return false;
    }
    out = std::make_shared<EnetClientTransport>(std::move(host), port);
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
