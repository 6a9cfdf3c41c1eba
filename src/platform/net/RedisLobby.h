#pragma once
// A lobby shared by the room servers of a region, kept on Redis. Every heartbeat a server
// writes itself and its listed rooms (name, players, maximum, open, visible, secret flag,
// the lobby-visible properties) under one key that expires after `ttl`, adds its address to
// the region's set, and reads every other server of the set; a server whose key has
// expired (it died, or lost Redis) is dropped from the set by whoever reads it first.
//
// Keys: "pinehunt:lobby:<region>:servers" (a set of HOST:PORT) and
// "pinehunt:lobby:<region>:server:<HOST:PORT>" (a hash: "roomsLeft", "key" (the server's
// public key in hex, so a phone sent there knows whom to expect), and "rooms:<partition>"
// holding the codec's RoomList of that partition), rewritten whole at every heartbeat, so
// a Redis that restarted empty has everything again one heartbeat later; rooms in play
// live on their servers and are not touched.
//
// Redis is asked synchronously, with short timeouts, from the server's own loop. A Redis
// that goes away later is logged and tried again every heartbeat; the server keeps
// serving its own rooms, and the rooms it last read stay listed until it reads again.

#include <cstdint>
#include <string>
#include <string_view>

struct redisContext;

namespace pinehunt {

class RoomService;

// The parts of a Redis URL; false with a one-line reason (which never holds the password).
struct RedisAddress {
    std::string host;
    uint16_t port = 6379;
    std::string user;      // empty: the default user
    std::string password;  // empty: no AUTH
};
bool ParseRedisUrl(std::string_view url, RedisAddress& out, std::string& error);
// The URL as it may be shown: a password becomes "***".
std::string MaskRedisUrl(std::string_view url);

class RedisLobby {
  public:
    struct Options {
        // redis://[[USER]:PASSWORD@]HOST:PORT or HOST:PORT; the password (percent-encoded
        // where need be) is sent with AUTH and never shown: see MaskRedisUrl.
        std::string url;
        // Set: the password to send, from a safer place than the URL (RedisPassword.h); the
        // URL then holds none.
        std::string password;
        std::string region;     // the region the server serves
        std::string address;    // HOST:PORT where phones reach this server
        std::string publicKey;  // its key in hex (SecureChannel.h), for phones sent there
        double heartbeat = 1.0;
        double ttl = 3.0;
    };
    RedisLobby() = default;
    ~RedisLobby();
    RedisLobby(const RedisLobby&) = delete;
    RedisLobby& operator=(const RedisLobby&) = delete;

    // Connects and checks Redis answers; false with a one-line reason.
    bool Open(const Options& options, std::string& error);
    // A heartbeat when one is due at `now` (seconds): publishes, then reads the others
    // into the service.
    void Tick(RoomService& service, double now);
    // Takes this server out of the lobby at once (a server that stops on purpose).
    void Leave();

    bool connected() const { return context_ != nullptr; }
    // The password came inside the URL, where a command line shows it.
    bool passwordInUrl() const { return passwordInUrl_; }
    int heartbeats() const { return heartbeats_; }

  private:
    bool Connect(std::string& error);
    bool Publish(RoomService& service);
    bool Read(RoomService& service);
    void Drop(RoomService& service, const std::string& why);
    std::string SetKey() const;
    std::string ServerKey(const std::string& address) const;

    Options options_;
    RedisAddress redis_;
    redisContext* context_ = nullptr;
    double nextBeat_ = 0;
    int heartbeats_ = 0;
    bool passwordInUrl_ = false;
    bool failing_ = false;  // logged once until it works again
};

}  // namespace pinehunt
