// The room service over ENet on the loopback network, on real time. Every wait is bounded.
#include <gtest/gtest.h>

#include "LoopbackWorld.h"
#include "platform/engine/Random.h"

namespace pinehunt {
namespace {

using testing::KindsOf;
using testing::LoopbackServer;
using testing::LoopbackWorld;
using testing::RawPeer;

bool Has(const std::vector<wire::MsgKind>& kinds, wire::MsgKind kind) {
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// a creates a room with an avatar, b joins; a call of b reaches a and names b.
class LoopbackRoom : public ::testing::Test {
  protected:
    void SetUp() override {
        w.CreateRoom(0, "r1");
        w.JoinRoom(1, "r1");
        avatar = w.On(0, [](NetworkClient& c) {
            return c.Instantiate("Avatar", Vector3(1, 0, 2), Math::Identity());
        });
        ASSERT_NE(avatar, nullptr);
        viewId = avatar->GetComponent<NetworkView>()->viewId();
        ASSERT_TRUE(w.AdvanceUntil([&] { return w.client(1).FindView(viewId) != nullptr; }));
    }
    void Call(size_t from, const std::string& text) {
        w.On(from, [&](NetworkClient& c) {
            c.FindView(viewId)->RPC("Note", RpcTarget::Others, text);
            return 0;
        });
    }
    bool Heard(size_t on, const std::string& line) {
        return w.AdvanceUntil([&] { return w.journal(on).Has(line); });
    }
    LoopbackWorld w{2};
    GameObject* avatar = nullptr;
    int32_t viewId = 0;
};

TEST_F(LoopbackRoom, PhonesMeetCallEachOtherAndSeeALeave) {
    Call(1, "hi");
    EXPECT_TRUE(Heard(0, "note:Avatar:hi from 2"));
    Call(0, "back");
    EXPECT_TRUE(Heard(1, "note:Avatar:back from 1"));
    EXPECT_EQ(w.client(1).room()->playerCount(), 2);
    EXPECT_GT(w.client(0).ping(), -1);

    w.On(1, [](NetworkClient& c) { return c.LeaveRoom(); });
    EXPECT_TRUE(Heard(0, "left:2 master=1"));
    EXPECT_TRUE(w.AdvanceUntil([&] { return w.client(1).isConnectedAndReady(); }));
}

TEST_F(LoopbackRoom, AServerThatShutsDownTellsItsPhonesTheCause) {
    w.server.Stop();
    w.server.server().Shutdown();
    const std::string cause = std::string("disconnected:") +
                              DisconnectCauseName(DisconnectCause::DisconnectByServerLogic);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(Heard(i, cause)) << i;
        EXPECT_TRUE(w.journal(i).Has("left-room")) << "the match hears it left the room";
    }
}

TEST(LoopbackConnection, NoServerAtTheAddressIsAnExceptionOnConnect) {
    uint16_t freePort = 0;
    {
        // A port that was free a moment ago and has nothing behind it now.
        RoomServer probe;
        RoomServer::Options o;
        o.bind = "127.0.0.1";
        std::string error;
        ASSERT_TRUE(probe.Open(o, error)) << error;
        freePort = probe.port();
    }
    DeviceRunner::Options ro;
    ro.echoLevel = LogLevel::Off;
    ro.realTime = true;
    DeviceRunner runner(ro);
    Device& d = runner.AddDevice("lonely");
    NetworkClient& c = NetworkClient::Of(d);
    c.SetTransport(std::make_shared<EnetClientTransport>("127.0.0.1", freePort));
    {
        DeviceScope scope(d);
        GameObject& probe = d.world().Create("probe");
        probe.AddComponent<testing::Probe>();
        c.ConnectUsingSettings();
    }
    const std::string cause =
        std::string("disconnected:") + DisconnectCauseName(DisconnectCause::ExceptionOnConnect);
    EXPECT_TRUE(runner.AdvanceUntil([&] { return testing::JournalOf(d).Has(cause); }, 15));
    EXPECT_FALSE(c.isConnected());
}

TEST(LoopbackConnection, APortInUseIsRefusedWithOneLine) {
    LoopbackServer first;
    RoomServer second;
    RoomServer::Options o;
    o.bind = "127.0.0.1";
    o.port = first.port();
    std::string error;
    EXPECT_FALSE(second.Open(o, error));
    EXPECT_EQ(error, "cannot listen on 127.0.0.1:" + std::to_string(first.port()) +
                         ": the port is in use or the address is not this machine's");
    o.bind = "not-an-address";
    EXPECT_FALSE(second.Open(o, error));
    EXPECT_EQ(error, "'not-an-address' is not an IPv4 address to listen on");
    o.bind = "127.0.0.1";
    o.region = "mars";
    EXPECT_FALSE(second.Open(o, error));
    EXPECT_EQ(error.rfind("'mars' is not a region", 0), 0u) << error;
}

// A peer that sends junk, a packet beyond the size limit and a message that breaks its
// frame: each is dropped and counted, and the room next to it plays on.
TEST_F(LoopbackRoom, MalformedAndOversizedPacketsAreDroppedAndCounted) {
    RawPeer raw(w.server.port());
    ASSERT_TRUE(raw.connected());
    raw.SendMessage(wire::Hello{"pinehunt", "1.0", "", "raw", "raw"});
    Random random(5);
    for (int i = 0; i < 200; ++i) {
        Bytes junk(static_cast<size_t>(random.Range(1, 40)));
        for (auto& b : junk)
            b = static_cast<uint8_t>(random.Range(0, 256));
        junk[0] = 0x7f;  // a length beyond what follows: the frame is broken
        raw.Send(junk);
    }
    raw.Send(Bytes(300 * 1024, 0x01));
    raw.Pump(50);
    Call(1, "still here");
    EXPECT_TRUE(Heard(0, "note:Avatar:still here from 2"));
    raw.Pump(50);
    w.server.Stop();
    const GuardStats& guard = w.server.server().service().guardStats();
    EXPECT_EQ(guard.malformedPackets, 200u);
    EXPECT_EQ(w.server.server().transport().stats().oversizedPackets, 1u);
    EXPECT_FALSE(raw.disconnected()) << "junk is dropped, the connection kept";
}

// A client over its message rate loses what is beyond it, and after three windows over in
// a row it is closed; the phones of the room go on.
TEST(LoopbackGuard, AFloodingClientIsLimitedThenDisconnected) {
    RoomServer::Options options;
    options.maxMessagesPerSecond = 500;
    LoopbackWorld w(2, options);
    w.CreateRoom(0, "r1");
    w.JoinRoom(1, "r1");
    RawPeer flood(w.server.port());
    ASSERT_TRUE(flood.connected());
    flood.SendMessage(wire::Hello{"pinehunt", "1.0", "", "flood", "flood"});
    Bytes burst;
    for (int i = 0; i < 100; ++i)
        wire::AppendMessage(burst, wire::Ping{0});
    const auto started = std::chrono::steady_clock::now();
    while (!flood.disconnected() &&
           std::chrono::steady_clock::now() - started < std::chrono::seconds(6)) {
        flood.Send(burst);
        flood.Pump(0);
        w.runner.Advance(1.0 / 60);
    }
    EXPECT_TRUE(flood.disconnected());
    EXPECT_EQ(flood.disconnectData(),
              static_cast<enet_uint32>(DisconnectCause::DisconnectByServerLogic));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5))
        << "closed after about three seconds over the limit";
    w.On(0, [](NetworkClient& c) { return c.SetRoomProperties({{"after", 1}}); });
    EXPECT_TRUE(w.AdvanceUntil([&] { return w.journal(1).Has("room-props:{\"after\": 1}"); }));
    w.server.Stop();
    const GuardStats& guard = w.server.server().service().guardStats();
    EXPECT_EQ(guard.floodDisconnects, 1u);
    EXPECT_GT(guard.rateLimitedMessages, 0u);
    EXPECT_TRUE(w.client(0).inRoom() && w.client(1).inRoom());
}

