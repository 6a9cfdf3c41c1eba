// The encrypted link over ENet on the loopback network: what a listener on the path sees,
// what the server does with altered, repeated and early packets, and how a phone checks
// the server's key.
#include <gtest/gtest.h>

#include <fstream>

#include "LoopbackWorld.h"
#include "UdpTap.h"
#include "support/TestDevice.h"

namespace pinehunt {
namespace {

using testing::KindsOf;
using testing::LoopbackServer;
using testing::LoopbackWorld;
using testing::RawPeer;
using testing::UdpTap;

bool Contains(const std::vector<Bytes>& datagrams, std::string_view text) {
    for (const Bytes& d : datagrams) {
        if (std::search(d.begin(), d.end(), text.begin(), text.end()) != d.end()) return true;
    }
    return false;
}

size_t Total(const std::vector<Bytes>& datagrams) {
    size_t n = 0;
    for (const Bytes& d : datagrams)
        n += d.size();
    return n;
}

size_t CountOf(const std::vector<Bytes>& packets, wire::MsgKind kind) {
    const auto kinds = KindsOf(packets);
    return static_cast<size_t>(std::count(kinds.begin(), kinds.end(), kind));
}

// Two friends through taps: one creates the room with its password, the other joins with
// it and they talk. Nothing the taps carried holds the password, a name or the call's text;
// the handshake's marker shows the taps did see the link.
TEST(EncryptedLink, AListenerOnThePathNeverSeesTheFriendRoomsPassword) {
    LoopbackWorld w(0);
    UdpTap tapA(w.server.port()), tapB(w.server.port());
    w.AddFor(tapA.port());
    w.AddFor(tapB.port());
    const std::string password = "pw-of-the-friends-7731";
    RoomOptions options;
    options.isVisible = false;
    w.CreateRoom(0, "friends-of-pinewood", options, password);
    w.Connect(1);
    w.On(1, [&](NetworkClient& c) { return c.JoinRoom("friends-of-pinewood", password); });
    ASSERT_TRUE(w.AdvanceUntil([&] { return w.client(1).inRoom(); }));
    GameObject* avatar = w.On(0, [](NetworkClient& c) {
        return c.Instantiate("Avatar", Vector3(1, 0, 2), Math::Identity());
    });
    const int32_t viewId = avatar->GetComponent<NetworkView>()->viewId();
    ASSERT_TRUE(w.AdvanceUntil([&] { return w.client(1).FindView(viewId) != nullptr; }));
    w.On(1, [&](NetworkClient& c) {
        c.FindView(viewId)->RPC("Note", RpcTarget::Others, std::string("meet-at-the-lake"));
        return 0;
    });
    ASSERT_TRUE(
        w.AdvanceUntil([&] { return w.journal(0).Has("note:Avatar:meet-at-the-lake from 2"); }));
    w.Advance(0.3);  // states on the stream channel too

    for (const UdpTap* tap : {&tapA, &tapB}) {
        const std::vector<Bytes> wire = tap->captured();
        EXPECT_GT(Total(wire), 500u) << "the tap carried the link";
        EXPECT_TRUE(Contains(wire, "PHK1")) << "the handshake went through the tap";
        for (std::string_view secret :
             {std::string_view(password), std::string_view("friends-of-pinewood"),
              std::string_view("meet-at-the-lake"), std::string_view("player-"),
              std::string_view("user-")}) {
            EXPECT_FALSE(Contains(wire, secret)) << secret;
        }
    }
}

// A client that has done the handshake sends packets with a flipped byte, cut short, and
// again: each is dropped and counted, and its next good packet is answered.
TEST(EncryptedLink, AlteredCutAndReplayedPacketsAreDroppedAndCountedAndTheLinkGoesOn) {
    LoopbackServer server;
    RawPeer raw(server.port());
    ASSERT_TRUE(raw.connected());
    raw.SendMessage(wire::Hello{"pinehunt", "1.0", "", "raw", "raw"});
    ASSERT_TRUE(
        raw.PumpUntil([&] { return CountOf(raw.received(), wire::MsgKind::Welcome) == 1; }, 5));
    Bytes ping;
    wire::AppendMessage(ping, wire::Ping{1});
    for (bool reliable : {true, false}) {
        raw.SendSealed(ping, reliable, [](Bytes& b) { b[9] ^= 0x20; });
        raw.SendSealed(ping, reliable, [](Bytes& b) { b.resize(b.size() - 3); });
        raw.SendSealed(ping, reliable, [](Bytes& b) { b.resize(4); });
        const Bytes sealed = raw.Seal(ping, reliable);
        raw.SendRaw(sealed, reliable);
        raw.SendRaw(sealed, reliable);  // the same bytes again
    }
    raw.Send(ping);
    // Two pings got through (one per channel's first good copy) and the last one.
    ASSERT_TRUE(
        raw.PumpUntil([&] { return CountOf(raw.received(), wire::MsgKind::Pong) == 3; }, 5));
    raw.Pump(50);
    EXPECT_EQ(CountOf(raw.received(), wire::MsgKind::Pong), 3u);
    EXPECT_FALSE(raw.disconnected());
    server.Stop();
    const EnetServer::Stats& stats = server.server().transport().stats();
    EXPECT_EQ(stats.forgedPackets, 6u);
    EXPECT_EQ(stats.replayedPackets, 2u);
    EXPECT_EQ(server.server().service().guardStats().malformedPackets, 0u)
        << "nothing altered reached the service";
}

// Before its handshake a client's packets go nowhere: the game's hello is dropped and
// counted, nothing is answered, and the connection is closed when the handshake is late.
TEST(EncryptedLink, NothingBeforeTheHandshakeReachesTheServiceAndASilentPeerIsClosed) {
    RoomServer::Options options;
    options.handshakeSeconds = 0.5;
    LoopbackServer server(options);
    RawPeer raw(server.port(), /*secure=*/false);
    ASSERT_TRUE(raw.connected());
    raw.SendMessage(wire::Hello{"pinehunt", "1.0", "", "early", "early"});
    raw.Send(Bytes{1, 2, 3}, /*reliable=*/false);
    ASSERT_TRUE(raw.PumpUntil([&] { return raw.disconnected(); }, 5));
    EXPECT_TRUE(raw.received().empty()) << "the server sent nothing before a handshake";
    EXPECT_EQ(raw.disconnectData(), static_cast<enet_uint32>(DisconnectCause::ExceptionOnConnect));
    server.Stop();
    const EnetServer::Stats& stats = server.server().transport().stats();
    EXPECT_EQ(stats.beforeHandshakePackets, 2u);
    EXPECT_EQ(stats.handshakeTimeouts, 1u);
    EXPECT_EQ(stats.accepted, 0u);
}

// A phone whose transport keeps known keys in a file of a temp folder.
class KeyCheck : public ::testing::Test {
  protected:
    void UseTrust(std::optional<LinkKey> pinned = std::nullopt) {
        auto trust = std::make_shared<ServerTrust>(ServerTrust{KnownServers(file), {}});
        if (pinned) trust->known.Pin(address, *pinned);
        transport = std::make_shared<EnetClientTransport>("127.0.0.1", w.server.port(), trust);
        w.client(0).SetTransport(transport);
    }
    bool Connects() {
        const std::string refused =
            std::string("disconnected:") + DisconnectCauseName(DisconnectCause::ExceptionOnConnect);
        const size_t before = w.journal(0).Count(refused);
        w.On(0, [](NetworkClient& c) { return c.ConnectUsingSettings(); });
        w.AdvanceUntil([&] {
            return w.client(0).isConnectedAndReady() || w.journal(0).Count(refused) > before;
        });
        return w.client(0).isConnectedAndReady();
    }
    LinkKey ServerKey() {
        RawPeer probe(w.server.port());
        return probe.serverKey();
    }

