#pragma once
// The command line of the pinehunt program: a command and its options. Bad arguments give
// an error text (the program prints it with the usage and exits with 2), never an exception.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pinehunt {

enum class SimulationMode { Coop, Single };

struct CommandLineOptions {
    std::string command = "simulate";
    int players = 4;
    SimulationMode mode = SimulationMode::Coop;
    double minutes = 10;
    int matches = 1;  // played in a row on the same stores, with menu shopping between
    uint64_t seed = 1;
    int latencyMs = 0;
    int jitterMs = 0;
    double lossPercent = 0;
    std::optional<std::filesystem::path> jsonFile;  // "-" writes to standard output
    std::filesystem::path dataDir;                  // default: under the user's data home
    std::optional<std::filesystem::path> replayFile;  // the match's replay page (HTML)
    // balance: the modes to compare ("coop", "single"), threads (0: every core), where the
    // report goes.
    std::vector<std::string> modes{"coop"};
    int jobs = 0;
    std::filesystem::path outDir = "balance";
    // simulate and phone: the room server (HOST:PORT); empty: the phones' own service.
    std::string server;
    // serve: where to listen, the region served, the shared lobby, the most rooms held.
    std::string bind = "0.0.0.0";
    int port = 5055;
    std::string region = "eu";
    std::string redis;  // redis://HOST:PORT; empty: a lobby of its own
    int maxRooms = 0;   // 0: no limit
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
