#pragma once
// Which key each room server has, as a phone knows it: a key given for a server (pinned)
// must be the one it shows; otherwise the first key a server shows is kept (trust on first
// use) and every later connection must show the same. A server showing another key is
// refused; the phone never takes the new key on its own.
//
// Kept in a file of lines "HOST:PORT HEX" (the server's address as the phone names it, its
// public key) when one is given, otherwise only for the life of the object. A line that
// does not read is skipped with a warning (its server is then new again to the phone).
//
// Not thread-safe: the client transport that owns it is used from one thread.

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "platform/net/SecureChannel.h"

namespace pinehunt {

class KnownServers {
  public:
    // Only in memory.
    KnownServers() = default;
    // Reads `file` when it exists; new keys are added to it.
    explicit KnownServers(std::filesystem::path file);

    // Keys given for servers: these win over the file, which is not written for them.
    void Pin(const std::string& address, const LinkKey& key) { pinned_[address] = key; }

    // True when the server at `address` (HOST:PORT) may have `key`; false with a one-line
    // reason to refuse it.
    bool Check(const std::string& address, const LinkKey& key, std::string& error);

    const std::filesystem::path& file() const { return file_; }

  private:
    void Load();

    std::filesystem::path file_;
    std::map<std::string, LinkKey> pinned_;
    std::map<std::string, LinkKey> known_;
};

}  // namespace pinehunt
