/*
 * Sends remote calls between the devices of a NetTestWorld and checks who runs them, in what
 * order, and what is left for others once a player leaves. A test acts as one device through w.On,
 * lets the traffic through with w.Settle, then reads the devices' journals, which hold text lines
 * such as "note:Avatar:hi from 2". Devices count from 0 and actor numbers from 1 in joining order,
 * so device 1 is actor 2. A check made before Settle sees what ran on the spot; one made after it
 * also sees what came over the network.
 */
#include <gtest/gtest.h>

#include <set>

#include "NetTestWorld.h"

namespace pinehunt {
namespace {

using testing::CallLog;
using testing::NetTestWorld;

// Three players in a room; a (actor 1) is master and owns an avatar every client has.
class Rpc : public ::testing::Test {
  protected:
    // The joins run in device order, which fixes the actor numbers the expected lines rely on. A
    // failed ASSERT here also keeps the test body from running, so the tests may use viewId and
    // avatar unchecked.
    void SetUp() override {
        w.CreateRoom(0, "r1");
        w.JoinRoom(1, "r1");
        w.JoinRoom(2, "r1");
        avatar = w.On(0, [](NetworkClient& c) {
            return c.Instantiate("Avatar", Vector3(1, 0, 2), Math::Identity());
        });
        ASSERT_NE(avatar, nullptr);
        viewId = avatar->GetComponent<NetworkView>()->viewId();
        // The other devices have no copy of the avatar until the creation has travelled, so the
        // lookup below has to come after this.
        w.Settle();
        for (size_t i = 0; i < w.size(); ++i) {
            ASSERT_NE(w.client(i).FindView(viewId), nullptr) << i;
            // Drops the lines written during joining and creation, so that a test counts only what
            // it caused itself.
            w.journal(i).lines.clear();
        }
    }
    NetworkView& ViewOn(size_t device) { return *w.client(device).FindView(viewId); }
    // Returns the devices whose journal holds the line exactly once. A device that got it twice
    // fails the expectation and is also left out of the set, so a double delivery cannot pass as a
    // receipt.
    std::set<size_t> Receivers(const std::string& line) {
        std::set<size_t> out;
        for (size_t i = 0; i < w.size(); ++i) {
            if (w.journal(i).Count(line) == 1) out.insert(i);
            EXPECT_LE(w.journal(i).Count(line), 1u) << "delivered twice on " << i;
        }
        return out;
    }
    NetTestWorld w{3};
    // Device 0's own copy, not owned here. The copies on other devices are reached by viewId
    // through ViewOn.
    GameObject* avatar = nullptr;
    int32_t viewId = 0;
};

// One way of addressing a call. With toPlayerC set the call names a player instead of a target,
// and target then plays no part in sending it.
struct TargetCase {
    const char* label;
    RpcTarget target;
    bool toPlayerC;
    std::set<size_t> receivers;  // called by b (device 1)
};
// GoogleTest finds this by argument lookup and prints the label in place of the struct's raw
// bytes.
void PrintTo(const TargetCase& c, std::ostream* os) {
    *os << c.label;
}

class RpcTargets : public Rpc, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(RpcTargets, ReachExactlyTheirReceivers) {
    const TargetCase& c = GetParam();
    w.On(1, [&](NetworkClient&) {
        if (c.toPlayerC) {
            // Actor 3 is device 2, hence the expected receiver set {2} for this case.
            ViewOn(1).RPC("Note", PlayerRef{3}, std::string("hi"));
        } else {
            ViewOn(1).RPC("Note", c.target, std::string("hi"));
        }
        return 0;
    });
    w.Settle();
    EXPECT_EQ(Receivers("note:Avatar:hi from 2"), c.receivers) << c.label;
}

// The label becomes the test's name suffix, where GoogleTest accepts only letters, digits and
// underscores and wants no duplicates.
INSTANTIATE_TEST_SUITE_P(
    Cases, RpcTargets,
    ::testing::Values(TargetCase{"All", RpcTarget::All, false, {0, 1, 2}},
                      TargetCase{"AllBuffered", RpcTarget::AllBuffered, false, {0, 1, 2}},
                      TargetCase{"Others", RpcTarget::Others, false, {0, 2}},
                      TargetCase{"OthersBuffered", RpcTarget::OthersBuffered, false, {0, 2}},
                      TargetCase{"MasterClient", RpcTarget::MasterClient, false, {0}},
                      TargetCase{"Player", RpcTarget::Player, true, {2}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Rpc, TheCallerRunsAllAtOnceAndItsOwnTargetsWithoutTheNetwork) {
    w.On(1, [&](NetworkClient&) {
        ViewOn(1).RPC("Note", RpcTarget::All, std::string("now"));
        return 0;
    });
    // There has been no Settle yet: b has run its own call already while a, which needs the
    // network, has not. Settling first would hide the difference.
    EXPECT_TRUE(w.journal(1).Has("note:Avatar:now from 2"));
    EXPECT_FALSE(w.journal(0).Has("note:Avatar:now from 2"));

    // The master calling the master, and a player calling itself, run at once, once.
    w.On(0, [&](NetworkClient&) {
        ViewOn(0).RPC("Note", RpcTarget::MasterClient, std::string("self"));
        ViewOn(0).RPC("Note", PlayerRef{1}, std::string("me"));
        return 0;
    });
    EXPECT_TRUE(w.journal(0).Has("note:Avatar:self from 1"));
    EXPECT_TRUE(w.journal(0).Has("note:Avatar:me from 1"));
    w.Settle();
    // Checked again after settling, because a copy echoed back over the network would only show
    // now, as a count of two.
    EXPECT_EQ(Receivers("note:Avatar:self from 1"), std::set<size_t>{0});
    EXPECT_EQ(Receivers("note:Avatar:me from 1"), std::set<size_t>{0});
}

// Angry is not zero, so a value lost on the way and left at the default Calm would be noticed.
enum class Mood { Calm = 0, Angry = 3 };

TEST_F(Rpc, TypedArgumentsArriveAsTheHandlerTypes) {
    // Starts with values that differ from those sent, so a field that was never filled in fails
    // its check.
    struct Got {
        int i = 0;
        float f = 0;
        std::string s;
        Vector3 v{0};
        Quaternion q{1, 0, 0, 0};
        bool b = false;
        PlayerRef p;
        std::vector<int> list;
        Bytes bytes;
        Mood mood = Mood::Calm;
        Value any;
        int calls = 0;
    };
    Got got;
    NetworkView& onC = ViewOn(2);
    onC.RegisterRpc("Typed",
                    [&](int i, float f, std::string s, Vector3 v, Quaternion q, bool b, PlayerRef p,
                        std::vector<int> list, Bytes bytes, Mood mood, Value any) {
                        // The right side is built before the assignment, so got.calls + 1 still
                        // reads the old count. A second delivery would give 2 and fail the ASSERT
                        // below.
                        got = Got{i, f, s, v, q, b, p, list, bytes, mood, any, got.calls + 1};
                    });
    const Quaternion q = Math::Euler(Vector3(0, 90, 0));
    w.On(0, [&](NetworkClient&) {
        ViewOn(0).RPC("Typed", RpcTarget::Others, -7, 2.5f, "text", Vector3(1, 2, 3), q, true,
                      PlayerRef{2}, std::vector<int>{4, 5}, Bytes{9, 8}, Mood::Angry,
                      Value(ValueMap{{"k", 1}}));
        return 0;
    });
    w.Settle();
    ASSERT_EQ(got.calls, 1);
    EXPECT_EQ(got.i, -7);
    EXPECT_EQ(got.f, 2.5f);
    EXPECT_EQ(got.s, "text");
    EXPECT_EQ(got.v, Vector3(1, 2, 3));
    EXPECT_EQ(got.q, q);
    EXPECT_TRUE(got.b);
    EXPECT_EQ(got.p.actorNumber, 2);
    EXPECT_EQ(got.list, (std::vector<int>{4, 5}));
    EXPECT_EQ(got.bytes, (Bytes{9, 8}));
    EXPECT_EQ(got.mood, Mood::Angry);
    EXPECT_EQ(got.any, Value(ValueMap{{"k", 1}}));
}

// A handler runs only if the number and the types of the arguments match its parameters. Of the
// four calls three are refused, one for its type and two for their count, and the last one shows
// that a refusal does not block later calls.
TEST_F(Rpc, ArgumentsThatDoNotFitAreLoggedAndDropped) {
    int calls = 0;
    ViewOn(2).RegisterRpc("Damage", [&](float, PlayerRef) { ++calls; });
    w.On(0, [&](NetworkClient&) {
        ViewOn(0).RPC("Damage", RpcTarget::Others, 40, PlayerRef{1});        // int, not float
        ViewOn(0).RPC("Damage", RpcTarget::Others, 40.0f);                   // one short
        ViewOn(0).RPC("Damage", RpcTarget::Others, 40.0f, PlayerRef{1}, 3);  // one more
        ViewOn(0).RPC("Damage", RpcTarget::Others, 40.0f, PlayerRef{1});     // fits
        return 0;
    });
    w.Settle();
    EXPECT_EQ(calls, 1);
    int errors = 0;
    for (const LogEntry& e : w.device(2).log().entries()) {
        if (e.level == LogLevel::Error && e.message.find("do not fit") != std::string::npos)
            errors += e.repeats;
    }
    EXPECT_EQ(errors, 3);
}

TEST_F(Rpc, ACallForAMissingViewIsDroppedAndReachesNoOtherView) {
    GameObject* crate = w.On(
        0, [](NetworkClient& c) { return c.Instantiate("Crate", Vector3(0), Math::Identity()); });
    w.Settle();
    // Read while the crate still exists: after Destroy the pointer must not be used, and the id is
    // what remains to look the view up by.
    const int32_t crateId = crate->GetComponent<NetworkView>()->viewId();
    // b destroys nothing; a destroys the crate, then at once calls on it from b's side.
    w.On(0, [&](NetworkClient& c) { return c.Destroy(*crate); });
    // There must be no Settle between the destruction and this call. b has not heard of the
    // destruction yet, so its FindView still returns the crate; c then receives the destruction
    // first and the call second.
    w.On(1, [&](NetworkClient&) {
        w.client(1).FindView(crateId)->RPC("Note", RpcTarget::Others, std::string("late"));
        return 0;
    });
    w.Settle();
    EXPECT_EQ(w.client(2).FindView(crateId), nullptr);
    EXPECT_TRUE(w.journal(2).Starting("note:").empty());
    EXPECT_TRUE(w.device(2).log().Contains("no such view", LogLevel::Warning));
    EXPECT_TRUE(w.journal(0).Starting("note:").empty());
}

// Removes the CallLog from a's copy of the avatar only. The view itself stays, so a can still send
// through it and is among the receivers of All, but its handlers are gone, while b's copy answers
// as before.
TEST_F(Rpc, HandlersOfADestroyedComponentDoNotRun) {
    CallLog* log = avatar->GetComponent<CallLog>();
    w.On(0, [&](NetworkClient&) {
        Destroy(*log);
        return 0;
    });
    w.Settle();
    // The count is compared with this snapshot, so notes from earlier steps would not disturb the
    // check.
    const size_t notesBefore = w.journal(0).Starting("note:").size();
    w.On(0, [&](NetworkClient&) {
        ViewOn(0).RPC("Count", RpcTarget::All, 5);
        ViewOn(0).RPC("Note", RpcTarget::All, std::string("after"));
        return 0;
    });
    w.Settle();
    EXPECT_EQ(ViewOn(0).GetComponent<CallLog>(), nullptr);
    EXPECT_EQ(w.journal(0).Starting("note:").size(), notesBefore)
        << "the destroyed component's note handler did not run";
    EXPECT_EQ(w.journal(1).Starting("note:").size(), 1u) << "the live copy's handler ran";
    EXPECT_EQ(ViewOn(1).GetComponent<CallLog>()->counted, 5);
}

// Device 2 joins after everything has happened and must see the buffered history as one sequence,
// with creations and calls interleaved as they were sent: first object, call 1, second object,
// call 2, call 3.
TEST(BufferedCalls, ALateJoinerGetsCallsAndCreationsInOrder) {
    NetTestWorld w(3);
    w.CreateRoom(0, "r1");
    w.JoinRoom(1, "r1");
    GameObject* a1 = w.On(0, [](NetworkClient& c) {
        return c.Instantiate("Avatar", Vector3(0), Math::Identity(), ValueArray{"first"});
    });
    w.On(0, [&](NetworkClient&) {
        a1->GetComponent<NetworkView>()->RPC("Note", RpcTarget::AllBuffered, std::string("1"));
        // Not buffered: b gets it, but it must be absent from what the late joiner sees.
        a1->GetComponent<NetworkView>()->RPC("Note", RpcTarget::Others, std::string("live-only"));
        return 0;
    });
    w.Settle();
    GameObject* b1 = w.On(1, [](NetworkClient& c) {
        return c.Instantiate("Crate", Vector3(0), Math::Identity(), ValueArray{"second"});
    });
    w.On(1, [&](NetworkClient&) {
        b1->GetComponent<NetworkView>()->RPC("Note", RpcTarget::OthersBuffered, std::string("2"));
        a1->GetComponent<NetworkView>();  // keeps a1 alive in this scope
        return 0;
    });
    // Settling between the two senders fixes the order in which their messages are stored. Without
    // it the places of "2" and "3" could depend on timing.
    w.Settle();
    w.On(0, [&](NetworkClient&) {
        a1->GetComponent<NetworkView>()->RPC("Note", RpcTarget::AllBuffered, std::string("3"));
        return 0;
    });
    w.Settle();

    w.journal(2).lines.clear();
    w.JoinRoom(2, "r1");
    w.Settle();
    const std::vector<std::string> expected = {
        "joined",
        "awake:Avatar:100001 data=[\"first\"]",
        "note:Avatar:1 from 1",
        "awake:Crate:200001 data=[\"second\"]",
        "note:Crate:2 from 2",
        "note:Avatar:3 from 1",
    };
    // Keeps only joins, creations and notes, in journal order. The expected ids show the creator:
    // 100001 was made by actor 1 and 200001 by actor 2.
    std::vector<std::string> seen;
    for (const auto& l : w.journal(2).lines) {
        if (l == "joined" || l.rfind("awake:", 0) == 0 || l.rfind("note:", 0) == 0)
            seen.push_back(l);
    }
    EXPECT_EQ(seen, expected);
}

// Follows three buffered calls: "mine" on a's avatar, "from-a" on the room's crate and "from-b" on
// the same crate. When a leaves, the first goes with its object and the second with its sender, so
// only "from-b" is left for a late joiner.
TEST(BufferedCalls, ALeaversCallsAndObjectsGoRoomObjectsStayWithTheNewMaster) {
    NetTestWorld w(3);
    w.CreateRoom(0, "r1");
    w.JoinRoom(1, "r1");
    GameObject* crate = w.On(0, [](NetworkClient& c) {
        return c.InstantiateRoomObject("Crate", Vector3(0), Math::Identity());
    });
    GameObject* avatarA = w.On(
        0, [](NetworkClient& c) { return c.Instantiate("Avatar", Vector3(0), Math::Identity()); });
    w.Settle();
    // The ids are taken before a leaves, as both pointers belong to a's client and the later
    // checks look at other devices.
    const int32_t crateId = crate->GetComponent<NetworkView>()->viewId();
    const int32_t avatarId = avatarA->GetComponent<NetworkView>()->viewId();
    w.On(0, [&](NetworkClient&) {
        avatarA->GetComponent<NetworkView>()->RPC("Note", RpcTarget::AllBuffered,
                                                  std::string("mine"));
        crate->GetComponent<NetworkView>()->RPC("Note", RpcTarget::AllBuffered,
                                                std::string("from-a"));
        return 0;
    });
    w.On(1, [&](NetworkClient& c) {
        c.FindView(crateId)->RPC("Note", RpcTarget::AllBuffered, std::string("from-b"));
        return 0;
    });
    w.Settle();
    ASSERT_TRUE(w.client(1).FindView(crateId)->isRoomObject());
    EXPECT_TRUE(w.client(0).FindView(crateId)->IsMine());
    EXPECT_FALSE(w.client(1).FindView(crateId)->IsMine());

    // a (the master and the crate's creator) leaves.
    w.On(0, [](NetworkClient& c) { return c.LeaveRoom(); });
    w.Settle();
    EXPECT_EQ(w.client(1).FindView(avatarId), nullptr) << "a's avatar is gone everywhere";
    ASSERT_NE(w.client(1).FindView(crateId), nullptr) << "the room object stays";
    EXPECT_TRUE(w.client(1).isMasterClient());
    // A room object counts as the current master's, so IsMine turns true on b without any transfer
    // being asked for.
    EXPECT_TRUE(w.client(1).FindView(crateId)->IsMine());

    // A late joiner sees the crate and b's call, none of a's calls and not a's avatar.
    w.journal(2).lines.clear();
    w.JoinRoom(2, "r1");
    w.Settle();
    EXPECT_NE(w.client(2).FindView(crateId), nullptr);
    EXPECT_EQ(w.client(2).FindView(avatarId), nullptr);
    EXPECT_EQ(w.journal(2).Starting("note:"), std::vector<std::string>{"note:Crate:from-b from 2"});
    EXPECT_FALSE(w.client(2).FindView(crateId)->IsMine());
}

// The counterpart of the previous test: with cleanupCacheOnLeave off, b's avatar outlives b, and
// its control falls to actor 1, the master.
TEST(BufferedCalls, WithoutCleanUpALeaversObjectsStayAndFallToTheMaster) {
    NetTestWorld w(2);
    w.CreateRoom(0, "r1",
                 testing::Make<RoomOptions>([](RoomOptions& o) { o.cleanupCacheOnLeave = false; }));
    w.JoinRoom(1, "r1");
    GameObject* avatarB = w.On(
        1, [](NetworkClient& c) { return c.Instantiate("Avatar", Vector3(0), Math::Identity()); });
    w.Settle();
    const int32_t id = avatarB->GetComponent<NetworkView>()->viewId();
    w.On(1, [](NetworkClient& c) { return c.LeaveRoom(); });
    w.Settle();
    ASSERT_NE(w.client(0).FindView(id), nullptr);
    EXPECT_TRUE(w.client(0).FindView(id)->IsMine());
    EXPECT_EQ(w.client(0).FindView(id)->controllerActorNumber(), 1);
}

// Uses four players so that the lowest remaining number is not simply the next one: actor 2
// leaves, then actor 1, and the role goes to 3.
TEST(MasterHandOver, PicksTheLowestRemainingActorOnce) {
    NetTestWorld w(4);
    w.CreateRoom(0, "r1");
    for (size_t i = 1; i < 4; ++i)
        w.JoinRoom(i, "r1");
    w.Settle();
    // The second oldest leaves first: no hand-over.
    w.On(1, [](NetworkClient& c) { return c.LeaveRoom(); });
    w.Settle();
    for (size_t i : {0u, 2u, 3u})
        EXPECT_TRUE(w.journal(i).Starting("master:").empty()) << i;

    w.On(0, [](NetworkClient& c) { return c.LeaveRoom(); });
    w.Settle();
    for (size_t i : {2u, 3u}) {
        // Comparing the whole list, not just looking for the line, also rules out a second
        // announcement.
        EXPECT_EQ(w.journal(i).Starting("master:"), std::vector<std::string>{"master:3"}) << i;
        // The player list and the master are up to date when the leave is reported.
        EXPECT_TRUE(w.journal(i).Has("left:1 master=3")) << i;
        EXPECT_EQ(w.client(i).room()->masterClientId(), 3);
    }
    EXPECT_TRUE(w.client(2).isMasterClient());
    EXPECT_FALSE(w.client(3).isMasterClient());
    // The service keeps its own record of the master, which has to agree with what the clients
    // worked out.
    EXPECT_EQ(w.service.FindRoom("r1")->masterActor, 3);
}

// The room is left by dropping the connection instead of by LeaveRoom. Actor 2 takes over, and
// both remaining players are told once.
TEST(MasterHandOver, ADisconnectedMasterIsReplacedToo) {
    NetTestWorld w(3);
    w.CreateRoom(0, "r1");
    w.JoinRoom(1, "r1");
    w.JoinRoom(2, "r1");
    w.On(0, [](NetworkClient& c) {
        c.Disconnect();
        return 0;
    });
    w.Settle();
    EXPECT_EQ(w.journal(1).Starting("master:"), std::vector<std::string>{"master:2"});
    EXPECT_EQ(w.journal(2).Starting("master:"), std::vector<std::string>{"master:2"});
    EXPECT_TRUE(w.journal(0).Has("disconnected:DisconnectByClientLogic"));
}

}  // namespace
}  // namespace pinehunt
