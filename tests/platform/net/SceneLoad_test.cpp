/*
 * Checks how network delivery and scene loading fit together: messages that arrive while a device
 * loads a scene are held, then delivered in order once it is ready. The tests start loads directly
 * through a device's scenes() or through the client's LoadLevel, and compare the journal before
 * and after. The later tests cover following the room's level and stopping delivery by hand with
 * messageQueueRunning.
 */
#include <gtest/gtest.h>

#include "NetTestWorld.h"

namespace pinehunt {
namespace {

using testing::NetTestWorld;

TEST(SceneLoad, MessagesWaitForTheLoadAndArriveAfterInOrder) {
    NetTestWorld w(2);
    w.On(0, [&](NetworkClient&) {
        // a has to be in the arena first, because the view it calls below, id 1, belongs to that
        // scene.
        w.device(0).scenes().LoadScene("Arena");
        return 0;
    });
    w.Advance(0.1);
    w.CreateRoom(0, "r1");
    w.JoinRoom(1, "r1");
    w.Settle();

    // b starts a slow load of the arena; a calls the arena's scene view meanwhile.
    w.device(1).scenes().asyncLoadFrames = 30;
    // The returned operation is kept so the test can wait for its isDone instead of guessing how
    // long the load takes.
    auto op = w.On(1, [&](NetworkClient&) { return w.device(1).scenes().LoadSceneAsync("Arena"); });
    w.On(0, [&](NetworkClient& c) {
        for (int i = 1; i <= 3; ++i) {
            c.FindView(1)->RPC("Note", RpcTarget::Others, std::to_string(i));
        }
        return 0;
    });
    w.Advance(0.2);
    // Confirms that the load is still running; otherwise the empty journal on the next line would
    // prove nothing about holding messages.
    EXPECT_TRUE(w.device(1).scenes().loading());
    EXPECT_TRUE(w.journal(1).Starting("note:").empty()) << "held while the scene loads";
    ASSERT_TRUE(w.AdvanceUntil([&] { return op->isDone; }, 3));
    w.Settle();
    EXPECT_EQ(w.journal(1).Starting("note:"),
              (std::vector<std::string>{"note:Manager:1 from 1", "note:Manager:2 from 1",
                                        "note:Manager:3 from 1"}));
}

TEST(SceneLoad, AJoinerThatLoadsTheLevelOnJoinKeepsWhatFollows) {
    NetTestWorld w(2);
    w.CreateRoom(0, "r1");
    w.On(0, [](NetworkClient& c) {
        c.LoadLevel("Arena");
        return 0;
    });
    w.Settle();
    GameObject* avatar = w.On(
        0, [](NetworkClient& c) { return c.Instantiate("Avatar", Vector3(0), Math::Identity()); });
    // Buffers one call on a created object and one on a view that belongs to the scene, since the
    // joiner can reach the second only with the arena loaded.
    w.On(0, [&](NetworkClient& c) {
        avatar->GetComponent<NetworkView>()->RPC("Note", RpcTarget::AllBuffered, std::string("x"));
        c.FindView(1)->RPC("Note", RpcTarget::AllBuffered, std::string("scene"));
        return 0;
    });
    w.Settle();

    // b loads the arena when it has joined: the buffered creation and calls that came in the
    // same packet as the join wait for the load, so they land in the new scene.
    w.probe(1).onJoined = [&] { NetworkClient::Of(w.device(1)).LoadLevel("Arena"); };
    // The onJoined hook must be set before this, as it fires during the join.
    w.JoinRoom(1, "r1");
    w.Settle();
    EXPECT_EQ(w.device(1).scenes().activeScene().name, "Arena");
    EXPECT_NE(w.client(1).FindView(avatar->GetComponent<NetworkView>()->viewId()), nullptr);
    EXPECT_EQ(w.journal(1).Starting("note:"),
              (std::vector<std::string>{"note:Avatar:x from 1", "note:Manager:scene from 1"}));
}

TEST(SceneLoad, TheRoomsLevelIsFollowedWhenSyncIsOn) {
    NetTestWorld w(3);
    // Set on each client before joining, so that the room's level is already followed when it
    // first becomes known.
    for (size_t i = 0; i < 3; ++i)
        w.client(i).automaticallySyncScene = true;
    w.CreateRoom(0, "r1");
    w.JoinRoom(1, "r1");
    w.On(0, [](NetworkClient& c) {
        c.LoadLevel("Arena");
        return 0;
    });
    w.Settle();
    EXPECT_EQ(w.device(1).scenes().activeScene().name, "Arena");
    // A late joiner loads the room's level too.
    w.JoinRoom(2, "r1");
    w.Settle();
    EXPECT_EQ(w.device(2).scenes().activeScene().name, "Arena");
    // Only the master decides the level.
    w.On(1, [](NetworkClient& c) {
        c.LoadLevel("Menu");
        return 0;
    });
    w.Settle();
    // b's LoadLevel does not move a, even though a has syncing on too.
    EXPECT_EQ(w.device(0).scenes().activeScene().name, "Arena");
}

TEST(SceneLoad, DeliveryCanBePausedByHand) {
    NetTestWorld w(2);
    w.CreateRoom(0, "r1");
    w.JoinRoom(1, "r1");
    w.client(1).messageQueueRunning = false;
    w.On(0, [](NetworkClient& c) { return c.SetRoomProperties({{"k", 1}}); });
    // Even a full settle delivers nothing to b while its queue is stopped.
    w.Settle();
    EXPECT_TRUE(w.journal(1).Starting("room-props").empty());
    w.client(1).messageQueueRunning = true;
    w.Advance(0.05);
    // Exactly one line: the change was kept during the pause, neither lost nor delivered twice.
    EXPECT_EQ(w.journal(1).Starting("room-props").size(), 1u);
}

}  // namespace
}  // namespace pinehunt
