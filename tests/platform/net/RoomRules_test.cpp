// What a room refuses and what it keeps bounded: sizes, the buffer, the master's rights,
// states that replace each other, counters under loss and jitter, values on the wire.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "NetTestWorld.h"

namespace pinehunt {
namespace {

using testing::NetTestWorld;

// Three clients share the room and a fourth, index 3, stays out until a test lets it join late and
// see what the buffer replays. Index 0 is the master, and index i is player i + 1.
class RoomRules : public ::testing::Test {
  protected:
    void SetUp() override { w.GatherInRoom("r1", 3); }
    NetworkView& ViewOf(GameObject* object) { return *object->GetComponent<NetworkView>(); }
    // Runs on device i, so the object belongs to that client and the pointer is its own copy. The
    // others have theirs only after a Settle.
    GameObject* Create(size_t i, const char* templateName = "Crate") {
        return w.On(i, [&](NetworkClient& c) {
            return c.Instantiate(templateName, Vector3(0), Math::Identity());
        });
    }
    // The calls that reached device i, as "note:", the object's name, the text and the sender's
    // number.
    std::vector<std::string> NotesSeenBy(size_t i) { return w.journal(i).Starting("note:"); }
    // Read from the service's own room. Creations are counted as well as calls, so tests take a
    // baseline first and compare with it.
    size_t Buffered() { return w.service.FindRoom("r1")->bufferedEvents; }
    size_t BufferedBytes() { return w.service.FindRoom("r1")->bufferedBytes; }

