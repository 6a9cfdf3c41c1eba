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
// The join secret travels in the join request like every other field; ENet does not
// encrypt, so a server reached over an untrusted network needs an encrypted tunnel.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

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

// Connects to a room server at host:port. Each connection has its own ENet host (one
// socket), as one phone would.
class EnetClientTransport final : public ClientTransport {
  public:
    EnetClientTransport(std::string host, uint16_t port) : host_(std::move(host)), port_(port) {}
    // nullptr when the name does not resolve or no socket can be made.
    std::unique_ptr<ClientLink> Connect() override;
    std::unique_ptr<ClientLink> ConnectTo(const std::string& address) override;

  private:
    static std::unique_ptr<ClientLink> Open(const std::string& host, uint16_t port);
    std::string host_;
    uint16_t port_;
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
    };
    struct Stats {
        uint64_t accepted = 0;
        uint64_t refused = 0;  // the service accepted no more connections
        uint64_t oversizedPackets = 0;
        uint64_t packetsIn = 0;
        uint64_t bytesIn = 0;
        uint64_t packetsOut = 0;
        uint64_t bytesOut = 0;
    };

    explicit EnetServer(RoomService& service);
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

    RoomService& service_;
    Options options_;
    _ENetHost* host_ = nullptr;
    uint16_t port_ = 0;
    Stats stats_;
    std::unordered_map<_ENetPeer*, std::shared_ptr<Link>> links_;
};

}  // namespace pinehunt
