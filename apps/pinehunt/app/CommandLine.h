#pragma once
// The command line of the pinehunt program: a command and its options. Bad arguments give
// an error text, never an exception.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace pinehunt {

struct CommandLineOptions {
    std::string command = "simulate";
    int devices = 2;
    uint64_t seed = 1;
    double seconds = 10;
    bool json = false;
    std::filesystem::path dataDir;  // default: under the user's data home
};

struct ParsedCommandLine {
    CommandLineOptions options;
    std::string error;  // empty when the arguments were good
};

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();
// $XDG_DATA_HOME/pinehunt, else ~/.local/share/pinehunt, else ./pinehunt-data.
std::filesystem::path DefaultDataDir();

}  // namespace pinehunt