    NetTestWorld w{4};
};

TEST_F(RoomRules, AFloodOfOversizedCallsIsRefusedAndTheRoomGoesOn) {
    GameObject* crate = Create(1);
    w.Settle();
    // Taken after the creation has settled, so that the crate itself is not mistaken for a
    // buffered call.
    const size_t before = Buffered();
    // A hostile or broken client: 500 buffered calls of 200 KB, and calls of 900 KB names.
    const std::string big(200 * 1024, 'x');
    const std::string longName(900 * 1024, 'n');
    w.On(1, [&](NetworkClient&) {
        for (int i = 0; i < 500; ++i)
            ViewOf(crate).RPC("Note", RpcTarget::OthersBuffered, big);
        // Here the argument is tiny and the name is what is too large, so a limit on arguments
        // alone would not stop it.
        ViewOf(crate).RPC(longName, RpcTarget::Others, 1);
        return 0;
    });
    w.Advance(2);
    // The sender's own client refused the oversized ones before sending.
    EXPECT_TRUE(w.device(1).log().Contains("more than the room takes", LogLevel::Error));
    EXPECT_EQ(Buffered(), before);
    EXPECT_TRUE(NotesSeenBy(0).empty());
    for (size_t i = 0; i < 3; ++i) {
        // 501 refusals must not let the log grow past its own bound, nor may a 900 KB name end up
        // inside a line.
        EXPECT_LE(w.device(i).log().entries().size(), DeviceLog::kMaxEntries);
        for (const LogEntry& e : w.device(i).log().entries())
            EXPECT_LT(e.message.size(), 512u) << "names are cut in log lines";
    }
    // Buffered calls that fit, but many: the room's buffer stops at its total.
    const std::string medium(3 * 1024, 'm');
    // Each call fits alone, but 1,000 of 3,072 bytes make 3,072,000 bytes of text, enough to fill
    // the buffer.
    w.On(1, [&](NetworkClient&) {
        for (int i = 0; i < 1000; ++i)
            ViewOf(crate).RPC("Note", RpcTarget::OthersBuffered, medium);
        return 0;
    });
    w.Advance(2);
    EXPECT_LE(BufferedBytes(), RoomLimits::kBufferBytes);
    // The lower bound shows that a full buffer keeps what it holds and turns away the newcomers,
    // instead of being emptied.
    EXPECT_GT(BufferedBytes(), RoomLimits::kBufferBytes / 2);
    EXPECT_TRUE(w.device(1).log().Contains("the room's buffer is full", LogLevel::Error));
    EXPECT_TRUE(w.service.log().Contains("buffer full", LogLevel::Warning));
    // The room and the others go on: a late joiner gets in, live calls still flow.
    w.JoinRoom(3, "r1");
    w.Settle();
    // Drops whatever the flood left in this journal, so the exact list below can hold only the
    // last call.
    w.journal(0).lines.clear();
    w.On(1, [&](NetworkClient&) {
        ViewOf(crate).RPC("Note", RpcTarget::Others, std::string("still here"));
        return 0;
    });
    w.Settle();
    EXPECT_EQ(NotesSeenBy(0), (std::vector<std::string>{"note:Crate:still here from 2"}));
}

TEST_F(RoomRules, ACallOrCreationThatPassesTheLimitsIsRefusedAtTheService) {
    GameObject* crate = Create(1);
    w.Settle();
    // A client that checks nothing, speaking the wire format by hand.
    std::shared_ptr<Connection> hostile = w.service.Connect();
    // Hello comes before JoinRoom in the same packet, since the service handles the messages in
    // the order they stand.
    Bytes packet;
    wire::AppendMessage(packet, wire::Hello{"pinehunt", "1.0", "eu", "hostile", "h"});
    wire::AppendMessage(packet, wire::JoinRoom{"r1", ""});
    hostile->up.Send(std::move(packet), true, w.service.now());
    w.Settle();
    // Proves that the join was taken. The hand-made client is thus player 4, on which the view ids
    // below rely.
    ASSERT_EQ(w.service.FindRoom("r1")->playerCount, 4);
    const int32_t actor = 4;
    // One byte more than a call may carry, the smallest size that must be refused.
    const Bytes args(RoomLimits::kCallArgumentBytes + 1, 0);
    // The packet was moved from, which leaves its contents unspecified; clear makes it empty for
    // reuse.
    packet.clear();
    wire::AppendMessage(
        packet, wire::Rpc{ViewOf(crate).viewId(), static_cast<uint8_t>(RpcTarget::OthersBuffered),
                          0, "Note", wire::BlobRef{args.data(), args.size()}, 0});
    // The 65 ids are counted up from the sender's own number, so it is how many there are, not
    // whose they are, that gets the creation refused.
    wire::Instantiate creation;
    creation.templateName = "Crate";
    for (int32_t i = 1; i <= 65; ++i)
        creation.viewIds.push_back(actor * kViewIdsPerActor + i);
    wire::AppendMessage(packet, creation);
    const size_t before = Buffered();
    hostile->up.Send(std::move(packet), true, w.service.now());
    w.Settle();
    EXPECT_EQ(Buffered(), before);
    EXPECT_TRUE(NotesSeenBy(0).empty());
    EXPECT_TRUE(w.journal(0).Starting("awake:Crate:4").empty());
    EXPECT_TRUE(w.service.log().Contains("remote call 'Note'", LogLevel::Warning));
    EXPECT_TRUE(w.service.log().Contains("too many views", LogLevel::Warning));
    // The sender hears both refusals.
    int refusals = 0;
    Bytes down;
    // Asks for a time one second ahead, so packets due within that second are drained too.
    while (hostile->down.Receive(w.service.now() + 1, down)) {
        // One packet may carry several messages, so the refusals are counted by message and not by
        // packet.
        wire::ForEachMessage(down.data(), down.size(), [&](wire::MsgKind kind, ByteReader&) {
            refusals += kind == wire::MsgKind::OpFailed ? 1 : 0;
        });
    }
    EXPECT_EQ(refusals, 2);
    hostile->closedByClient = true;
}

TEST_F(RoomRules, OnlyTheMasterClosesHidesAndSetsTheRoomsProperties) {
    // Device 1 is in the room but is not its master, so each of the three changes must be refused.
    w.On(1, [](NetworkClient& c) {
        c.SetRoomOpen(false);
        c.SetRoomVisible(false);
        c.SetRoomProperties({{"GameMode", "IAMBIGFOOT"}});
        return 0;
    });
    w.Settle();
    for (size_t i = 0; i < 3; ++i) {
        const NetRoom& room = *w.client(i).room();
        EXPECT_TRUE(room.isOpen()) << i << ": the refused change is undone in the sender's cache";
        EXPECT_TRUE(room.isVisible()) << i;
        EXPECT_EQ(room.customProperties().Find("GameMode"), nullptr) << i;
    }
    EXPECT_TRUE(w.service.FindRoom("r1")->isOpen);
    EXPECT_TRUE(w.device(1).log().Contains("only the master client", LogLevel::Warning));
    // The same two calls from the master go through, so it was the sender that was refused above
    // and not the change.
    w.On(0, [](NetworkClient& c) {
        c.SetRoomOpen(false);
        c.SetRoomVisible(false);
        return 0;
    });
    w.Settle();
    EXPECT_FALSE(w.service.FindRoom("r1")->isOpen);
    EXPECT_FALSE(w.client(2).room()->isVisible());
}

TEST_F(RoomRules, APlayerSetsOnlyItsOwnPropertiesTheMasterAnyPlayers) {
    // Player 2 writes to player 3 and is refused; player 3 writes to itself by number, and the
    // master writes to player 2, and both are taken.
    w.On(1, [](NetworkClient& c) { return c.SetPlayerProperties(3, {{"Kills", 99}}); });
    w.On(2, [](NetworkClient& c) { return c.SetPlayerProperties(3, {{"Team", "FPS"}}); });
    w.On(0, [](NetworkClient& c) { return c.SetPlayerProperties(2, {{"Score", 5}}); });
    w.Settle();
    for (size_t i = 0; i < 3; ++i) {
        const NetRoom& room = *w.client(i).room();
        EXPECT_EQ(room.GetPlayer(3)->customProperties.Find("Kills"), nullptr)
            << i << ": a foreign change is refused, the sender's cache put right";
        EXPECT_EQ(*room.GetPlayer(3)->customProperties.Find("Team"), Value("FPS")) << i;
        EXPECT_EQ(*room.GetPlayer(2)->customProperties.Find("Score"), Value(5)) << i;
    }
    EXPECT_TRUE(w.device(1).log().Contains("only the player itself or the master client",
                                           LogLevel::Warning));
    EXPECT_TRUE(w.service.log().Contains("refused (not allowed)", LogLevel::Warning));
}

TEST_F(RoomRules, PropertySizesAreCapped) {
    // 1,000 keys of 900 bytes: far beyond the caps, refused whole.
    PropertyTable huge;
    for (int i = 0; i < 1000; ++i)
        huge.Set(Value("k" + std::to_string(i)), Value(std::string(900, 'v')));
    // Each sender has the right to make its change, the master to the room and player 2 to itself,
    // so only the size is left to refuse.
    w.On(0, [&](NetworkClient& c) { return c.SetRoomProperties(huge); });
    w.On(1, [&](NetworkClient& c) { return c.SetLocalPlayerProperties(huge); });
    w.Settle();
    EXPECT_TRUE(w.service.FindRoom("r1")->props.empty());
    EXPECT_TRUE(w.client(0).room()->customProperties().empty()) << "the master's cache put right";
    EXPECT_TRUE(w.client(1).localPlayer()->customProperties.empty());
    EXPECT_TRUE(w.client(0).room()->GetPlayer(2)->customProperties.empty());
    EXPECT_TRUE(w.device(0).log().Contains("too large", LogLevel::Warning));
    // Many small changes add up to the table's cap too.
    for (int i = 0; i < 200; ++i) {
        w.On(0, [&](NetworkClient& c) {
            return c.SetRoomProperties({{Value("p" + std::to_string(i)), Value(1)}});
        });
    }
    w.Settle();
    // The huge table left nothing behind, so the count starts at zero. Of 200 new keys, the first
    // ones fill the table to its cap and the rest are refused without pushing any out.
    EXPECT_EQ(w.service.FindRoom("r1")->props.size(), RoomLimits::kPropertyKeys);
    EXPECT_EQ(w.client(2).room()->customProperties().size(), RoomLimits::kPropertyKeys);
}

TEST_F(RoomRules, AStateReplacesItsEarlierBufferedCallsAHistoryKeepsThemAll) {
    // Two objects from one template, so that states mixed up between views of the same kind would
    // show.
    GameObject* a = Create(0);
    GameObject* b = Create(0);
    w.Settle();
    const size_t creations = Buffered();
    w.On(0, [&](NetworkClient&) {
        for (int i = 1; i <= 50; ++i) {
            ViewOf(a).RPC("Note", RpcTarget::OthersBuffered, RpcBuffering::State,
                          "a" + std::to_string(i));
            ViewOf(b).RPC("Note", RpcTarget::AllBuffered, RpcBuffering::State,
                          "b" + std::to_string(i));
            ViewOf(a).RPC("Count", RpcTarget::OthersBuffered, i);  // a history
        }
        return 0;
    });
    w.Settle();
    // The loop makes 150 calls: 50 states on a, 50 on b and 50 history calls. The states shrink to
    // one for each view, which leaves 52.
    EXPECT_EQ(Buffered(), creations + 2 + 50) << "one state per name and view; every history call";
    // 50 notes from a and 50 from b: replacing happens only in the buffer, and players already in
    // the room still receive each state live.
    EXPECT_EQ(NotesSeenBy(1).size(), 100u) << "everyone there saw every call";
    w.JoinRoom(3, "r1");
    w.Settle();
    EXPECT_EQ(NotesSeenBy(3),
              (std::vector<std::string>{"note:Crate:a50 from 1", "note:Crate:b50 from 1"}));
    int counted = 0;
    w.On(3, [&](NetworkClient& c) {
        counted = c.FindView(ViewOf(a).viewId())->GetComponent<testing::CallLog>()->counted;
        return 0;
    });
    // Count adds up its arguments: 1 + 2 + ... + 50 is 1,275. Had only the last call been kept, it
    // would be 50.
    EXPECT_EQ(counted, 50 * 51 / 2) << "the history replayed whole";
}

TEST_F(RoomRules, AStateReplacesOnlyItsOwnSendersEarlierStateOfThatNameAndView) {
    GameObject* crate = Create(0);
    w.Settle();
    const size_t creations = Buffered();
    const int32_t id = ViewOf(crate).viewId();
    // Sends a state from device i through that device's own copy of the view, found by id because
    // the crate pointer belongs to device 0. Settling after each call fixes the order in which the
    // service gets them.
    auto note = [&](size_t i, const std::string& text) {
        w.On(i, [&](NetworkClient& c) {
            c.FindView(id)->RPC("Note", RpcTarget::OthersBuffered, RpcBuffering::State, text);
            return 0;
        });
        w.Settle();
    };
    note(0, "owner 1");
    note(1, "other 1");  // another phone's state pushes nothing of the owner's out
    note(0, "owner 2");
    note(1, "other 2");
    note(2, "third");
    // Five calls from three senders: the owner and player 2 each replaced their own first one, and
    // player 3 sent just one.
    EXPECT_EQ(Buffered(), creations + 3) << "one state per sender";
    w.JoinRoom(3, "r1");
    w.Settle();
    EXPECT_EQ(NotesSeenBy(3),
              (std::vector<std::string>{"note:Crate:owner 2 from 1", "note:Crate:other 2 from 2",
                                        "note:Crate:third from 3"}))
        << "each sender's latest, where it was received";
}

TEST_F(RoomRules, ADestroyedObjectsBufferedCallsLeaveWithItEvenOnesThatCrossedTheDestroy) {
    // The baseline comes before the creation here, because the creation has to leave the buffer as
    // well.
    const size_t empty = Buffered();
    GameObject* crate = Create(1);
    w.Settle();
    const int32_t id = ViewOf(crate).viewId();
    w.On(1, [&](NetworkClient&) {
        ViewOf(crate).RPC("Note", RpcTarget::AllBuffered, std::string("before"));
        ViewOf(crate).RPC("Count", RpcTarget::OthersBuffered, RpcBuffering::State, 3);
        return 0;
    });
    w.Settle();
    // The creation, the plain call and the state.
    EXPECT_EQ(Buffered(), empty + 3);
    // The master destroys it while the owner sends one more buffered call.
    w.On(0, [&](NetworkClient& c) { return c.Destroy(*c.FindView(id)); });
    // No time has passed since the master's destroy, so this device still has its crate, and its
    // call sets out before it can hear of the destroy.
    w.On(1, [&](NetworkClient&) {
        ViewOf(crate).RPC("Note", RpcTarget::OthersBuffered, std::string("crossing"));
        return 0;
    });
    w.Settle();
    // Back to the baseline: the late call must not be stored for a view that is gone, or a late
    // joiner would be sent a call without an object.
    EXPECT_EQ(Buffered(), empty);
    w.JoinRoom(3, "r1");
    w.Settle();
    EXPECT_TRUE(NotesSeenBy(3).empty());
    EXPECT_EQ(w.client(3).FindView(id), nullptr);
}

TEST_F(RoomRules, CountersRaisedByTwoWritersOverABadLinkNeverFallAndLoseNothing) {
    const LinkConditions bad = testing::Make<LinkConditions>([](LinkConditions& o) {
        o.latency = 0.2;
        o.jitter = 0.3;
        o.loss = 0.3;
    });
    // All three links are bad, so both the raises and the news of them can be delayed or lost on
    // the way.
    for (size_t i = 0; i < 3; ++i)
        w.client(i).SetLinkConditions(bad);
    // The master and player 2 itself raise player 2's "KillWolf", fast and at once.
    std::vector<int32_t> lastSeen(3, 0);
    // Gathers falls over all frames and clients, so a value that drops and recovers between two
    // steps is still caught.
    bool fell = false;
    // Raises go one step at a time per player and key: about a round trip each.
    for (int step = 0; step < 20; ++step) {
        // The master raises in each of the 20 steps and player 2 in the 10 even ones, which gives
        // the 30 expected at the end.
        w.On(0, [](NetworkClient& c) { return c.RaisePlayerProperty(2, Value("KillWolf")); });
        if (step % 2 == 0) {
            w.On(1, [](NetworkClient& c) { return c.RaisePlayerProperty(2, Value("KillWolf")); });
        }
        for (int frame = 0; frame < 10; ++frame) {
            w.Advance(0.1);
            for (size_t i = 0; i < 3; ++i) {
                const Value* v =
                    w.client(i).room()->GetPlayer(2)->customProperties.Find("KillWolf");
                // Until the first raise arrives the key is missing, which counts as 0.
                const int32_t now = v != nullptr ? *v->as<int32_t>() : 0;
                fell |= now < lastSeen[i];
                lastSeen[i] = now;
            }
        }
    }
    // Gives lost messages time to be sent again and waiting raises time to finish before the
    // totals are read.
    w.Advance(30);
    EXPECT_FALSE(fell);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(*w.client(i).room()->GetPlayer(2)->customProperties.Find("KillWolf"), Value(30))
            << i;
        // Every raise reached every client as its own change.
        EXPECT_EQ(w.journal(i).Starting("player-props:2:{\"KillWolf\"").size(), 30u) << i;
    }
}

TEST_F(RoomRules, APlayerRaisingAnothersCounterAsksThatPlayersClientToRaiseIt) {
    // A hunter credits the hunter who shot it: its client is not master, so the shooter's
    // own client makes the raise.
    w.On(2, [](NetworkClient& c) { return c.RaisePlayerProperty(2, Value("KillPlayer")); });
    // Raised again before the first could be answered: the two must add up to 2, not both write 1.
    w.On(2, [](NetworkClient& c) { return c.RaisePlayerProperty(2, Value("KillPlayer")); });
    w.Settle(1);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(*w.client(i).room()->GetPlayer(2)->customProperties.Find("KillPlayer"), Value(2))
            << i;
    }
    // Player 3 may not write player 2's properties directly, so a direct write would have left a
    // refusal here.
    EXPECT_FALSE(w.service.log().Contains("refused", LogLevel::Warning));
}