    LoopbackWorld w{1};
    testing::TempDir dir;
    std::filesystem::path file = dir.path() / "known_servers";
    std::string address = "127.0.0.1:" + std::to_string(w.server.port());
    std::shared_ptr<EnetClientTransport> transport;
};

TEST_F(KeyCheck, TheFirstKeyIsKeptAndTheSameServerIsMetAgain) {
    UseTrust();
    ASSERT_TRUE(Connects());
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, address + " " + LinkKeyHex(ServerKey()));
    w.On(0, [](NetworkClient& c) { return c.Disconnect(); });
    w.Advance(0.2);
    UseTrust();
    EXPECT_TRUE(Connects()) << transport->refusal();
    EXPECT_TRUE(transport->refusal().empty());
}

TEST_F(KeyCheck, AServerShowingAnotherKeyThanTheKeptOneIsRefusedWithItsMessage) {
    const LinkKey other = ServerIdentity::Generate().publicKey();
    {
        std::ofstream out(file);
        out << address << " " << LinkKeyHex(other) << "\n";
    }
    UseTrust();
    EXPECT_FALSE(Connects());
    const std::string expected = "the server at " + address + " shows key " +
                                 LinkKeyHex(ServerKey()) + ", not the key " + LinkKeyHex(other) +
                                 " this phone keeps for it in " + file.string() +
                                 "; refused (if the server's key was changed on purpose, give "
                                 "the new one with --server-key)";
    EXPECT_EQ(transport->refusal(), expected);
    EXPECT_TRUE(w.device(0).log().Contains(expected, LogLevel::Error));
    EXPECT_FALSE(w.journal(0).Has("connected")) << "no game message went to it";
}

TEST_F(KeyCheck, APinnedKeyMustBeTheServersOwn) {
    const LinkKey other = ServerIdentity::Generate().publicKey();
    UseTrust(other);
    EXPECT_FALSE(Connects());
    EXPECT_EQ(transport->refusal(), "the server at " + address + " shows key " +
                                        LinkKeyHex(ServerKey()) + ", not the key " +
                                        LinkKeyHex(other) + " it was given; refused");
    UseTrust(ServerKey());
    EXPECT_TRUE(Connects()) << transport->refusal();
}

}  // namespace
}  // namespace pinehunt
