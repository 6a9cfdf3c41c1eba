// Room servers sharing one lobby on a Redis of the test's own, on the loopback network and
// real time. Heartbeats are short (0.2 s, keys live 1 s) so the waits stay short.
#include <gtest/gtest.h>

#include "LoopbackWorld.h"
#include "RedisProcess.h"

namespace pinehunt {
namespace {

using testing::LoopbackServer;
using testing::LoopbackWorld;
using testing::RedisProcess;

RoomServer::Options Shared(const RedisProcess& redis, size_t maxRooms = 0) {
    RoomServer::Options o;
    o.redisUrl = redis.url();
    o.lobbyHeartbeat = 0.2;
    o.lobbyTtl = 1.0;
    o.maxRooms = maxRooms;
    return o;
}

#define START_REDIS_OR_SKIP(redis)                                                      \
    if (testing::RedisServerBinary().empty()) {                                         \
        GTEST_SKIP() << "redis-server is not installed (scripts/install-deps.sh does)"; \
    }                                                                                   \
    ASSERT_TRUE(redis.Start()) << "redis-server did not start"

// Servers A (the world's) and B share the lobby and hold two rooms each. Phones on B see
// A's rooms, join-random and join by name land in A's room, a create goes to the server
// with more room left (the one asked, on a tie), and once B dies its rooms leave the list
// after its heartbeat.
TEST(SharedLobby, TwoServersListJoinAndCreateAcrossAndADeadOneExpires) {
    RedisProcess redis;
    START_REDIS_OR_SKIP(redis);
    LoopbackWorld w(0, Shared(redis, 2));
    auto b = std::make_unique<LoopbackServer>(Shared(redis, 2));
    w.Add();              // 0: on A, creates "ra"
    w.AddFor(b->port());  // 1: on B, joins at random
    w.AddFor(b->port());  // 2: on B, joins "ra" by name
    w.AddFor(b->port());  // 3: on B, creates "rb"
    w.Add();              // 4: on A, watches the lobby
    w.Add();              // 5: on A, creates "rc" (one room left on each: A keeps it)
    w.Add();              // 6: on A, creates "rd" (A full: it goes to B)

    w.CreateRoom(0, "ra");
    w.Connect(1);
    w.On(1, [](NetworkClient& c) { return c.JoinLobby(); });
    ASSERT_TRUE(w.AdvanceUntil([&] { return w.client(1).lobbyRooms().count("ra") == 1; }))
        << "B's lobby lists A's room";
    w.On(1, [](NetworkClient& c) { return c.JoinRandomRoom(); });
    ASSERT_TRUE(w.AdvanceUntil([&] { return w.client(1).inRoom(); })) << "join-random";
    EXPECT_EQ(w.client(1).room()->name(), "ra");
    EXPECT_TRUE(w.AdvanceUntil([&] { return w.journal(0).Has("entered:2"); }));
    EXPECT_EQ(w.journal(1).Count("connected"), 1u) << "the move to A is not a new connection";

    w.JoinRoom(2, "ra");
    EXPECT_EQ(w.client(2).room()->playerCount(), 3);

    w.CreateRoom(3, "rb");
    w.Connect(4);
    w.On(4, [](NetworkClient& c) { return c.JoinLobby(); });
    ASSERT_TRUE(w.AdvanceUntil([&] {
        const auto& rooms = w.client(4).lobbyRooms();
        return rooms.count("ra") == 1 && rooms.count("rb") == 1 && rooms.at("ra").playerCount == 3;
    })) << "A's lobby lists both servers' rooms";

    w.CreateRoom(5, "rc");
    w.Advance(0.5);  // a heartbeat: B hears A is full
    w.CreateRoom(6, "rd");
    ASSERT_TRUE(w.AdvanceUntil([&] { return w.client(4).lobbyRooms().count("rd") == 1; }));
    EXPECT_TRUE(w.AdvanceUntil([&] { return w.client(4).lobbyRooms().count("rc") == 1; }));

    b->Stop();
    b.reset();  // died: no goodbye, its key runs out
    EXPECT_TRUE(w.AdvanceUntil([&] { return w.client(4).lobbyRooms().count("rb") == 0; }, 4))
        << "a dead server's rooms leave the list";
    EXPECT_EQ(w.client(4).lobbyRooms().count("rd"), 0u) << "rd was made on B";
    EXPECT_EQ(w.client(4).lobbyRooms().count("ra"), 1u);
    EXPECT_EQ(w.client(4).lobbyRooms().count("rc"), 1u);
    EXPECT_TRUE(w.client(0).inRoom());
}

TEST(SharedLobby, ARestartedRedisGetsEveryServerBackAndNoRoomIsDropped) {
    RedisProcess redis;
    START_REDIS_OR_SKIP(redis);
    LoopbackWorld w(0, Shared(redis));
    LoopbackServer b(Shared(redis));
    w.Add();
    w.AddFor(b.port());
    w.CreateRoom(0, "ra");
    w.Connect(1);
    w.On(1, [](NetworkClient& c) { return c.JoinLobby(); });
    ASSERT_TRUE(w.AdvanceUntil([&] { return w.client(1).lobbyRooms().count("ra") == 1; }));

    redis.Stop();
    w.Advance(0.6);
    ASSERT_TRUE(redis.Start());
    // Until B reads again it keeps what it read last; after it, A's room is back from A's
    // own heartbeat.
    w.Advance(1.5);
    EXPECT_EQ(w.client(1).lobbyRooms().count("ra"), 1u);
    EXPECT_TRUE(w.client(0).inRoom());
    w.On(1, [](NetworkClient& c) { return c.JoinRoom("ra"); });
    ASSERT_TRUE(w.AdvanceUntil([&] { return w.client(1).inRoom(); }));
    EXPECT_EQ(w.client(1).room()->name(), "ra");
}

TEST(SharedLobby, AnUnreachableRedisIsOneLine) {
    RedisProcess redis;  // never started: its port has nobody behind it
    RoomServer server;
    RoomServer::Options o = Shared(redis);
    o.bind = "127.0.0.1";
    std::string error;
    EXPECT_FALSE(server.Open(o, error));
    EXPECT_EQ(error, "cannot reach Redis at 127.0.0.1:" + std::to_string(redis.port()) +
                         ": Connection refused");
}

int LogCount(RoomServer& server, std::string_view fragment) {
    int n = 0;
    for (const LogEntry& e : server.service().log().entries())
        n += e.message.find(fragment) != std::string::npos ? 1 : 0;
    return n;
}

// A Redis that asks for a password: a server given it in the URL (warned once, since a
// command line shows it) and one given it apart (a file's or the environment's) share the
// lobby; without it or with a wrong one the server does not start, and no line anywhere
// shows it.
TEST(SharedLobby, ARedisWithAPasswordIsReachedWithTheOneInTheUrlOrApartAndItIsNeverShown) {
    const std::string password = "lobby-pw-58213";
    RedisProcess redis(password);
    START_REDIS_OR_SKIP(redis);
    const std::string at = "127.0.0.1:" + std::to_string(redis.port());
    LoopbackWorld w(0, Shared(redis));
    RoomServer::Options apart = Shared(redis);
    apart.redisUrl = "redis://" + at;
    apart.redisPassword = password;
    LoopbackServer b(apart);
    w.Add();
    w.AddFor(b.port());
    w.CreateRoom(0, "ra");
    w.Connect(1);
    w.On(1, [](NetworkClient& c) { return c.JoinLobby(); });
    EXPECT_TRUE(w.AdvanceUntil([&] { return w.client(1).lobbyRooms().count("ra") == 1; }))
        << "both servers are in the lobby";

    struct Refused {
        std::string url, apart, message;
    };
    for (const Refused& r : std::vector<Refused>{
             {"redis://:wrong-" + password + "@" + at, "",
              "Redis at " + at + " refused the password"},
             {"redis://" + at, "wrong-" + password, "Redis at " + at + " refused the password"},
             {"redis://" + at, "",
              "Redis at " + at +
                  " wants a password (--redis-password-file PATH or PINEHUNT_REDIS_PASSWORD)"},
             {redis.url(), password,
              "--redis: the URL holds a password and another was given; give it once"}}) {
        RoomServer server;
        RoomServer::Options o = Shared(redis);
        o.redisUrl = r.url;
        o.redisPassword = r.apart;
        o.bind = "127.0.0.1";
        std::string error;
        EXPECT_FALSE(server.Open(o, error));
        EXPECT_EQ(error, r.message);
    }
    EXPECT_EQ(MaskRedisUrl(redis.url()), "redis://:***@" + at);
    w.server.Stop();
    b.Stop();
    const std::string warning = "the Redis password is in the --redis URL";
    EXPECT_EQ(LogCount(w.server.server(), warning), 1) << "warned once";
    EXPECT_EQ(LogCount(b.server(), warning), 0);
    for (RoomServer* server : {&w.server.server(), &b.server()}) {
        for (const LogEntry& e : server->service().log().entries())
            EXPECT_EQ(e.message.find(password), std::string::npos) << e.message;
    }
}

// The lobby names each server's key and a phone sent on insists on it. Server C lists its
// room under B's address: the phone sent there meets B, which shows another key than the
// lobby gave (C's), and refuses it for the hop.
TEST(SharedLobby, ARedirectPinsTheKeyTheLobbyGivesForTheServer) {
    RedisProcess redis;
    START_REDIS_OR_SKIP(redis);
    LoopbackWorld w(0, Shared(redis));
    LoopbackServer b;  // not in the lobby
    RoomServer::Options posing = Shared(redis);
    posing.advertise = "127.0.0.1:" + std::to_string(b.port());
    LoopbackServer c(posing);
    auto transport = std::make_shared<EnetClientTransport>("127.0.0.1", w.server.port());
    w.AddFor(c.port());  // 0: on C, creates "rc"
    w.Add();             // 1: on A, joins "rc"
    w.client(1).SetTransport(transport);
    w.CreateRoom(0, "rc");
    w.Connect(1);
    w.On(1, [](NetworkClient& c) { return c.JoinLobby(); });
    ASSERT_TRUE(w.AdvanceUntil([&] { return w.client(1).lobbyRooms().count("rc") == 1; }));
    w.On(1, [](NetworkClient& c) { return c.JoinRoom("rc"); });
    EXPECT_TRUE(w.AdvanceUntil([&] { return !transport->refusal().empty(); }));
    b.Stop();
    c.Stop();
    EXPECT_EQ(transport->refusal(), "the server at " + posing.advertise + " shows key " +
                                        LinkKeyHex(b.server().publicKey()) + ", not the key " +
                                        LinkKeyHex(c.server().publicKey()) +
                                        " the lobby gave for it; refused");
    EXPECT_FALSE(w.client(1).inRoom());
    EXPECT_EQ(b.server().transport().stats().packetsIn, 0u)
        << "the phone sent B nothing of the game (the join and its secret stayed home)";
}

}  // namespace
}  // namespace pinehunt