TEST_F(RoomRules, ARaiseSaturatesAtTheIntLimit) {
    w.On(0, [](NetworkClient& c) {
        return c.SetPlayerProperties(2, {{"Kills", std::numeric_limits<int32_t>::max() - 1}});
    });
    w.Settle();
    // The counter stands one below the limit, so adding 5 would overflow an int32_t. It must stop
    // at the limit and not wrap round to a negative number.
    w.On(0, [](NetworkClient& c) { return c.RaisePlayerProperty(2, Value("Kills"), 5); });
    w.Settle();
    EXPECT_EQ(*w.client(1).localPlayer()->customProperties.Find("Kills"),
              Value(std::numeric_limits<int32_t>::max()));
}

TEST_F(RoomRules, AnOlderEchoNeverOverwritesTheSettersNewerValue) {
    const LinkConditions slow =
        testing::Make<LinkConditions>([](LinkConditions& o) { o.latency = 0.2; });
    // With 0.2 seconds of latency and a write every 0.05, at least four newer values are set
    // before the echo of a write can return.
    w.client(1).SetLinkConditions(slow);
    bool fell = false;
    for (int i = 1; i <= 10; ++i) {
        w.On(1, [&](NetworkClient& c) { return c.SetLocalPlayerProperties({{"Score", i}}); });
        w.Advance(0.05);
        // Checked after each write: an echo of, say, 3 arriving when 8 is already set must leave
        // the 8 alone.
        fell |= *w.client(1).localPlayer()->customProperties.Find("Score") != Value(i);
    }
    w.Advance(2);
    EXPECT_FALSE(fell);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(*w.client(i).room()->GetPlayer(2)->customProperties.Find("Score"), Value(10));
}

