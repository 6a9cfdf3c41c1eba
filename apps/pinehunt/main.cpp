// The pinehunt command.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/BalanceCommand.h"
#include "app/CommandLine.h"
#include "app/PhoneCommand.h"
#include "app/ServeCommand.h"
#include "app/SimulateCommand.h"

int main(int argc, char** argv) {
    using namespace pinehunt;
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = ParseCommandLine(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "pinehunt: %s\n\n%s", parsed.error.c_str(), UsageText().c_str());
        return 2;
    }
    if (parsed.options.command == "help") {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    if (parsed.options.command == "balance") return RunBalanceCommand(parsed.options);
    if (parsed.options.command == "serve") return RunServeCommand(parsed.options);
    if (parsed.options.command == "phone") return RunPhoneCommand(parsed.options);
    return RunSimulateCommand(parsed.options);
}
