#include "app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace pinehunt {

namespace {

template <typename T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return !text.empty() && ec == std::errc() && ptr == end;
}

bool ParseDecimal(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return *end == '\0' && std::isfinite(out);
}

// The serving options belong to their commands; one given to another is an error.
std::string MisplacedServingOption(const std::string& command,
                                   const std::vector<std::string>& args) {
    if (command == "help") return "";
    for (const std::string& a : args) {
        const bool serveOnly = a == "--bind" || a == "--port" || a == "--region" ||
                               a == "--redis" || a == "--max-rooms";
        if (serveOnly && command != "serve") return a + " belongs to the serve command";
        if (a == "--server" && command != "simulate" && command != "phone") {
            return "--server belongs to the simulate and phone commands";
        }
    }
    const bool remote = std::find(args.begin(), args.end(), std::string("--server")) != args.end();
    if (command == "phone" && !remote) return "phone needs --server HOST:PORT";
    for (const std::string& a : args) {
        if (command == "phone" && (a == "--players" || a == "--mode" || a == "--matches")) {
            return a + " does not belong to the phone command (one phone, one co-op match)";
        }
        if (remote && (a == "--latency" || a == "--jitter" || a == "--loss" || a == "--replay")) {
            return a + " applies to the phones' own service, not with --server";
        }
    }
    if (command == "serve") {
        for (const std::string& a : args) {
            const bool servesToo = a == "--bind" || a == "--port" || a == "--region" ||
                                   a == "--redis" || a == "--max-rooms" || a == "--seed" ||
                                   a == "serve";
            if (!servesToo && a.starts_with("--"))
                return a + " does not belong to the serve command";
        }
    }
    return "";
}

}  // namespace

std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
        return std::filesystem::path(xdg) / "pinehunt";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return std::filesystem::path(home) / ".local" / "share" / "pinehunt";
    }
    return std::filesystem::path("pinehunt-data");
}