TEST(WireValues, NonFiniteFloatsAreRefused) {
    for (float bad : {std::nanf(""), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity()}) {
        // Encoding lets the value through and decoding must refuse it, whether it is one component
        // of a vector or a plain float.
        Bytes encoded = EncodeValue(Value(Vector3(1, bad, 3)));
        Value out;
        EXPECT_EQ(DecodeValue(encoded.data(), encoded.size(), out), CodecError::BadField);
        encoded = EncodeValue(Value(bad));
        EXPECT_EQ(DecodeValue(encoded.data(), encoded.size(), out), CodecError::BadField);
    }
}

TEST(WireValues, ALongCountOverAShortInputFailsWithoutMakingRoomForIt) {
    // Nested arrays that each claim as many elements as there are bytes left.
    Bytes input;
    ByteWriter w(input);
    for (int depth = 0; depth < 15; ++depth) {
        w.U8(static_cast<uint8_t>(ValueKind::Array));
        w.VarU32(60000);
    }
    // The zero bytes can at most fill the innermost array, and the 14 around it then run out of
    // input. Each count is no larger than the bytes left when it is read, so comparing those two
    // alone would not stop it, while reserving by the counts would make room for 900,000 elements.
    input.resize(input.size() + 60000, 0);  // nulls, but too few for the counts
    Value out;
    // Any error will do; the test does not fix which check gives up first.
    EXPECT_NE(DecodeValue(input.data(), input.size(), out), CodecError::None);
}

