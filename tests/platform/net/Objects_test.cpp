/*
 * Checks how networked objects are created, numbered, destroyed and refused. In the fixture tests
 * device 0 is actor 1 and master of "r1", and device 1 is actor 2. A test makes its request inside
 * On, can check the returned object or refusal at once, and calls Settle before it looks at the
 * other device's copy. Copies are found by view id, and the expected ids follow from the actor:
 * 100001 is the first for actor 1, 200001 the first for actor 2. The rates test at the end needs
 * no room.
 */
#include <gtest/gtest.h>

#include "NetTestWorld.h"

namespace pinehunt {
namespace {

using testing::NetTestWorld;

class Objects : public ::testing::Test {
  protected:
    // The order decides the roles: the creator becomes master, the joiner actor 2. Settling lets
    // both devices learn of each other before a test starts.
    void SetUp() override {
        w.CreateRoom(0, "r1");
        w.JoinRoom(1, "r1");
        w.Settle();
    }
    // GoogleTest builds a new fixture for each test, so actor numbers and view ids start afresh
    // every time.
    NetTestWorld w{2};
};

TEST_F(Objects, PlayerObjectsCarryOwnerAndDataFromTheirFirstHook) {
    GameObject* avatar = w.On(1, [](NetworkClient& c) {
        return c.Instantiate("Avatar", Vector3(3, 0, 4), Math::Identity(), ValueArray{7, "red"});
    });
    ASSERT_NE(avatar, nullptr);
    const NetworkView* mine = avatar->GetComponent<NetworkView>();
    // Checked before Settle: the creator assigns the id itself, without waiting for the service.
    EXPECT_EQ(mine->viewId(), 200001);
    EXPECT_EQ(mine->ownerActorNumber(), 2);
    EXPECT_TRUE(mine->IsMine());
    w.Settle();
    const NetworkView* copy = w.client(0).FindView(200001);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->IsMine());
    // The copy resolves its owner through the room's player list, to the nickname Add gave device
    // "b".
    EXPECT_EQ(copy->owner()->nickName, "player-b");
    EXPECT_EQ(copy->templateName(), "Avatar");
    EXPECT_EQ(copy->transform().position(), Vector3(3, 0, 4));
    // Awake already saw the id and the data, on both devices.
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(w.journal(i).Has("awake:Avatar:200001 data=[7, \"red\"]")) << i;
    }
}

// Sends a buffered call from its Awake, as an avatar announcing itself does.
class AnnouncesInAwake : public Component {
  public:
    // IsMine limits the call to the creating device. Without it each copy would announce itself as
    // well when it wakes.
    void Awake() override {
        NetworkView* view = GetComponent<NetworkView>();
        if (view != nullptr && view->IsMine())
            view->RPC("Note", RpcTarget::AllBuffered, std::string("hello"));
    }
};

// The receiver needs the view before it can run Note on it, so the creation must travel ahead of a
// call made during Awake. This is checked for a client already in the room and for one that joins
// afterwards.
TEST_F(Objects, ACallSentWhileTheObjectWakesFollowsItsCreation) {
    for (size_t i = 0; i < 3; ++i) {
        // The third device is added only after the call was sent, so it can get the call from the
        // room's buffer alone.
        if (i == 2) w.Add();
        w.runner.device(i).templates().Register("Announcer", [](World& world) -> GameObject& {
            GameObject& o = world.Create("Announcer");
            o.AddComponent<NetworkView>();
            o.AddComponent<testing::CallLog>();
            o.AddComponent<AnnouncesInAwake>();
            return o;
        });
        // By now both devices in the room have the template, which the receiving one needs to
        // build its copy.
        if (i == 1) {
            ASSERT_NE(w.On(1,
                           [](NetworkClient& c) {
                               return c.Instantiate("Announcer", Vector3(0), Math::Identity(),
                                                    ValueArray{});
                           }),
                      nullptr);
            w.Settle();
        }
    }
    EXPECT_TRUE(w.journal(0).Has("note:Announcer:hello from 2")) << "a client in the room";
    w.JoinRoom(2, "r1");
    w.Settle();
    EXPECT_TRUE(w.journal(2).Has("note:Announcer:hello from 2"))
        << "a late joiner, from the buffer";
    EXPECT_FALSE(w.runner.device(0).log().Contains("dropped", LogLevel::Warning));
}

// The root gets 100001 and its child 100002, and destroying the root removes both on the other
// device.
TEST_F(Objects, EveryViewOfAnObjectGetsAnId) {
    GameObject* pair = w.On(
        0, [](NetworkClient& c) { return c.Instantiate("Pair", Vector3(0), Math::Identity()); });
    ASSERT_NE(pair, nullptr);
    w.Settle();
    ASSERT_NE(w.client(1).FindView(100001), nullptr);
    ASSERT_NE(w.client(1).FindView(100002), nullptr);
    EXPECT_EQ(w.client(1).FindView(100002)->gameObject().name(), "PairChild");
    w.On(0, [&](NetworkClient& c) { return c.Destroy(*pair); });
    w.Settle();
    EXPECT_EQ(w.client(1).FindView(100001), nullptr);
    EXPECT_EQ(w.client(1).FindView(100002), nullptr);
    // The creation has left the buffer too, so a later joiner would not be given the destroyed
    // pair.
    EXPECT_EQ(w.service.FindRoom("r1")->bufferedEvents, 0u);
}

