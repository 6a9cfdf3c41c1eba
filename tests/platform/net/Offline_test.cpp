/*
 * Exercises offline mode, where the client completes room requests, callbacks and remote calls
 * inside the call itself. The first test builds its own runner and device, without a RoomService,
 * and checks most results straight after each request; it advances time before it counts the
 * remaining views. The second uses NetTestWorld to show that offline mode and a real connection
 * exclude each other.
 */
#include <gtest/gtest.h>

#include "NetTestWorld.h"

namespace pinehunt {
namespace {

using testing::JournalOf;
using testing::Probe;

// A whole single-player sequence with no service at all.
TEST(Offline, CreateRoomAndCallWithoutAService) {
    DeviceRunner runner;
    Device& d = runner.AddDevice("solo");
    // Keeps the device current for the whole test, since there is no On here to do it per call.
    DeviceScope scope(d);
    testing::NetTestWorld::RegisterContent(d);
    GameObject& probeObject = d.world().Create("probe");
    // Has to exist before offline mode starts, or the "master-server" callback would go
    // unrecorded.
    probeObject.AddComponent<Probe>();
    auto& journal = JournalOf(d);
    NetworkClient& c = NetworkClient::Of(d);
    c.SetNickName("Solo");

    ASSERT_TRUE(c.SetOfflineMode(true));
    EXPECT_TRUE(c.isConnected());
    EXPECT_TRUE(journal.Has("master-server"));

    RoomOptions options;
    options.maxPlayers = 1;
    options.customRoomProperties = {{"Offline", true}};
    ASSERT_TRUE(c.CreateRoom("solo room", options));
    // Joined at once, master, inside the request.
    ASSERT_TRUE(c.inRoom());
    EXPECT_TRUE(c.isMasterClient());
    EXPECT_TRUE(c.room()->isOffline());
    EXPECT_EQ(c.localPlayer()->nickName, "Solo");
    // Looks at the last two lines only, because "master-server" is already in the journal.
    // "created" must come before "joined".
    EXPECT_EQ((std::vector<std::string>{journal.lines.end() - 2, journal.lines.end()}),
              (std::vector<std::string>{"created", "joined"}));

    GameObject* avatar = c.Instantiate("Avatar", Vector3(0), Math::Identity(), ValueArray{1});
    ASSERT_NE(avatar, nullptr);
    NetworkView& view = *avatar->GetComponent<NetworkView>();
    EXPECT_TRUE(view.IsMine());
    GameObject* crate = c.InstantiateRoomObject("Crate", Vector3(0), Math::Identity());
    ASSERT_NE(crate, nullptr);
    // A room object counts as the master's, and the sole player is master.
    EXPECT_TRUE(crate->GetComponent<NetworkView>()->IsMine());

    // Remote calls run locally: to all, to the master (us), to ourselves; not to others.
    view.RPC("Note", RpcTarget::All, std::string("all"));
    view.RPC("Note", RpcTarget::AllBuffered, std::string("buffered"));
    view.RPC("Note", RpcTarget::MasterClient, std::string("master"));
    view.RPC("Note", PlayerRef{1}, std::string("me"));
    view.RPC("Note", RpcTarget::Others, std::string("others"));
    // The prefix leaves out the "awake:" lines. Five calls give four lines: with one player,
    // Others reaches nobody. No time has passed, so each call ran at once and in order.
    EXPECT_EQ(journal.Starting("note:"),
              (std::vector<std::string>{"note:Avatar:all from 1", "note:Avatar:buffered from 1",
                                        "note:Avatar:master from 1", "note:Avatar:me from 1"}));

    ASSERT_TRUE(c.SetLocalPlayerProperties({{"Kills", 2}}));
    EXPECT_TRUE(journal.Has("player-props:1:{\"Kills\": 2}"));
    ASSERT_TRUE(c.SetRoomProperties({{"GameMode", "COOPS"}}));
    EXPECT_TRUE(journal.Has("room-props:{\"GameMode\": \"COOPS\"}"));

    runner.Advance(0.5);
    EXPECT_TRUE(avatar->GetComponent<NetworkView>() != nullptr);
    EXPECT_TRUE(c.Destroy(*crate));
    // Time moves on before the count so that the removal can finish. Of the avatar and the crate,
    // only the avatar's view is left.
    runner.Advance(0.1);
    EXPECT_EQ(d.world().FindObjectsOfType<NetworkView>().size(), 1u);

    ASSERT_TRUE(c.LeaveRoom());
    EXPECT_FALSE(c.inRoom());
    EXPECT_TRUE(journal.Has("left-room"));
    // Also ends offline mode, and reports a cause just as a real disconnect would.
    c.Disconnect();
    EXPECT_FALSE(c.offlineMode());
    EXPECT_FALSE(c.isConnected());
    EXPECT_TRUE(journal.Has("disconnected:DisconnectByClientLogic"));
    runner.Advance(0.1);
    EXPECT_TRUE(d.world().FindObjectsOfType<NetworkView>().empty());
}

TEST(Offline, RefusedWhileConnectedAndConnectRefusedWhileOffline) {
    testing::NetTestWorld w(1);
    w.Connect(0);
    EXPECT_FALSE(w.On(0, [](NetworkClient& c) { return c.SetOfflineMode(true); }));
    w.On(0, [](NetworkClient& c) {
        c.Disconnect();
        return 0;
    });
    // The disconnect has to complete first, as offline mode is refused while connected.
    w.Settle();
    EXPECT_TRUE(w.On(0, [](NetworkClient& c) { return c.SetOfflineMode(true); }));
    EXPECT_FALSE(w.On(0, [](NetworkClient& c) { return c.ConnectUsingSettings(); }));
    // Leaving offline mode is quiet.
    w.journal(0).lines.clear();
    EXPECT_TRUE(w.On(0, [](NetworkClient& c) { return c.SetOfflineMode(false); }));
    // The journal was emptied just before the switch, so any callback it raised would show here.
    EXPECT_TRUE(w.journal(0).lines.empty());
    // Asserts inside that a real connection works again after offline mode.
    w.Connect(0);
}

}  // namespace
}  // namespace pinehunt
