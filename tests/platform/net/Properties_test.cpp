/*
 * Changes custom properties, nicknames and user ids on one client and compares what the others
 * then hold. A typical test makes the change inside w.On, lets the messages arrive with w.Settle,
 * and then reads the caches and journals of the three gathered clients. What is read before Settle
 * is what a client knows without the service's answer. The device at index i holds player number i
 * + 1, so client 1 is player 2, and index 0 is the master. The user id test builds its own worlds,
 * because its option is given when the room is created.
 */
#include <gtest/gtest.h>

#include "NetTestWorld.h"

namespace pinehunt {
namespace {

using testing::NetTestWorld;

class Properties : public ::testing::Test {
  protected:
    void SetUp() override {
        w.GatherInRoom("r1", 3);
        // The journals start empty, so the exact callback counts in the tests cover only what the
        // test itself causes.
        for (size_t i = 0; i < w.size(); ++i)
            w.journal(i).lines.clear();
    }
    NetTestWorld w{3};
};

TEST_F(Properties, PlayerPropertiesReachEveryCacheAndFireTheCallbacks) {
    // b sets its own team: its cache changes at once, the others hear it from the service.
    w.On(1, [](NetworkClient& c) { return c.SetLocalPlayerProperties({{"Team", "FPS"}}); });
    EXPECT_EQ(w.client(1).localPlayer()->customProperties.Find("Team")->get<std::string>(), "FPS");
    // No time has passed yet, so the master's copy of player 2 lacks the key, which Find reports
    // as a null pointer.
    EXPECT_EQ(w.client(0).room()->GetPlayer(2)->customProperties.Find("Team"), nullptr);
    w.Settle();
    for (size_t i = 0; i < 3; ++i) {
        const NetPlayer* b = w.client(i).room()->GetPlayer(2);
        ASSERT_NE(b->customProperties.Find("Team"), nullptr) << i;
        EXPECT_EQ(*b->customProperties.Find("Team"), Value("FPS")) << i;
        // One line on the setter too: its early cache write and the service's message must not add
        // up to two callbacks.
        EXPECT_EQ(w.journal(i).Count("player-props:2:{\"Team\": \"FPS\"}"), 1u) << i;
    }
}

TEST_F(Properties, TheMasterMaySetAnotherPlayersProperties) {
    // The master credits a kill to c; c's own callback fires.
    w.On(0, [](NetworkClient& c) {
        return c.SetPlayerProperties(3, {{"Kills", 1}, {"KillGolem", 1}});
    });
    w.Settle();
    EXPECT_EQ(w.client(2).localPlayer()->customProperties.Find("Kills")->get<int32_t>(), 1);
    EXPECT_EQ(w.journal(2).Starting("player-props:3").size(), 1u);
    EXPECT_EQ(w.journal(0).Starting("player-props:3").size(), 1u);
}

TEST_F(Properties, RoomPropertiesReachEveryCacheAndTheLobbySeesOnlyListedKeys) {
    NetTestWorld& world = w;
    // The new device gets index 3 and stays in the lobby. It is connected before the change, so it
    // is there to hear of it.
    world.Add("lobby");
    world.ConnectToLobby(3);
    world.Settle();
    w.On(0, [](NetworkClient& c) {
        return c.SetRoomProperties({{"GameMode", "IAMBIGFOOT"}, {"secretScore", 7}});
    });
    w.Settle();
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(*w.client(i).room()->customProperties().Find("GameMode"), Value("IAMBIGFOOT"));
        // Two keys set in one call arrive as one change, hence one line and not two.
        EXPECT_EQ(w.journal(i).Starting("room-props:").size(), 1u) << i;
    }
    // The room was created without lobby keys: the lobby sees none of them.
    const auto& listed = w.client(3).lobbyRooms();
    ASSERT_EQ(listed.count("r1"), 1u);
    EXPECT_TRUE(listed.at("r1").customProperties.empty());
}

TEST_F(Properties, ANullValueRemovesTheKey) {
    w.On(0, [](NetworkClient& c) { return c.SetRoomProperties({{"a", 1}, {"b", 2}}); });
    w.Settle();
    // A write merges into the table: {a: 1, b: 2} with {a: null} gives {b: 2}, since b is not
    // named and stays.
    w.On(0, [](NetworkClient& c) { return c.SetRoomProperties({{"a", Value()}}); });
    w.Settle();
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(w.client(i).room()->customProperties(), (PropertyTable{{"b", 2}})) << i;
    }
}

