/*
 * Joins one RoomService to an ENet listener and, when a Redis URL is given, to the shared lobby,
 * and drives all of them from one loop. Open builds them in order of dependence, and a failure to
 * listen or to reach the lobby takes the service and listener down again. After that each Turn
 * moves traffic in, steps the service, lets the lobby beat and sends what was queued.
 */
#include "platform/net/RoomServer.h"

#include <fmt/format.h>

#include <unistd.h>

#include <algorithm>

#include "platform/net/RedisPassword.h"

namespace pinehunt {

RoomServer::~RoomServer() {
    // The listener goes first: the service's links point into it until then.
    server_.reset();
    service_.reset();
}

bool RoomServer::Open(const Options& options, std::string& error) {
    options_ = options;
    options_.redisPassword.clear();  // the lobby keeps it, for its reconnections
    const std::vector<RegionInfo> known = RoomService::DefaultRegions();
    auto region = std::find_if(known.begin(), known.end(),
                               [&](const RegionInfo& r) { return r.code == options.region; });
    if (region == known.end()) {
        error = fmt::format(
            "'{}' is not a region (eu, us, asia, jp, au, usw, sa, cae, kr, in, "
            "ru, rue)",
            options.region);
        return false;
    }
    if (options.keyFile.empty()) {
        identity_ = ServerIdentity::Generate();
    } else if (!ServerIdentity::LoadOrCreate(options.keyFile, identity_, error)) {
        return false;
    }
    RoomService::Options serviceOptions;
    serviceOptions.seed = options.seed;
    serviceOptions.regions = {*region};
    serviceOptions.maxMessagesPerSecond = options.maxMessagesPerSecond;
    serviceOptions.maxRooms = options.maxRooms;
    service_ = std::make_unique<RoomService>(serviceOptions);
    // The listener is handed the service and the identity by reference, so the service must exist
    // first.
    server_ = std::make_unique<EnetServer>(*service_, identity_);
    EnetServer::Options listen;
    listen.bind = options.bind;
    listen.port = options.port;
    listen.maxPacketBytes = options.maxPacketBytes;
    listen.handshakeSeconds = options.handshakeSeconds;
    if (!server_->Open(listen, error)) {
        server_.reset();
        service_.reset();
        return false;
    }
    // now() counts from here, so this is set before the first lobby tick asks for the time.
    started_ = std::chrono::steady_clock::now();
    std::string host = options.bind;
    if (host == "0.0.0.0") {
        char name[256] = {};
        host = gethostname(name, sizeof name - 1) == 0 ? name : "localhost";
    }
    address_ = options.advertise.empty() ? fmt::format("{}:{}", host, port()) : options.advertise;
    if (!options.redisUrl.empty()) {
        RedisLobby::Options lobby;
        lobby.url = options.redisUrl;
        lobby.password = options.redisPassword;
        lobby.region = options.region;
        lobby.address = address_;
        lobby.publicKey = LinkKeyHex(identity_.publicKey());
        lobby.heartbeat = options.lobbyHeartbeat;
        lobby.ttl = options.lobbyTtl;
        if (!lobby_.Open(lobby, error)) {
            server_.reset();
            service_.reset();
            return false;
        }
        // Set only once the lobby has opened; Turn and Shutdown leave the lobby alone without it.
        shared_ = true;
        if (lobby_.passwordInUrl()) {
            service_->log().Write(
                LogLevel::Warning,
                fmt::format("the Redis password is in the --redis URL, where every user of this "
                            "machine can read it (ps); give it with --redis-password-file PATH "
                            "or {} instead",
                            kRedisPasswordVariable),
                0);
        }
        lobby_.Tick(*service_, now());
    }
    return true;
}

double RoomServer::now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
}

// The order lets a message that Poll brings in be handled by Step and answered by Flush within the
// same turn.
void RoomServer::Turn(int waitMs) {
    server_->Poll(waitMs);
    service_->Step(now());
    if (shared_) lobby_.Tick(*service_, now());
    server_->Flush();
}

void RoomServer::Run(const std::atomic<bool>& stop) {
    // Relaxed order is enough, as the flag carries no other data between threads.
    while (!stop.load(std::memory_order_relaxed))
        Turn(2);
}

// The lobby is left before the clients are closed, so the listing goes first. An unopened server
// passes through here without effect.
void RoomServer::Shutdown() {
    if (shared_) lobby_.Leave();
    if (server_) server_->Shutdown(DisconnectCause::DisconnectByServerLogic);
}

}  // namespace pinehunt
