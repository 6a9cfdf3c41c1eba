#pragma once
// The encryption of a network link to a room server (docs/serving.md, "The encrypted
// link"). A server has a long-term key pair (its identity); a client knows the server's
// public key in advance (pinned) or learns and keeps it on first use (KnownServers.h).
//
// Handshake, on the reliable channel, before anything else:
//   client -> server  "PHK1" | ce                      (ce: the client's ephemeral key)
//   server -> client  "PHK1" | S | se | confirm        (S: the server's long-term key,
//                                                       se: its ephemeral key)
// Both sides run the key exchange twice, ce with S and ce with se, and derive one key per
// direction from both results and the transcript (ce, S, se). Only the holder of S's secret
// can produce `confirm` (an authentication tag under the server-to-client key), so the
// client knows it talks to S; the second exchange is between two keys thrown away after the
// connection, so a recorded session stays secret even if S's secret leaks later.
//
// Every packet after it: counter (8 bytes, little end first) | ciphertext | tag (16 bytes),
// XChaCha20-Poly1305 with the nonce (direction, channel, counter). Counters run per
// channel from 1; a packet whose counter is not above the last one opened on its channel
// is a replay (both channels deliver in order, so nothing newer can come before an older
// one). A packet that fails is dropped: the session goes on with the next.
//
// Not thread-safe; one session per connection, used by the thread that serves it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/net/Value.h"

namespace pinehunt {

inline constexpr size_t kLinkKeyBytes = 32;
using LinkKey = std::array<uint8_t, kLinkKeyBytes>;

// 64 lower-case hex digits.
std::string LinkKeyHex(const LinkKey& key);
// False unless `text` is exactly 64 hex digits.
bool ParseLinkKey(std::string_view text, LinkKey& out);

// A server's long-term key pair. The secret is wiped when the identity goes.
class ServerIdentity {
  public:
    // A new random pair.
    static ServerIdentity Generate();
    // Reads the pair from `path`, or creates it there (owner read/write only) when the file
    // does not exist. False with a one-line reason: unreadable, not a key file, readable by
    // others than its owner, not writable.
    static bool LoadOrCreate(const std::filesystem::path& path, ServerIdentity& out,
                             std::string& error);

    ServerIdentity() = default;
    ~ServerIdentity();
    ServerIdentity(const ServerIdentity& other) = default;
    ServerIdentity& operator=(const ServerIdentity& other) = default;

    const LinkKey& publicKey() const { return public_; }
    const LinkKey& secretKey() const { return secret_; }

  private:
    LinkKey public_{};
    LinkKey secret_{};
};

enum class SealedPacket { Open, Forged, Replayed };

// The keys of one connection once the handshake is done.
class SecureSession {
  public:
    // Bytes a sealed packet has beyond its payload.
    static constexpr size_t kOverhead = 8 + 16;
    static constexpr uint8_t kChannels = 2;

    SecureSession() = default;
    ~SecureSession();
    SecureSession(const SecureSession&) = delete;
    SecureSession& operator=(const SecureSession&) = delete;

    bool ready() const { return ready_; }
    // Writes `size` + kOverhead bytes to `out`. `channel` < kChannels.
    void Seal(uint8_t channel, const uint8_t* plain, size_t size, uint8_t* out);
    // On Open, `out` holds the payload; otherwise the packet is to be dropped and `out` is
    // unspecified.
    SealedPacket Open(uint8_t channel, const uint8_t* sealed, size_t size, Bytes& out);

  private:
    friend class ClientHandshake;
    friend bool AnswerHandshake(const ServerIdentity&, const uint8_t*, size_t, Bytes&,
                                SecureSession&);
    void Start(const LinkKey& send, const LinkKey& receive, uint8_t sendDirection);

    LinkKey send_{};
    LinkKey receive_{};
    uint8_t sendDirection_ = 0;
    std::array<uint64_t, kChannels> sent_{};
    std::array<uint64_t, kChannels> opened_{};
    bool ready_ = false;
};

// A client's side of the handshake: a fresh ephemeral key pair per connection.
class ClientHandshake {
  public:
    ClientHandshake();
    ~ClientHandshake();
    ClientHandshake(const ClientHandshake&) = delete;
    ClientHandshake& operator=(const ClientHandshake&) = delete;

    // The first packet to send.
    Bytes Hello() const;
    // The server's long-term key named in its answer, so the caller can check it before
    // Finish; false when the packet is not an answer.
    static bool ServerKeyOf(const uint8_t* answer, size_t size, LinkKey& serverKey);
    // Derives the keys and checks the server's proof; false when the answer does not come
    // from the holder of the key it names.
    bool Finish(const uint8_t* answer, size_t size, SecureSession& session);

  private:
    LinkKey public_{};
    LinkKey secret_{};
};

// The server's side: answers a client's hello with `reply` (to send on the reliable
// channel) and starts `session`; false when the packet is not a hello.
bool AnswerHandshake(const ServerIdentity& identity, const uint8_t* hello, size_t size,
                     Bytes& reply, SecureSession& session);

}  // namespace pinehunt
