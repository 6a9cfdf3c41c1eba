#include "app/CommandLine.h"

#include <charconv>
#include <cstdlib>

namespace pinehunt {

namespace {

template <typename T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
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
    return "usage: pinehunt [simulate] [options]\n"
           "  simulate            run simulated phones on virtual time (default)\n"
           "  help                show this text\n"
           "options:\n"
           "  --devices N         phones to run (1..16, default 2)\n"
           "  --seed N            seed of the run (default 1); the same seed, the same run\n"
           "  --seconds S         virtual seconds to run (default 10)\n"
           "  --data-dir DIR      where each phone keeps its store (default: user data home)\n"
           "  --json              print the summary as JSON\n";
}

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
    ParsedCommandLine result;
    CommandLineOptions& o = result.options;
    o.dataDir = DefaultDataDir();
    size_t i = 0;
    if (i < args.size() && !args[i].starts_with("-")) {
        o.command = args[i++];
        if (o.command != "simulate" && o.command != "help") {
            result.error = "unknown command '" + o.command + "'";
            return result;
        }
    }
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                result.error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.command = "help";
        } else if (a == "--json") {
            o.json = true;
        } else if (a == "--devices") {
            if (!value(v)) return result;
            if (!ParseNumber(v, o.devices) || o.devices < 1 || o.devices > 16) {
                result.error = "--devices takes a whole number from 1 to 16, not '" + v + "'";
                return result;
            }
        } else if (a == "--seed") {
            if (!value(v)) return result;
            if (!ParseNumber(v, o.seed)) {
                result.error = "--seed takes a non-negative whole number, not '" + v + "'";
                return result;
            }
        } else if (a == "--seconds") {
            if (!value(v)) return result;
            char* end = nullptr;
            o.seconds = std::strtod(v.c_str(), &end);
            if (v.empty() || *end != '\0' || !(o.seconds > 0) || o.seconds > 86400) {
                result.error =
                    "--seconds takes a number of seconds above 0 and up to 86400, not '" + v + "'";
                return result;
            }
        } else if (a == "--data-dir") {
            if (!value(v)) return result;
            if (v.empty()) {
                result.error = "--data-dir needs a directory";
                return result;
            }
            o.dataDir = v;
        } else {
            result.error = "unknown option '" + a + "'";
            return result;
        }
    }
    return result;
}

}  // namespace pinehunt