TEST(StreamValues, NonFinitePositionsFromTheControllerAreRefused) {
    NetTestWorld w(2);
    w.CreateRoom(0, "r1");
    w.JoinRoom(1, "r1");
    GameObject* avatar = w.On(
        0, [](NetworkClient& c) { return c.Instantiate("Avatar", Vector3(0), Math::Identity()); });
    w.Settle();
    const int32_t id = avatar->GetComponent<NetworkView>()->viewId();
    avatar->transform().setPosition(Vector3(700, 2, 700));  // beyond the packed range
    w.Advance(1);
    // The same copy is watched through all three moves, so the bad state must neither replace nor
    // spoil it.
    GameObject& copy = w.client(1).FindView(id)->gameObject();
    EXPECT_NEAR(copy.transform().position().x, 700, 1);
    avatar->transform().setPosition(Vector3(std::nanf(""), 2, 700));
    w.Advance(1);
    EXPECT_TRUE(std::isfinite(copy.transform().position().x));
    // A finite position alone could mean that nothing had been sent; the receiver's warning shows
    // that the state arrived and was turned away.
    EXPECT_TRUE(w.device(1).log().Contains("dropped", LogLevel::Warning));
    avatar->transform().setPosition(Vector3(710, 2, 700));
    w.Advance(1);
    EXPECT_NEAR(copy.transform().position().x, 710, 1) << "the next good state is taken";
}

}  // namespace
}  // namespace pinehunt