// The server checks the join secret and names the sender of everything itself: a client
// cannot join without the secret or change another player's properties.
TEST(LoopbackGuard, TheServerChecksTheSecretAndActsForTheSendersOwnActor) {
    LoopbackWorld w(2);
    w.CreateRoom(0, "r1", {}, "s3cret");
    RawPeer raw(w.server.port());
    ASSERT_TRUE(raw.connected());
    raw.SendMessage(wire::Hello{"pinehunt", "1.0", "", "raw", "raw"});
    raw.SendMessage(wire::JoinRoom{"r1", "guess"});
    ASSERT_TRUE(
        raw.PumpUntil([&] { return Has(KindsOf(raw.received()), wire::MsgKind::OpFailed); }, 5));
    EXPECT_FALSE(Has(KindsOf(raw.received()), wire::MsgKind::Joined));

    w.Connect(1);
    w.On(1, [](NetworkClient& c) { return c.JoinRoom("r1", "s3cret"); });
    ASSERT_TRUE(w.AdvanceUntil([&] { return w.client(1).inRoom(); }));
    // b (not master) sets a's properties: refused by the server, a never sees it.
    w.On(1, [](NetworkClient& c) { return c.SetPlayerProperties(1, {{"Kills", 99}}); });
    w.On(1, [](NetworkClient& c) { return c.SetLocalPlayerProperties({{"Kills", 1}}); });
    ASSERT_TRUE(w.AdvanceUntil([&] { return w.journal(0).Has("player-props:2:{\"Kills\": 1}"); }));
    EXPECT_TRUE(w.journal(0).Starting("player-props:1").empty());
    EXPECT_EQ(w.client(0).localPlayer()->customProperties.Find("Kills"), nullptr);
}

}  // namespace
}  // namespace pinehunt