TEST_F(Objects, NetworkedDestructionByOwnerOrMasterOnly) {
    GameObject* avatar = w.On(
        0, [](NetworkClient& c) { return c.Instantiate("Avatar", Vector3(0), Math::Identity()); });
    w.Settle();
    // Kept as a number because the object is destroyed later in the test, and because the id finds
    // the copy on either device.
    const int32_t id = avatar->GetComponent<NetworkView>()->viewId();
    // b is neither owner nor master.
    EXPECT_FALSE(w.On(1, [&](NetworkClient& c) { return c.Destroy(*c.FindView(id)); }));
    w.Settle();
    EXPECT_NE(w.client(0).FindView(id), nullptr);
    // The refusal is logged on the device that asked, and the owner's object stays.
    EXPECT_TRUE(w.device(1).log().Contains("only its owner or the master", LogLevel::Error));

    GameObject* mineB = w.On(
        1, [](NetworkClient& c) { return c.Instantiate("Crate", Vector3(0), Math::Identity()); });
    w.Settle();
    const int32_t idB = mineB->GetComponent<NetworkView>()->viewId();
    // The master may destroy b's object.
    EXPECT_TRUE(w.On(0, [&](NetworkClient& c) { return c.Destroy(*c.FindView(idB)); }));
    // Here device 0 is both the owner and the master.
    EXPECT_TRUE(w.On(0, [&](NetworkClient& c) { return c.Destroy(*c.FindView(id)); }));
    w.Settle();
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(w.client(i).FindView(id), nullptr);
        EXPECT_EQ(w.client(i).FindView(idB), nullptr);
        // Both templates carry a CallLog, so finding none shows that the objects themselves are
        // gone, not just their registry entries.
        EXPECT_EQ(w.device(i).world().FindObjectOfType<testing::CallLog>(), nullptr) << i;
    }
}

TEST_F(Objects, RoomObjectsAreMasterOnly) {
    // Device 1 is in the room but is not its master, so it gets no object.
    EXPECT_EQ(w.On(1,
                   [](NetworkClient& c) {
                       return c.InstantiateRoomObject("Crate", Vector3(0), Math::Identity());
                   }),
              nullptr);
    GameObject* crate = w.On(0, [](NetworkClient& c) {
        return c.InstantiateRoomObject("Crate", Vector3(0), Math::Identity());
    });
    ASSERT_NE(crate, nullptr);
    EXPECT_TRUE(crate->GetComponent<NetworkView>()->isRoomObject());
    // A room object still records who created it: actor 1.
    EXPECT_EQ(crate->GetComponent<NetworkView>()->creatorActorNumber(), 1);
}

// One template exists but lacks a view, the other was never registered. Both give null.
TEST_F(Objects, TemplatesThatCantBeNetworkedAreRefused) {
    EXPECT_EQ(w.On(0,
                   [](NetworkClient& c) {
                       return c.Instantiate("NoView", Vector3(0), Math::Identity());
                   }),
              nullptr);
    EXPECT_TRUE(w.device(0).log().Contains("has no NetworkView", LogLevel::Error));
    EXPECT_EQ(w.On(0,
                   [](NetworkClient& c) {
                       return c.Instantiate("Missing", Vector3(0), Math::Identity());
                   }),
              nullptr);
    w.Settle();
    // Neither refused attempt left anything in the room's buffer.
    EXPECT_EQ(w.service.FindRoom("r1")->bufferedEvents, 0u);
}

TEST_F(Objects, LeavingTheRoomRemovesTheNetworkedObjectsHere) {
    w.On(0, [](NetworkClient& c) { return c.Instantiate("Avatar", Vector3(0), Math::Identity()); });
    w.On(1, [](NetworkClient& c) { return c.Instantiate("Avatar", Vector3(0), Math::Identity()); });
    w.Settle();
    w.On(1, [](NetworkClient& c) { return c.LeaveRoom(); });
    w.Settle();
    // The leaver drops every networked object, including its copy of the other player's avatar.
    // The device that stays loses only the leaver's avatar and keeps its own.
    EXPECT_TRUE(w.device(1).world().FindObjectsOfType<NetworkView>().empty());
    EXPECT_EQ(w.device(0).world().FindObjectsOfType<NetworkView>().size(), 1u);
}

TEST(Rates, SendAndSerializationRates) {
    NetTestWorld w(1);
    NetworkClient& c = w.client(0);
    EXPECT_EQ(c.sendRate(), 20);
    EXPECT_EQ(c.serializationRate(), 10);
    // Asking for 30 with a send rate of 20 gives 20.
    w.On(0, [](NetworkClient& cl) {
        cl.SetSerializationRate(30);
        return 0;
    });
    EXPECT_EQ(c.serializationRate(), 20) << "never above the send rate";
    // Lowering the send rate pulls the serialization rate down with it, from 20 to 5.
    c.SetSendRate(5);
    EXPECT_EQ(c.serializationRate(), 5);
    // The send rate has to rise first: with it still at 5, the 15 requested next would be cut to
    // 5.
    c.SetSendRate(30);
    c.SetSerializationRate(15);
    EXPECT_EQ(c.serializationRate(), 15);
    // Zero is raised to the minimum of 1.
    c.SetSendRate(0);
    EXPECT_EQ(c.sendRate(), 1);
}

}  // namespace
}  // namespace pinehunt
