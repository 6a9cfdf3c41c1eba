/*
 * Decides whether a server may show a key by asking the pins first, then the keys already seen,
 * and keeping the key when neither has the address. Load fills the seen keys from the file at
 * construction, and Check appends to that file, so a later run starts with what this one learned.
 */
#include "platform/net/KnownServers.h"

#include <fmt/format.h>

#include <fstream>
#include <sstream>

#include "platform/engine/Log.h"

namespace pinehunt {

KnownServers::KnownServers(std::filesystem::path file) : file_(std::move(file)) {
    Load();
}

void KnownServers::Load() {
    std::ifstream in(file_);
    if (!in) return;  // none yet
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty()) continue;
        std::istringstream fields(line);
        std::string address, hex, rest;
        LinkKey key{};
        // The third read must fail: a line with anything after the key is skipped whole.
        if (!(fields >> address >> hex) || (fields >> rest) || !ParseLinkKey(hex, key)) {
            Log::Warning("{} line {} is not \"HOST:PORT KEY\"; skipped", file_.string(), number);
            continue;
        }
        // When an address is listed twice, the later line wins.
        known_[address] = key;
    }
}

bool KnownServers::Check(const std::string& address, const LinkKey& key, std::string& error) {
    // A pin settles the answer either way, so a key seen earlier for the address is not consulted.
    if (const auto pin = pinned_.find(address); pin != pinned_.end()) {
        if (pin->second == key) return true;
        error = fmt::format("the server at {} shows key {}, not the key {} it was given; refused",
                            address, LinkKeyHex(key), LinkKeyHex(pin->second));
        return false;
    }
    if (const auto seen = known_.find(address); seen != known_.end()) {
        if (seen->second == key) return true;
        error = fmt::format(
            "the server at {} shows key {}, not the key {} this phone keeps for it{}; refused "
            "(if the server's key was changed on purpose, give the new one with --server-key)",
            address, LinkKeyHex(key), LinkKeyHex(seen->second),
            file_.empty() ? "" : " in " + file_.string());
        return false;
    }
    known_[address] = key;
    if (file_.empty()) return true;
    std::error_code ec;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    std::ofstream out(file_, std::ios::app);
    out << address << ' ' << LinkKeyHex(key) << '\n';
    // The stream buffers its output, so a failed write may show only after the flush; the test
    // below relies on it.
    out.flush();
    if (!out) {
        // The key still holds for this run; the next one meets the server as new.
        Log::Warning("the key of {} could not be kept in {}", address, file_.string());
    } else {
        Log::Info("{} is new to this phone: its key {} is kept in {}", address, LinkKeyHex(key),
                  file_.string());
    }
    return true;
}

}  // namespace pinehunt
