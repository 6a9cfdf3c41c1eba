// The pinehunt command.
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Commands.h"

int main(int argc, char** argv) {
    using namespace pinehunt;
    const std::vector<std::string> args(argv + 1, argv + argc);
    const ParsedCommandLine parsed = ParseCommandLine(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "pinehunt: %s\n\n%s", parsed.error.c_str(), parsed.usage.c_str());
        return 2;
    }
    const Command* command = FindCommand(parsed.options.command);
    if (command == nullptr) {  // "help"
        std::fputs(parsed.usage.c_str(), stdout);
        return 0;
    }
    return command->run(parsed.options);
}
