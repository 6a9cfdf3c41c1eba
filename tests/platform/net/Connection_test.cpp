/*
 * Drives a client through connecting, losing a connection and coming back, and compares the state
 * and the journal of callbacks with what each step should leave behind. Most tests act on a client
 * inside On, move simulated time with Advance or Settle, and then read the journal. The ways a
 * connection can end run as a table through one parameterised test, so a new cause needs just a
 * new row. The closing tests go below NetworkClient: they open a connection directly on the
 * RoomService and push bytes into its up direction, to see how the service and a real client treat
 * input that no proper client would send.
 */
#include <gtest/gtest.h>

#include "NetTestWorld.h"

namespace pinehunt {
namespace {

using testing::NetTestWorld;

TEST(Connection, ConnectReportsConnectedThenMasterServer) {
    NetTestWorld w(1);
    EXPECT_EQ(w.client(0).state(), ClientState::Disconnected);
    w.Connect(0);
    // The whole journal is compared, so an extra callback or a swapped order fails as well as a
    // missing one.
    EXPECT_EQ(w.journal(0).lines, (std::vector<std::string>{"connected", "master-server"}));
    EXPECT_EQ(w.client(0).cloudRegion(), "eu");
    EXPECT_EQ(w.client(0).state(), ClientState::ConnectedToMaster);
    w.Advance(2.5);
    EXPECT_GE(w.client(0).ping(), 0);
    // The client's estimate of service time has to follow the runner's clock to within a tenth of
    // a second.
    EXPECT_NEAR(w.client(0).serverTime(), w.runner.now(), 0.1);
}

// One row of the table: provoke brings the connection to its end, then wait seconds of simulated
// time pass before the journal is read. The wait has to be long enough for the cause to reach the
// client.
struct CauseCase {
    const char* label;
    std::function<void(NetTestWorld&)> provoke;
    double wait;
    DisconnectCause cause;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CauseCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const CauseCase& c, std::ostream* os) {
    *os << c.label;
}

class DisconnectCauses : public ::testing::TestWithParam<CauseCase> {};

TEST_P(DisconnectCauses, AreReportedOnce) {
    const CauseCase& c = GetParam();
    // The app id is fixed here because the wrong_app_id case depends on the client naming a
    // different one.
    RoomService::Options options;
    options.appId = "pinehunt";
    NetTestWorld w(1, options);
    c.provoke(w);
    w.Advance(c.wait);
    const std::string line = std::string("disconnected:") + DisconnectCauseName(c.cause);
    // Comparing the full filtered list checks the cause and the count together: for by_server it
    // must be exactly one "disconnected:DisconnectByServerLogic".
    EXPECT_EQ(w.journal(0).Starting("disconnected:"), std::vector<std::string>{line}) << c.label;
    EXPECT_EQ(w.client(0).state(), ClientState::Disconnected);
    EXPECT_FALSE(w.client(0).isConnected());
}

// Leaves client 0 connected and inside a room. The cases that use it never call Connect
// themselves, so they rely on CreateRoom to bring the connection up first.
void ConnectAndJoin(NetTestWorld& w) {
    w.CreateRoom(0, "r1");
}

// The labels become the suffixes of the test names, so they must be unique and may hold just
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisconnectCauses,
    ::testing::Values(
        CauseCase{"no_service",
                  [](NetTestWorld& w) {
                      // With no service at all there is nothing to open a connection on. The next
                      // case has a service that turns connections away, and both must end in the
                      // same cause.
                      w.client(0).SetRoomService(nullptr);
                      w.On(0, [](NetworkClient& c) { return c.ConnectUsingSettings(); });
                  },
                  0.1, DisconnectCause::ExceptionOnConnect},
        CauseCase{"not_accepting",
                  [](NetTestWorld& w) {
                      w.service.SetAcceptingConnections(false);
                      w.On(0, [](NetworkClient& c) { return c.ConnectUsingSettings(); });
                  },
                  0.1, DisconnectCause::ExceptionOnConnect},
        CauseCase{"invalid_region",
                  [](NetTestWorld& w) {
                      w.On(0, [](NetworkClient& c) { return c.ConnectToRegion("atlantis"); });
                  },
                  0.2, DisconnectCause::InvalidRegion},
        CauseCase{"wrong_app_id",
                  [](NetTestWorld& w) {
                      // The id has to change before the connect call, since the service compares
                      // it while the connection is being set up.
                      w.client(0).settings().appId = "other";
                      w.On(0, [](NetworkClient& c) { return c.ConnectUsingSettings(); });
                  },
                  0.2, DisconnectCause::InvalidAuthentication},
        CauseCase{"by_client",
                  [](NetTestWorld& w) {
                      ConnectAndJoin(w);
                      // The 0 is a dummy result: On hands back what its callable returns, and this
                      // one has nothing to tell.
                      w.On(0, [](NetworkClient& c) {
                          c.Disconnect();
                          return 0;
                      });
                  },
                  0.1, DisconnectCause::DisconnectByClientLogic},
        CauseCase{"by_server",
                  [](NetTestWorld& w) {
                      ConnectAndJoin(w);
                      // The result counts the connections closed. A 1 confirms that "user-a" is
                      // the user of client 0, so the case can't pass through some other failure.
                      EXPECT_EQ(w.service.DisconnectUser("user-a"), 1);
                  },
                  0.1, DisconnectCause::DisconnectByServerLogic},
        CauseCase{"client_timeout",
                  [](NetTestWorld& w) {
                      ConnectAndJoin(w);
                      // Blocking the link closes nothing, so silence is the client's one sign of
                      // trouble. That is why this case waits 10.5 s, which must outlast the
                      // client's own timeout, while the others need a fraction of a second.
                      w.client(0).SetLinkConditions(testing::Make<LinkConditions>(
                          [](LinkConditions& o) { o.blocked = true; }));
                  },
                  10.5, DisconnectCause::ClientTimeout}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(Connection, ALostConnectionReportsTheRoomLeftBeforeTheDisconnection) {
    NetTestWorld w(2);
    w.CreateRoom(0, "r1");
    w.JoinRoom(1, "r1");
    EXPECT_EQ(w.service.DisconnectUser("user-a"), 1);
    w.Advance(0.2);
    // A reference to the live journal: the iterators taken from it below hold only while nothing
    // is appended, so no time may pass before they are compared.
    const auto& lines = w.journal(0).lines;
    const auto left = std::find(lines.begin(), lines.end(), "left-room");
    const auto gone = std::find(lines.begin(), lines.end(), "disconnected:DisconnectByServerLogic");
    // Both must be found before they are compared. If the disconnection were missing, gone would
    // equal end() and the order check would pass for the wrong reason.
    ASSERT_NE(left, lines.end());
    ASSERT_NE(gone, lines.end());
    EXPECT_LT(left, gone);
    EXPECT_FALSE(w.client(0).inRoom());

    // Disconnecting on purpose reports only the disconnection.
    w.On(1, [](NetworkClient& c) {
        // Client 1 is still in the room here, so a "left-room" line could have been written.
        c.Disconnect();
        return 0;
    });
    w.Advance(0.2);
    EXPECT_EQ(std::count(w.journal(1).lines.begin(), w.journal(1).lines.end(), "left-room"), 0);
}

// Moves the service's clock 16 s ahead without running the devices. The clients see no time pass,
// so their own timeout can't fire first and the cause has to come from the service.
TEST(Connection, ServerTimeoutWhenTheServiceStopsHearingTheClient) {
    NetTestWorld w(2);
    w.CreateRoom(0, "r1");
    w.JoinRoom(1, "r1");
    // Device a stops running (a frozen phone) while the service goes on.
    w.service.Step(w.runner.now() + 16);
    // The same step that drops both players also removes the room, because a room created with
    // default options does not outlive its last player.
    EXPECT_EQ(w.service.FindRoom("r1"), std::nullopt) << "both timed out: nobody stepped";
    // The clients have not run since the jump; this short advance lets client 0 pick up the cause
    // the service left for it.
    w.Advance(0.1);
    EXPECT_EQ(w.journal(0).Starting("disconnected:"),
              std::vector<std::string>{"disconnected:ServerTimeout"});
}

// Assembles runner, device and service by hand, because the service has to be destroyed halfway
// through while the device keeps running.
TEST(Connection, AServiceThatGoesAwayIsAnException) {
    DeviceRunner::Options o;
    o.echoLevel = LogLevel::Off;
    DeviceRunner runner(o);
    Device& d = runner.AddDevice("a");
    testing::NetTestWorld::RegisterContent(d);
    auto service = std::make_unique<RoomService>();
    // The hook stays registered after the service is gone. It captures the pointer by reference
    // and tests it on each step, so it turns into a no-op once reset() has run.
    runner.AddStepHook([&] {
        if (service) service->Step(runner.now());
    });
    NetworkClient& c = NetworkClient::Of(d);
    c.SetRoomService(service.get());
    {
        // There is no On without NetTestWorld, so the test opens the device scope itself. The
        // probe is added before connecting so that it is present for the callbacks the journal
        // records.
        DeviceScope scope(d);
        d.world().Create("probe").AddComponent<testing::Probe>();
        c.ConnectUsingSettings();
    }
    ASSERT_TRUE(runner.AdvanceUntil([&] { return c.isConnectedAndReady(); }, 2));
    // The client was given a raw pointer, so it must let go of the service before the service is
    // destroyed; in the other order it would hold a dangling pointer.
    c.SetRoomService(nullptr);
    service.reset();
    runner.Advance(0.1);
    EXPECT_EQ(testing::JournalOf(d).Starting("disconnected:"),
              std::vector<std::string>{"disconnected:Exception"});
}

// Connects again from inside OnDisconnected. This works only if the client has finished tearing
// down the old connection by the time it reports the loss.
TEST(Connection, ReconnectingFromTheDisconnectCallbackWorks) {
    NetTestWorld w(1);
    w.Connect(0);
    struct Reconnect : NetworkBehaviour {
        void OnDisconnected(DisconnectCause) override {
            NetworkClient::Of(gameObject().world().device()).ConnectToRegion("us");
        }
    };
    w.On(0, [](NetworkClient& c) {
        // The component has to exist before Disconnect is called, or nobody would be there to hear
        // the callback.
        GameObject::Create("re").AddComponent<Reconnect>();
        c.Disconnect();
        return 0;
    });
    ASSERT_TRUE(w.AdvanceUntil([&] { return w.client(0).isConnectedAndReady(); }));
    // Being ready could also describe the old connection. The region tells them apart, since "us"
    // is requested in the callback alone.
    EXPECT_EQ(w.client(0).cloudRegion(), "us");
}

// The service closes connections that break the protocol; raw bytes come straight from a
// connection, as from a peer that does not run this client.
TEST(Connection, ProtocolViolationsAndGarbageFromAPeer) {
    RoomService service;
    auto raw = service.Connect();
    Bytes packet;
    // A join as the very first message, with no Hello before it, is out of order for the protocol,
    // so the service closes the connection and records the cause on it.
    wire::AppendMessage(packet, wire::JoinRoom{"r1", ""});
    raw->up.Send(packet, true, 0);
    service.Step(0.1);
    EXPECT_TRUE(raw->closedByService);
    EXPECT_EQ(raw->serviceCloseCause, DisconnectCause::OperationNotAllowedInCurrentState);

    // Garbage after a valid handshake is logged and dropped; the connection stays usable.
    auto peer = service.Connect();
    // The hello, the junk and the create are all sent reliably at 0.1 and handled by the single
    // Step(0.2) below, in the order they were sent.
    Bytes hello;
    wire::AppendMessage(hello, wire::Hello{"pinehunt", "1.0", "eu", "x", "u"});
    peer->up.Send(hello, true, 0.1);
    // A fixed seed makes the junk the same on each run, so a failure can be repeated.
    Random random(3);
    for (int i = 0; i < 500; ++i) {
        Bytes junk(static_cast<size_t>(random.Range(1, 40)));
        for (auto& b : junk)
            b = static_cast<uint8_t>(random.Range(0, 256));
        // Keep the kinds away from the handshake so the state machine is exercised, not
        // closed, most of the time.
        peer->up.Send(junk, true, 0.1);
    }
    // Sent last, so it is read after the 500 junk packets. The room can only appear if the
    // connection and its handshake state survived them.
    Bytes create;
    wire::AppendMessage(create, testing::Make<wire::CreateRoom>(
                                    [](wire::CreateRoom& m) { m.name = "after-junk"; }));
    peer->up.Send(create, true, 0.1);
    service.Step(0.2);
    // Asks for at least one warning, not one per packet.
    EXPECT_GT(service.log().Count(LogLevel::Warning), 0);
    EXPECT_FALSE(peer->closedByService) << "junk is dropped, the connection kept";
    EXPECT_TRUE(service.FindRoom("after-junk").has_value());
}

// A peer that does not run this client joins and sends calls and state streams with random
// bytes inside well-framed messages (the service forwards their contents untouched). The
// client logs and drops each, and still takes the valid call after them.
TEST(Connection, GarbageFromAPeerIsDroppedByTheClient) {
    NetTestWorld w(1);
    w.CreateRoom(0, "r1");
    auto peer = w.service.Connect();
    // Generic, so one helper sends each kind of wire message. Packets go out reliably, stamped
    // with the connection's own service time.
    auto send = [&](auto message) {
        Bytes packet;
        wire::AppendMessage(packet, message);
        peer->up.Send(packet, true, peer->serviceTime);
    };
    // The hello must come first: a join before it would get the connection closed, as the previous
    // test shows.
    send(wire::Hello{"pinehunt", "1.0", "eu", "raw", "raw"});
    send(wire::JoinRoom{"r1", ""});
    wire::Instantiate body;
    body.templateName = "Avatar";
    // The peer chooses this view id itself, and the calls and streams below address the same one.
    body.viewIds = {200001};
    send(body);
    w.Settle();
    // Without this view on the client, the junk below could be dropped for an unknown target and
    // its contents would never be decoded.
    ASSERT_NE(w.client(0).FindView(200001), nullptr);

    Random random(11);
    for (int i = 0; i < 300; ++i) {
        // A length of 0 is possible, so empty arguments and empty stream data are tried too.
        Bytes junk(static_cast<size_t>(random.Range(0, 48)));
        for (auto& b : junk)
            b = static_cast<uint8_t>(random.Range(0, 256));
        // Even rounds call "Note" and odd rounds "Count", so the junk is read against two
        // different methods. The BlobRef is built from a pointer and a length into junk, which
        // must stay alive until the message is serialised.
        send(wire::Rpc{200001, static_cast<uint8_t>(RpcTarget::Others), 0,
                       i % 2 == 0 ? "Note" : "Count", wire::BlobRef{junk.data(), junk.size()}});
        // A batch entry is a view id followed by a length-prefixed blob, so this one is well
        // framed and only its contents are random.
        Bytes entries;
        ByteWriter ew(entries);
        ew.VarU32(200001);
        ew.Blob(junk.data(), junk.size());
        // In 100 of the 300 rounds (0, 3, 6 and so on) loose junk follows the good entry, so that
        // the framing of the batch itself can break as well.
        if (i % 3 == 0) entries.insert(entries.end(), junk.begin(), junk.end());
        Bytes packet;
        wire::AppendMessage(packet,
                            wire::StreamBatch{wire::BlobRef{entries.data(), entries.size()}});
        // Streams go out unreliably, unlike the calls, which pass through send.
        peer->up.Send(packet, false, peer->serviceTime);
    }
    Bytes good;
    ByteWriter gw(good);
    netargs::WriteArgs(gw, std::string("valid"));
    send(wire::Rpc{200001, static_cast<uint8_t>(RpcTarget::Others), 0, "Note",
                   wire::BlobRef{good.data(), good.size()}});
    w.Settle();
    EXPECT_TRUE(w.client(0).isConnectedAndReady());
    // The raw peer joined second, so it is actor 2.
    EXPECT_TRUE(w.journal(0).Has("note:Avatar:valid from 2"));
    // Up to 600 bad messages were sent and either log level counts. The bar is kept low rather
    // than tied to an exact number.
    EXPECT_GT(w.device(0).log().Count(LogLevel::Error) + w.device(0).log().Count(LogLevel::Warning),
              100);
}

}  // namespace
}  // namespace pinehunt
