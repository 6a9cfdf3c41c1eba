#include "app/ServeCommand.h"

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "app/CommandOptions.h"
#include "app/MatchOptions.h"
#include "platform/net/RedisPassword.h"
#include "platform/net/RoomServer.h"

namespace pinehunt {

namespace {

// SIGINT and SIGTERM are blocked and then polled, so no handler and no flag of its own is
// needed: the server's loop asks between turns whether one is pending.
class StopSignals {
  public:
    StopSignals() {
        sigemptyset(&set_);
        sigaddset(&set_, SIGINT);
        sigaddset(&set_, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &set_, &previous_);
    }
    ~StopSignals() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal that arrived, or 0.
    int Pending() const {
        const timespec now{0, 0};
        const int signal = sigtimedwait(&set_, nullptr, &now);
        return signal > 0 ? signal : 0;
    }

  private:
    sigset_t set_;
    sigset_t previous_;
};

}  // namespace

void DeclareServeOptions(CommandOptionSet& set, CommandLineOptions& options) {
    set.Add(
        "--bind", "ADDR", "IPv4 address to listen on (default 0.0.0.0)",
        [&options](const std::string& text) {
            options.bind = text;
            return !text.empty();
        },
        "an IPv4 address");
    set.WholeNumber("--port", "P", "UDP port, 0 for any free one (default 5055)", options.port, 0,
                    65535);
    set.Add(
        "--region", "CODE", "the region served (default us, where a new phone's menu connects)",
        [&options](const std::string& text) {
            options.region = text;
            return !text.empty();
        },
        "a region code");
    set.Add(
        "--redis", "URL",
        "share one lobby with other servers (redis://[[USER]:PASSWORD@]HOST:PORT; a password\n"
        "here shows in ps: rather give it with --redis-password-file or PINEHUNT_REDIS_PASSWORD)",
        [&options](const std::string& text) {
            options.redis = text;
            return !text.empty();
        },
        "a redis://[:PASSWORD@]HOST:PORT address");
    set.Path("--redis-password-file", "PATH",
             "Redis's password, the file's first line; the file must be the owner's only "
             "(chmod 600)",
             options.redisPasswordFile, "a file name");
    set.Path("--key-file", "PATH",
             "the server's key pair, made on first start (default: server.key in the data "
             "folder)",
             options.keyFile, "a file name");
    set.Path("--data-dir", "DIR", "where the server keeps its key (default: the user's data home)",
             options.dataDir, "a directory");
    set.WholeNumber("--max-rooms", "N", "the most rooms this server holds (default: no limit)",
                    options.maxRooms, 1, 100000);
    DeclareSeedOption(set, options);
}

int RunServeCommand(const CommandLineOptions& options) {
    StopSignals signals;
    RoomServer::Options serverOptions;
    serverOptions.bind = options.bind;
    serverOptions.port = static_cast<uint16_t>(options.port);
    serverOptions.region = options.region;
    serverOptions.maxRooms = static_cast<size_t>(options.maxRooms);
    serverOptions.seed = options.seed;
    serverOptions.redisUrl = options.redis;
    if (!options.redisPasswordFile.empty() && options.redis.empty()) {
        std::fprintf(stderr, "pinehunt: --redis-password-file needs --redis URL\n");
        return 1;
    }
    if (!options.redis.empty()) {
        RedisPasswordSource source = RedisPasswordSource::None;
        std::string error;
        if (!ChooseRedisPassword(options.redis, options.redisPasswordFile,
                                 std::getenv(kRedisPasswordVariable), serverOptions.redisPassword,
                                 source, error)) {
            std::fprintf(stderr, "pinehunt: %s\n", error.c_str());
            return 1;
        }
    }
    serverOptions.keyFile =
        options.keyFile.empty() ? options.dataDir / "server.key" : options.keyFile;
    RoomServer server;
    std::string error;
    if (!server.Open(serverOptions, error)) {
        std::fprintf(stderr, "pinehunt: %s\n", error.c_str());
        return 1;
    }
    std::printf("serving region %s on %s:%u%s%s\n", options.region.c_str(), options.bind.c_str(),
                static_cast<unsigned>(server.port()),
                options.redis.empty() ? "" : ", shared lobby as ",
                options.redis.empty() ? "" : server.address().c_str());
    // Only the public half: phones pin it with --server-key.
    std::printf("server key %s\n", LinkKeyHex(server.publicKey()).c_str());
    std::fflush(stdout);
    int signal = 0;
    while ((signal = signals.Pending()) == 0)
        server.Turn(2);
    server.Shutdown();
    const GuardStats& guard = server.service().guardStats();
    const EnetServer::Stats& net = server.transport().stats();
    std::printf(
        "stopped (%s): %llu connections, %llu packets in, %llu out; dropped %llu oversized and "
        "%llu malformed packets, %llu malformed and %llu rate-limited messages; %llu clients "
        "closed for flooding; %llu forged, %llu replayed and %llu pre-handshake packets, %llu "
        "connections without a handshake\n",
        signal == SIGINT ? "SIGINT" : "SIGTERM", static_cast<unsigned long long>(net.accepted),
        static_cast<unsigned long long>(net.packetsIn),
        static_cast<unsigned long long>(net.packetsOut),
        static_cast<unsigned long long>(net.oversizedPackets),
        static_cast<unsigned long long>(guard.malformedPackets),
        static_cast<unsigned long long>(guard.malformedMessages),
        static_cast<unsigned long long>(guard.rateLimitedMessages),
        static_cast<unsigned long long>(guard.floodDisconnects),
        static_cast<unsigned long long>(net.forgedPackets),
        static_cast<unsigned long long>(net.replayedPackets),
        static_cast<unsigned long long>(net.beforeHandshakePackets),
        static_cast<unsigned long long>(net.handshakeTimeouts));
    return 0;
}

}  // namespace pinehunt
