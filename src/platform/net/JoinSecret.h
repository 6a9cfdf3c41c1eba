#pragma once
// A room's join secret as the service keeps it: only a keyed hash (BLAKE2b with a random
// key per secret), never the text, compared in constant time. The service checks it on
// every join by name; it never appears in the lobby listing, the room properties or a log.

#include <array>
#include <cstdint>
#include <string_view>

namespace pinehunt {

class JoinSecret {
  public:
    // No secret: every join by name passes.
    JoinSecret() = default;
    explicit JoinSecret(std::string_view secret);

    bool present() const { return present_; }
    // True when there is no secret or `candidate` is it.
    bool Accepts(std::string_view candidate) const;

  private:
    std::array<uint8_t, 32> key_{};
    std::array<uint8_t, 32> hash_{};
    bool present_ = false;
};

// Overwrites a string's characters (secrets that came in a message).
void WipeSecret(std::string& text);

}  // namespace pinehunt