TEST_F(Properties, CompareAndSetAppliesOnlyWhenTheExpectedValuesHold) {
    w.On(0, [](NetworkClient& c) { return c.SetRoomProperties({{"round", 1}}); });
    w.Settle();

    // Two changes from the same expected value: exactly one is made.
    const PropertyTable expected{{"round", 1}};
    // Both calls leave before any Settle, so both expect 1. Once the first has made it 2, the
    // second no longer matches, and 3 must not appear anywhere.
    w.On(0, [&](NetworkClient& c) { return c.SetRoomProperties({{"round", 2}}, &expected); });
    w.On(0, [&](NetworkClient& c) { return c.SetRoomProperties({{"round", 3}}, &expected); });
    // With expected values the setter's cache waits for the service.
    EXPECT_EQ(*w.client(0).room()->customProperties().Find("round"), Value(1));
    w.Settle();
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(*w.client(i).room()->customProperties().Find("round"), Value(2)) << i;
    }
    EXPECT_TRUE(w.device(0).log().Contains("expected values differ", LogLevel::Warning));
    // Device 0 may win the next race, and the winner's log must then hold no such warning, so this
    // one has to go first.
    w.device(0).log().Clear();

    // Player properties: the player itself and the master race from the same expected
    // value; an expected "absent" is a null value. Exactly one wins.
    const PropertyTable absent{{"Team", Value()}};
    w.On(1, [&](NetworkClient& c) { return c.SetPlayerProperties(2, {{"Team", "FPS"}}, &absent); });
    w.On(0, [&](NetworkClient& c) {
        return c.SetPlayerProperties(2, {{"Team", "BIGFOOT"}}, &absent);
    });
    w.Settle();
    // Read on client 2, which took no part in the race. Either value may win, but all three caches
    // must agree on it.
    const Value winner = *w.client(2).room()->GetPlayer(2)->customProperties.Find("Team");
    ASSERT_TRUE(winner == Value("FPS") || winner == Value("BIGFOOT")) << winner.ToString();
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(*w.client(i).room()->GetPlayer(2)->customProperties.Find("Team"), winner) << i;
    }
    // "FPS" was sent by device 1, so its win makes device 0 the loser, and the other way round; 1
    // - loser is then the winner.
    const size_t loser = winner == Value("FPS") ? 0 : 1;
    EXPECT_TRUE(w.device(loser).log().Contains("expected values differ", LogLevel::Warning));
    EXPECT_FALSE(w.device(1 - loser).log().Contains("expected values differ", LogLevel::Warning));
}

TEST_F(Properties, LocalOnlyWriteIsNotSent) {
    w.On(0, [](NetworkClient& c) {
        c.SetLocalPlayerPropertyLocally("Team", "FPS");
        return true;
    });
    w.Settle();
    EXPECT_NE(w.client(0).localPlayer()->customProperties.Find("Team"), nullptr);
    EXPECT_EQ(w.client(1).room()->GetPlayer(1)->customProperties.Find("Team"), nullptr);
}

TEST_F(Properties, NickNameChangesReachTheRoom) {
    w.On(1, [](NetworkClient& c) {
        c.SetNickName("Hunter");
        return true;
    });
    w.Settle();
    EXPECT_EQ(w.client(0).room()->GetPlayer(2)->nickName, "Hunter");
    EXPECT_EQ(w.client(1).localPlayer()->nickName, "Hunter");
}

TEST(UserIds, PublishedOnlyWhenTheRoomSaysSo) {
    for (bool publish : {false, true}) {
        NetTestWorld w(2);
        w.CreateRoom(0, "r1", testing::Make<RoomOptions>([&](RoomOptions& o) {
                         o.publishUserId = publish;
                     }));
        w.JoinRoom(1, "r1");
        w.Settle();
        EXPECT_EQ(w.client(1).localPlayer()->userId, "user-b") << "one's own is always known";
        // An id that is not published reads as an empty string, in both directions between the two
        // clients.
        EXPECT_EQ(w.client(1).room()->GetPlayer(1)->userId, publish ? "user-a" : "");
        EXPECT_EQ(w.client(0).room()->GetPlayer(2)->userId, publish ? "user-b" : "");
    }
}

}  // namespace
}  // namespace pinehunt
