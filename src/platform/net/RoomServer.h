#pragma once
// A room server: one room service for one region behind an ENet listener, on real time.
// Each turn waits for traffic (at most the given time), hands it to the service, steps the
// service on the wall clock and sends its answers, so a message is answered as soon as it
// arrives. `pinehunt serve` runs one; tests run one on a thread of their own.
//
// Call order: Open once, then Turn (or Run) from one thread only; Shutdown at the end.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/net/EnetTransport.h"
#include "platform/net/RedisLobby.h"
#include "platform/net/RoomService.h"
#include "platform/net/SecureChannel.h"

namespace pinehunt {

class RoomServer {
  public:
    struct Options {
        std::string bind = "0.0.0.0";
        uint16_t port = 0;
        std::string region = "us";  // the region a new phone's menu connects to
        size_t maxRooms = 0;        // 0: no limit
        int maxMessagesPerSecond = 500;
        size_t maxPacketBytes = 256 * 1024;
        double handshakeSeconds = 5;  // a connection without a handshake by then is closed
        uint64_t seed = 1;
        // The shared lobby (RedisLobby.h); empty: a lobby of its own.
        std::string redisUrl;
        // Set: Redis's password, from a file or the environment (RedisPassword.h), when the
        // URL holds none. One in the URL is taken too, with a warning on the server's log.
        std::string redisPassword;
        // HOST:PORT where phones reach this server (a redirect sends them there); empty:
        // the bound address, or this machine's name when bound to every address.
        std::string advertise;
        // The server's long-term key pair (SecureChannel.h), made on first start and kept
        // owner-only; empty: a new pair for this run only (tests, benchmarks).
        std::filesystem::path keyFile;
        double lobbyHeartbeat = 1.0;
        double lobbyTtl = 3.0;
    };

    RoomServer() = default;
    ~RoomServer();
    RoomServer(const RoomServer&) = delete;
    RoomServer& operator=(const RoomServer&) = delete;

    // False with a one-line reason: a region the service does not know, an address that is
    // not IPv4, a port in use, a key file that cannot be read or made.
    bool Open(const Options& options, std::string& error);
    // One turn: waits up to `waitMs` for traffic, steps the service, sends.
    void Turn(int waitMs);
    // Turns until `stop` is set (checked every few milliseconds).
    void Run(const std::atomic<bool>& stop);
    // Leaves the shared lobby; every client is told the server closed
    // (DisconnectByServerLogic).
    void Shutdown();

    // Seconds since Open.
    double now() const;
    uint16_t port() const { return server_ ? server_->port() : 0; }
    const std::string& region() const { return options_.region; }
    RoomService& service() { return *service_; }
    EnetServer& transport() { return *server_; }
    const RedisLobby& lobby() const { return lobby_; }
    // The key phones know this server by (its identity's public half).
    const LinkKey& publicKey() const { return identity_.publicKey(); }
    // HOST:PORT as the shared lobby lists this server.
    const std::string& address() const { return address_; }

  private:
    Options options_;
    ServerIdentity identity_;
    std::unique_ptr<RoomService> service_;
    std::unique_ptr<EnetServer> server_;
    RedisLobby lobby_;
    bool shared_ = false;
    std::string address_;
    std::chrono::steady_clock::time_point started_{};
};

}  // namespace pinehunt
