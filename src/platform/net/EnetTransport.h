#pragma once
// The room service over a network: ENet (reliable and unreliable packets over UDP). A
// connection has two channels: 0 carries the reliable ordered packets (calls, properties,
// creations, room operations), 1 the unreliable sequenced ones (state streams; a late one
// is dropped by ENet, never delivered out of order).
//
// Disconnection causes: the service's Close(cause) travels as the ENet disconnect's data,
// after everything queued before it; a client that never reaches the server sees
// ExceptionOnConnect, one whose server stops answering sees ClientTimeout.
//
// Both ends are single-threaded: the owner calls Poll/Pump and Flush from the one thread
// that steps the service or the device.
//
// ENet does not encrypt: every connection runs the handshake of SecureChannel.h first and
// seals every packet after it, on both channels. Nothing of the game is sent before the
// handshake is done (the client holds it back; the server hands the connection to the
// service only then). A packet that does not open (forged, cut, replayed, or sent before
// the handshake) is dropped and counted; the connection goes on.

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/net/KnownServers.h"
#include "platform/net/SecureChannel.h"
#include "platform/net/Transport.h"

struct _ENetHost;
struct _ENetPeer;

namespace pinehunt {

class RoomService;
class DeviceLog;

// "HOST:PORT" (a name, an IPv4 address); false with a one-line reason when malformed.
bool ParseHostPort(std::string_view text, std::string& host, uint16_t& port, std::string& error);

inline constexpr int kEnetChannels = 2;
inline constexpr uint8_t kEnetReliableChannel = 0;
inline constexpr uint8_t kEnetStreamChannel = 1;

// What a client's connections share: the keys it knows servers by, and why the last
// connection was refused for its server's key.
struct ServerTrust {
    KnownServers known;
    std::string refusal;  // one line; empty while none was refused
};

// Connects to a room server at host:port. Each connection has its own ENet host (one
// socket), as one phone would. A server whose key `trust` does not accept is refused: the
// connection ends with ExceptionOnConnect, the reason is logged and kept in refusal().
class EnetClientTransport final : public ClientTransport {
  public:
    // Without `trust`, keys are kept in memory only (first use per transport).
    EnetClientTransport(std::string host, uint16_t port,
                        std::shared_ptr<ServerTrust> trust = nullptr);
    // nullptr when the name does not resolve or no socket can be made.
    std::unique_ptr<ClientLink> Connect() override;
    // The hop is pinned to `serverKey` (hex): a missing or other key is refused.
    std::unique_ptr<ClientLink> ConnectTo(const std::string& address,
                                          const std::string& serverKey) override;

    const std::string& refusal() const { return trust_->refusal; }
    ServerTrust& trust() { return *trust_; }

  private:
    std::unique_ptr<ClientLink> Open(const std::string& host, uint16_t port,
                                     std::optional<LinkKey> hopKey);
    std::string host_;
    uint16_t port_;
    std::shared_ptr<ServerTrust> trust_;
};

// A room service's listening end: accepts connections and hands each to the service as a
// ServerLink; drops (and counts) packets bigger than maxPacketBytes before the service
// sees them. The service must outlive the server.
class EnetServer {
  public:
    struct Options {
        std::string bind = "0.0.0.0";
        uint16_t port = 0;  // 0: a free port (port() tells which)
        size_t maxClients = 4000;
        size_t maxPacketBytes = 256 * 1024;
        // A connection that has not sent its handshake by then is closed.
        double handshakeSeconds = 5;
    };
    struct Stats {
        uint64_t accepted = 0;
        uint64_t refused = 0;  // the service accepted no more connections
        uint64_t oversizedPackets = 0;
        uint64_t packetsIn = 0;
        uint64_t bytesIn = 0;
        uint64_t packetsOut = 0;
        uint64_t bytesOut = 0;
        // The encrypted link (SecureChannel.h): packets dropped before the service sees them.
        uint64_t forgedPackets = 0;           // did not open: altered, cut, or under another key
        uint64_t replayedPackets = 0;         // a counter already used on the channel
        uint64_t beforeHandshakePackets = 0;  // anything but a hello before the handshake
        uint64_t handshakeTimeouts = 0;       // connections closed without a handshake
    };

    // `identity` is the server's long-term key pair (copied).
    EnetServer(RoomService& service, const ServerIdentity& identity);
    ~EnetServer();
    EnetServer(const EnetServer&) = delete;
    EnetServer& operator=(const EnetServer&) = delete;

    // Binds and listens; false with a one-line reason ("cannot listen on 0.0.0.0:5055:
    // the port is in use or the address is not this machine's").
    bool Open(const Options& options, std::string& error);
    uint16_t port() const { return port_; }

    // Waits up to `timeoutMs` for traffic, then takes everything that has arrived: new
    // connections go to the service, packets to their links, departures mark them.
    void Poll(int timeoutMs);
    // Sends what the service has queued on the links.
    void Flush();
    // Tells every connected client `cause` and gives the messages a moment to leave.
    void Shutdown(DisconnectCause cause);

    const Stats& stats() const { return stats_; }
    size_t connected() const { return links_.size(); }

  private:
    class Link;
    void HandleEvents(int timeoutMs);
    void Received(_ENetPeer* peer, uint8_t channel, const uint8_t* data, size_t size);
    void CloseSilentPeers();

    RoomService& service_;
    ServerIdentity identity_;
    Options options_;
    _ENetHost* host_ = nullptr;
    uint16_t port_ = 0;
    Stats stats_;
    std::unordered_map<_ENetPeer*, std::shared_ptr<Link>> links_;
    std::chrono::steady_clock::time_point nextSilentCheck_{};
};

}  // namespace pinehunt
