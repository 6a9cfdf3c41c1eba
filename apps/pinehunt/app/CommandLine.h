#pragma once
// The command line of the pinehunt program: a command and its options, on CLI11. Bad
// arguments give an error text (the program prints it with the usage and exits with 2),
// never an exception. The commands and their options are declared in Commands.cpp and the
// `<Name>Command` files; the parser, the help texts and the checks are built from them.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pinehunt {

// The menu path every phone takes (simulate --mode): co-op or "I am Bigfoot" automatic
// matches, one phone offline, or a friend room with a password.
enum class SimulationMode { Coop, Single, Bigfoot, Friends };

struct CommandLineOptions {
    // A command of Commands(), or "help" when the arguments asked for a help text.
    std::string command = "simulate";
    int players = 4;
    SimulationMode mode = SimulationMode::Coop;
    double minutes = 10;
    int matches = 1;  // played in a row on the same stores, with menu shopping between
    uint64_t seed = 1;
    int latencyMs = 0;
    int jitterMs = 0;
    double lossPercent = 0;
    std::optional<std::filesystem::path> jsonFile;    // "-" writes to standard output
    std::filesystem::path dataDir;                    // default: under the user's data home
    std::optional<std::filesystem::path> replayFile;  // the match's replay page (HTML)
    // balance: the modes to compare ("coop", "single"), threads (0: every core), where the
    // report goes.
    std::vector<std::string> modes{"coop"};
    int jobs = 0;
    std::filesystem::path outDir = "balance";
    // simulate: new installs that play the tutorial hunt first
    bool fresh = false;
    // simulate and phone: the room server (HOST:PORT); empty: the phones' own service.
    std::string server;
    // simulate and phone: the server's public key (hex) to insist on; empty: the key kept
    // from the first connection (or learned and kept now).
    std::string serverKey;
    // serve: where to listen, the region served, the shared lobby, the most rooms held.
    std::string bind = "0.0.0.0";
    int port = 5055;
    std::string region = "us";  // serve: the region a new phone's menu connects to
    std::string redis;          // redis://HOST:PORT; empty: a lobby of its own
    // serve: Redis's password in a file only its owner may read; empty: none (the URL's,
    // or PINEHUNT_REDIS_PASSWORD's).
    std::filesystem::path redisPasswordFile;
    int maxRooms = 0;  // 0: no limit
    // serve: the server's key pair; empty: server.key in the data folder.
    std::filesystem::path keyFile;
};

struct ParsedCommandLine {
    CommandLineOptions options;
    std::string error;  // empty when the arguments were good
    // The help text to print: the asked one for "help", with an error the usage of the
    // command the arguments named (the program's when they named none).
    std::string usage;
};

// `args` without the program's name. With no command named (nothing, or an option first),
// the arguments are the default command's ("simulate").
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);
// The program's help (`pinehunt --help`), or a command's (`pinehunt simulate --help`);
// an unknown command gives the program's.
std::string UsageText(std::string_view command = {});
// $XDG_DATA_HOME/pinehunt, else ~/.local/share/pinehunt, else ./pinehunt-data.
std::filesystem::path DefaultDataDir();

}  // namespace pinehunt