std::string UsageText() {
    return "usage: pinehunt [simulate|balance|serve|phone] [options]\n"
           "  simulate            play whole matches with simulated phones (default)\n"
           "  balance             play many seeded matches in parallel and report the economy\n"
           "  serve               a room server for phones on the network, on real time\n"
           "  phone               one phone in this process, playing on a room server\n"
           "  help                show this text\n"
           "options:\n"
           "  --players N         phones in the match, 1 to 8 (default 4)\n"
           "  --mode coop|single  a co-op room, or one phone alone offline (default coop)\n"
           "  --minutes M         length of the match in minutes, up to 600 (default 10)\n"
           "  --matches K         matches in a row on the same stores, 1 to 20 (default 1);\n"
           "                      between two, each phone buys in the menu\n"
           "  --seed S            seed of the run (default 1); the same seed, the same run\n"
           "  --latency MS        one-way network delay of every phone, 0 to 2000 (default 0)\n"
           "  --jitter MS         extra delay of up to MS per packet, 0 to 2000 (default 0)\n"
           "  --loss PCT          packets lost in each direction, 0 to 90 percent (default 0);\n"
           "                      lost reliable packets are sent again, lost states are gone\n"
           "  --json FILE         also write the summary as JSON to FILE (- for stdout)\n"
           "  --data-dir DIR      where each phone keeps its store (default: user data home)\n"
           "  --replay FILE       also write a replay page of the (last) match (HTML)\n"
           "  --server HOST:PORT  simulate, phone: play on that room server, on real time\n"
           "balance options (and --players, --minutes, --seed as above):\n"
           "  --matches N         matches per mode, 1 to 100000 (default 20); seeds S..S+N-1\n"
           "  --mode M            coop, single or coop,single to compare them (default coop)\n"
           "  --jobs J            threads, 1 to 1024 (default: every core)\n"
           "  --out DIR           where balance.json and balance.html go (default balance)\n"
           "serve options:\n"
           "  --bind ADDR         IPv4 address to listen on (default 0.0.0.0)\n"
           "  --port P            UDP port, 0 for any free one (default 5055)\n"
           "  --region CODE       the region served (default eu)\n"
           "  --redis URL         share one lobby with other servers (redis://HOST:PORT)\n"
           "  --max-rooms N       the most rooms this server holds (default: no limit)\n"
           "phone options: --server (required), --seed S (also the phone's number), --minutes,\n"
           "  --json, --data-dir as above\n";
}

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
    ParsedCommandLine result;
    CommandLineOptions& o = result.options;
    o.dataDir = DefaultDataDir();
    auto fail = [&](std::string message) {
        result.error = std::move(message);
        return result;
    };
    size_t i = 0;
    if (i < args.size() && !args[i].starts_with("-")) {
        o.command = args[i++];
        if (o.command != "simulate" && o.command != "balance" && o.command != "help" &&
            o.command != "serve" && o.command != "phone") {
            return fail("unknown command '" + o.command + "'");
        }
        if (o.command == "balance") o.matches = 20;
    }
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            o.command = "help";
            continue;
        }
        const bool takesValue = a == "--players" || a == "--mode" || a == "--minutes" ||
                                a == "--matches" || a == "--seed" || a == "--latency" ||
                                a == "--jitter" || a == "--loss" || a == "--json" ||
                                a == "--data-dir" || a == "--replay" || a == "--jobs" ||
                                a == "--out" || a == "--server" || a == "--bind" || a == "--port" ||
                                a == "--region" || a == "--redis" || a == "--max-rooms";
        if (!takesValue) return fail("unknown option '" + a + "'");
        if (i + 1 >= args.size()) return fail(a + " needs a value");
        const std::string& v = args[++i];
        if (a == "--players") {
            if (!ParseNumber(v, o.players) || o.players < 1 || o.players > 8) {
                return fail("--players takes a whole number from 1 to 8, not '" + v + "'");
            }
        } else if (a == "--mode" && o.command == "balance") {
            o.modes.clear();
            for (size_t from = 0; from <= v.size();) {
                const size_t comma = std::min(v.find(',', from), v.size());
                const std::string mode = v.substr(from, comma - from);
                if (mode != "coop" && mode != "single") {
                    return fail("--mode takes coop, single or coop,single, not '" + v + "'");
                }
                if (std::find(o.modes.begin(), o.modes.end(), mode) == o.modes.end())
                    o.modes.push_back(mode);
                from = comma + 1;
            }
            if (o.modes.size() == 1 && o.modes[0] == "single") o.mode = SimulationMode::Single;
        } else if (a == "--mode") {
            if (v == "coop") {
                o.mode = SimulationMode::Coop;
            } else if (v == "single") {
                o.mode = SimulationMode::Single;
            } else {
                return fail("--mode takes coop or single, not '" + v + "'");
            }
        } else if (a == "--minutes") {
            if (!ParseDecimal(v, o.minutes) || !(o.minutes > 0) || o.minutes > 600) {
                return fail("--minutes takes a number above 0 and up to 600, not '" + v + "'");
            }
        } else if (a == "--matches" && o.command == "balance") {
            if (!ParseNumber(v, o.matches) || o.matches < 1 || o.matches > 100000) {
                return fail("--matches takes a whole number from 1 to 100000, not '" + v + "'");
            }
        } else if (a == "--matches") {
            if (!ParseNumber(v, o.matches) || o.matches < 1 || o.matches > 20) {
                return fail("--matches takes a whole number from 1 to 20, not '" + v + "'");
            }
        } else if (a == "--seed") {
            if (!ParseNumber(v, o.seed)) {
                return fail("--seed takes a non-negative whole number, not '" + v + "'");
            }
        } else if (a == "--latency") {
            if (!ParseNumber(v, o.latencyMs) || o.latencyMs < 0 || o.latencyMs > 2000) {
                return fail("--latency takes whole milliseconds from 0 to 2000, not '" + v + "'");
            }
        } else if (a == "--jitter") {
            if (!ParseNumber(v, o.jitterMs) || o.jitterMs < 0 || o.jitterMs > 2000) {
                return fail("--jitter takes whole milliseconds from 0 to 2000, not '" + v + "'");
            }
        } else if (a == "--loss") {
            if (!ParseDecimal(v, o.lossPercent) || o.lossPercent < 0 || o.lossPercent > 90) {
                return fail("--loss takes a percentage from 0 to 90, not '" + v + "'");
            }
        } else if (a == "--json") {
            if (v.empty()) return fail("--json needs a file name (or -)");
            o.jsonFile = v;
        } else if (a == "--data-dir") {
            if (v.empty()) return fail("--data-dir needs a directory");
            o.dataDir = v;
        } else if (a == "--jobs") {
            if (!ParseNumber(v, o.jobs) || o.jobs < 1 || o.jobs > 1024) {
                return fail("--jobs takes a whole number from 1 to 1024, not '" + v + "'");
            }
        } else if (a == "--out") {
            if (v.empty()) return fail("--out needs a directory");
            o.outDir = v;
        } else if (a == "--replay") {
            if (v.empty()) return fail("--replay needs a file name");
            o.replayFile = v;
        } else if (a == "--server") {
            o.server = v;
        } else if (a == "--bind") {
            o.bind = v;
        } else if (a == "--port") {
            if (!ParseNumber(v, o.port) || o.port < 0 || o.port > 65535) {
                return fail("--port takes a whole number from 0 to 65535, not '" + v + "'");
            }
        } else if (a == "--region") {
            o.region = v;
        } else if (a == "--redis") {
            o.redis = v;
        } else if (a == "--max-rooms") {
            if (!ParseNumber(v, o.maxRooms) || o.maxRooms < 1 || o.maxRooms > 100000) {
                return fail("--max-rooms takes a whole number from 1 to 100000, not '" + v + "'");
            }
        }
    }
    if (const std::string wrong = MisplacedServingOption(o.command, args); !wrong.empty()) {
        return fail(wrong);
    }
    if (o.command != "balance" && (o.jobs != 0 || o.outDir != "balance")) {
        return fail("--jobs and --out belong to the balance command");
    }
    if (o.mode == SimulationMode::Single && o.players != 1) {
        bool playersGiven = false;
        for (const auto& a : args)
            playersGiven |= a == "--players";
        if (playersGiven)
            return fail("--mode single plays with one phone; leave out --players or give 1");
        o.players = 1;
    }
    return result;
}

}  // namespace pinehunt
