/*
 * Checks how players find rooms: creating and joining by name, random matching, lobby lists, the
 * life of an empty room, and the choice of region. Each test sets up its own NetTestWorld with one
 * device per player, issues requests through On, lets time pass, and reads the answer from the
 * journal, the client or the service. Failed requests are expected to leave the client connected
 * and ready, so several tests check that next to the error code.
 */
#include <gtest/gtest.h>

#include "NetTestWorld.h"

namespace pinehunt {
namespace {

using testing::NetTestWorld;

TEST(Matchmaking, CreateAndJoinByName) {
    NetTestWorld w(2);
    w.CreateRoom(0, "r1", testing::Make<RoomOptions>([](RoomOptions& o) { o.maxPlayers = 4; }));
    w.JoinRoom(1, "r1");
    w.Settle();

    // Both clients must hold the same picture of the room, including the one that was there before
    // the other arrived.
    for (size_t i = 0; i < 2; ++i) {
        const NetRoom* room = w.client(i).room();
        ASSERT_NE(room, nullptr);
        EXPECT_EQ(room->name(), "r1");
        EXPECT_EQ(room->playerCount(), 2);
        EXPECT_EQ(room->maxPlayers(), 4);
        EXPECT_EQ(room->masterClientId(), 1);
        EXPECT_EQ(room->GetPlayer(2)->nickName, "player-b");
    }
    EXPECT_EQ(w.client(0).localActor(), 1);
    EXPECT_EQ(w.client(1).localActor(), 2);
    EXPECT_TRUE(w.client(0).isMasterClient());
    EXPECT_FALSE(w.client(1).isMasterClient());
    EXPECT_EQ(w.journal(0).Starting("created").size(), 1u);
    EXPECT_TRUE(w.journal(0).Has("entered:2"));
    EXPECT_TRUE(w.journal(1).Has("joined"));
    // The creator is told "created", while a player who joins is told just "joined".
    EXPECT_FALSE(w.journal(1).Has("created"));
    EXPECT_EQ(w.service.FindRoom("r1")->playerCount, 2);
}

TEST(Matchmaking, CreateFailsForATakenName) {
    NetTestWorld w(2);
    w.CreateRoom(0, "r1");
    w.Connect(1);
    w.On(1, [](NetworkClient& c) { return c.CreateRoom("r1"); });
    w.Settle();
    EXPECT_FALSE(w.client(1).inRoom());
    // A refused request costs the client nothing but the request; it can try another name on the
    // same connection.
    EXPECT_TRUE(w.client(1).isConnectedAndReady());
    EXPECT_EQ(w.journal(1).Starting("create-failed:32766").size(), 1u);
}

struct JoinFailureCase {
    const char* label;
    RoomOptions options;
    int playersBefore;  // besides the creator
    std::string nameToJoin;
    NetErrorCode code;
};
void PrintTo(const JoinFailureCase& c, std::ostream* os) {
    *os << c.label;
}

class JoinByNameFailure : public ::testing::TestWithParam<JoinFailureCase> {};

TEST_P(JoinByNameFailure, FailsWithCodeAndMessage) {
    const JoinFailureCase& c = GetParam();
    // Device 0 creates, device 1 makes the failing attempt, and devices from 2 on fill the room.
    // For "full" that is 3 devices: 0 and 2 take both places, then 1 is refused.
    NetTestWorld w(2 + c.playersBefore);
    w.CreateRoom(0, "r1", c.options);
    for (int i = 0; i < c.playersBefore; ++i)
        w.JoinRoom(2 + i, "r1");
    w.Connect(1);
    w.On(1, [&](NetworkClient& cl) { return cl.JoinRoom(c.nameToJoin); });
    w.Settle();
    EXPECT_FALSE(w.client(1).inRoom());
    // The code is part of the prefix, so a failure with another code is not counted.
    const auto failures =
        w.journal(1).Starting("join-failed:" + std::to_string(static_cast<int>(c.code)) + ":");
    ASSERT_EQ(failures.size(), 1u) << c.label;
    // The five zeros stand for a code of five digits, so a longer line means that some text
    // follows the code.
    EXPECT_GT(failures[0].size(), std::string("join-failed:00000:").size()) << "a message";
    EXPECT_TRUE(w.client(1).isConnectedAndReady());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JoinByNameFailure,
    ::testing::Values(JoinFailureCase{"missing", {}, 0, "nope", NetErrorCode::RoomNotFound},
                      JoinFailureCase{"closed", testing::Make<RoomOptions>([](RoomOptions& o) {
                                          o.isOpen = false;
                                      }),
                                      0, "r1", NetErrorCode::RoomClosed},
                      JoinFailureCase{"full", testing::Make<RoomOptions>([](RoomOptions& o) {
                                          o.maxPlayers = 2;
                                      }),
                                      1, "r1", NetErrorCode::RoomFull}),
    [](const auto& info) { return std::string(info.param.label); });

// A room that kCoopFilter matches when maxPlayers is 4. The property whose key is the boolean true
// is left out of the lobby list on purpose: the filter asks for it, though the lobby never shows
// it.
RoomOptions CoopRoom(int maxPlayers) {
    RoomOptions o;
    o.maxPlayers = maxPlayers;
    o.customRoomProperties = {{"GameMode", "COOPS"}, {true, true}, {"withbots", true}};
    o.customRoomPropertiesForLobby = {"GameMode", "withbots"};
    return o;
}

// Equal to the properties of CoopRoom, so each case below fails for its one difference and not for
// a slip in the filter.
const PropertyTable kCoopFilter{{"GameMode", "COOPS"}, {true, true}, {"withbots", true}};

struct RandomCase {
    const char* label;
    RoomOptions options;
    int extraPlayers;
};
void PrintTo(const RandomCase& c, std::ostream* os) {
    *os << c.label;
}

// Takes the options by value and returns the changed copy, so a case can state its one difference
// inline.
RoomOptions With(RoomOptions o, std::function<void(RoomOptions&)> change) {
    change(o);
    return o;
}

class JoinRandomNeverMatches : public ::testing::TestWithParam<RandomCase> {};

// A closed, hidden, full, differently sized or differently set up room is never matched.
TEST_P(JoinRandomNeverMatches, FailsWithNoMatch) {
    const RandomCase& c = GetParam();
    NetTestWorld w(2 + c.extraPlayers);
    w.CreateRoom(0, "candidate", c.options);
    for (int i = 0; i < c.extraPlayers; ++i)
        w.JoinRoom(2 + i, "candidate");
    w.Connect(1);
    // The 4 asks for rooms of exactly that size: the "other_size" case has room for 6 with plenty
    // of free places and still must not match.
    w.On(1, [](NetworkClient& cl) { return cl.JoinRandomRoom(kCoopFilter, 4); });
    w.Settle();
    EXPECT_FALSE(w.client(1).inRoom()) << c.label;
    EXPECT_EQ(w.journal(1).Starting("random-failed:32760:No match found").size(), 1u) << c.label;
}

// In "full" the creator and 3 more players take all 4 places. "not_public" changes a property that
// the lobby does not list, so matching has to look at the room's full set.
INSTANTIATE_TEST_SUITE_P(
    Cases, JoinRandomNeverMatches,
    ::testing::Values(
        RandomCase{"closed", With(CoopRoom(4), [](RoomOptions& o) { o.isOpen = false; }), 0},
        RandomCase{"hidden", With(CoopRoom(4), [](RoomOptions& o) { o.isVisible = false; }), 0},
        RandomCase{"full", CoopRoom(4), 3}, RandomCase{"other_size", CoopRoom(6), 0},
        RandomCase{
            "other_mode",
            With(CoopRoom(4),
                 [](RoomOptions& o) { o.customRoomProperties.Set("GameMode", "IAMBIGFOOT"); }),
            0},
        RandomCase{
            "not_public",
            With(CoopRoom(4), [](RoomOptions& o) { o.customRoomProperties.Set(true, false); }), 0}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(Matchmaking, JoinRandomTakesTheOldestMatchingRoom) {
    NetTestWorld w(4);
    // The oldest room fits the filter but is closed, so it must be passed over instead of ending
    // the search.
    w.CreateRoom(0, "closed", With(CoopRoom(4), [](RoomOptions& o) { o.isOpen = false; }));
    w.CreateRoom(1, "first", CoopRoom(4));
    w.CreateRoom(2, "second", CoopRoom(4));
    w.Connect(3);
    w.On(3, [](NetworkClient& c) { return c.JoinRandomRoom(kCoopFilter, 4); });
    ASSERT_TRUE(w.AdvanceUntil([&] { return w.client(3).inRoom(); }));
    EXPECT_EQ(w.client(3).room()->name(), "first");
    // Once inside, the player sees the complete set, including the property hidden from the lobby.
    EXPECT_EQ(w.client(3).room()->customProperties(), CoopRoom(4).customRoomProperties);
}

TEST(Matchmaking, JoinRandomFailsWhenNoRoomExists) {
    NetTestWorld w(1);
    w.Connect(0);
    w.On(0, [](NetworkClient& c) { return c.JoinRandomRoom(); });
    w.Settle();
    EXPECT_EQ(w.journal(0).Starting("random-failed:32760").size(), 1u);
    EXPECT_TRUE(w.client(0).isConnectedAndReady());
}

TEST(Lobby, RoomListsReportOnlyChangesAndRemovals) {
    NetTestWorld w(3);
    w.ConnectToLobby(2);
    w.Settle();
    testing::Journal& lobby = w.journal(2);
    // Drops what joining the lobby itself reported, so that the lists below come from the changes
    // alone.
    lobby.lines.clear();

    w.CreateRoom(0, "r1", CoopRoom(4));
    w.Settle();
    EXPECT_EQ(lobby.Starting("roomlist"), std::vector<std::string>{"roomlist r1=1"});

    lobby.lines.clear();
    w.CreateRoom(1, "r2", CoopRoom(4));
    w.Settle();
    // r1 still exists but did not change, so it is not repeated.
    EXPECT_EQ(lobby.Starting("roomlist"), std::vector<std::string>{"roomlist r2=1"});
    // The lobby sees only the lobby-visible properties.
    const RoomInfo& r2 = w.probe(2).lastRoomList.at(0);
    // r2 refers into the probe's latest list, so it must be read before the next list arrives.
    EXPECT_EQ(r2.customProperties, (PropertyTable{{"GameMode", "COOPS"}, {"withbots", true}}));
    // The client adds the changes up: the last list named one room, but two are known.
    EXPECT_EQ(w.client(2).countOfRooms(), 2);

    lobby.lines.clear();
    // Hiding looks like a removal from the lobby, even though the room lives on with its player
    // inside.
    w.On(1, [](NetworkClient& c) { return c.SetRoomVisible(false); });
    w.Settle();
    EXPECT_EQ(lobby.Starting("roomlist"), std::vector<std::string>{"roomlist r2(removed)"});

    lobby.lines.clear();
    w.On(0, [](NetworkClient& c) { return c.LeaveRoom(); });
    w.Settle();
    EXPECT_EQ(lobby.Starting("roomlist"), std::vector<std::string>{"roomlist r1(removed)"});
    EXPECT_EQ(w.client(2).countOfRooms(), 0);

    // Nothing changed: nothing sent.
    lobby.lines.clear();
    w.Advance(2);
    EXPECT_TRUE(lobby.Starting("roomlist").empty());
}

TEST(Lobby, AJoiningLobbyMemberGetsTheWholeList) {
    NetTestWorld w(3);
    w.CreateRoom(0, "r1");
    w.CreateRoom(1, "r2");
    w.ConnectToLobby(2);
    w.Settle();
    const auto lists = w.journal(2).Starting("roomlist");
    // A newcomer gets one full list, with no separate message for each room.
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0], "roomlist r1=1 r2=1");
}

TEST(Rooms, ARoomWhoseLastPlayerLeavesIsRemoved) {
    NetTestWorld w(2);
    w.CreateRoom(0, "r1");
    w.JoinRoom(1, "r1");
    w.On(0, [](NetworkClient& c) { return c.LeaveRoom(); });
    w.Settle();
    // The creator leaving is not enough to end the room while another player is in it.
    ASSERT_TRUE(w.service.FindRoom("r1").has_value());
    EXPECT_EQ(w.service.FindRoom("r1")->playerCount, 1);
    EXPECT_TRUE(w.journal(0).Has("left-room"));
    EXPECT_TRUE(w.client(0).isConnectedAndReady());

    w.On(1, [](NetworkClient& c) { return c.LeaveRoom(); });
    w.Settle();
    EXPECT_FALSE(w.service.FindRoom("r1").has_value());
    EXPECT_EQ(w.service.roomCount(), 0u);
}

TEST(Rooms, AnEmptyRoomWithALifetimeStaysThatLong) {
    NetTestWorld w(2);
    // The room may stand empty for 2 s. It is first rejoined after 1 s; after the second leave it
    // must survive 1.5 s and be gone at 2.5 s. A countdown still running from the first leave
    // would have ended before the check at 1.5 s.
    w.CreateRoom(0, "r1", testing::Make<RoomOptions>([](RoomOptions& o) { o.emptyRoomTtl = 2; }));
    w.On(0, [](NetworkClient& c) { return c.LeaveRoom(); });
    w.Advance(1);
    ASSERT_TRUE(w.service.FindRoom("r1").has_value());
    w.JoinRoom(1, "r1");
    EXPECT_EQ(w.client(1).localActor(), 2) << "actor numbers are never reused";
    w.On(1, [](NetworkClient& c) { return c.LeaveRoom(); });
    w.Advance(1.5);
    EXPECT_TRUE(w.service.FindRoom("r1").has_value());
    w.Advance(1);
    EXPECT_FALSE(w.service.FindRoom("r1").has_value());
}

TEST(Regions, BestRegionSummaryAndSeparateRegions) {
    NetTestWorld w(2);
    // With no fixed region the client measures the regions and picks one itself.
    w.client(0).settings().fixedRegion.clear();
    w.Connect(0);
    const std::string summary =
        w.On(0, [](NetworkClient& c) { return c.bestRegionSummaryInPreferences(); });
    ASSERT_FALSE(summary.empty());
    // The summary begins with the chosen region, followed by a semicolon and the rest, so the text
    // before the first semicolon is the region's name.
    const std::string best = summary.substr(0, summary.find(';'));
    EXPECT_EQ(w.client(0).cloudRegion(), best);
    EXPECT_NE(summary.find(";eu:"), std::string::npos);

    // A room in one region can't be joined from another.
    w.CreateRoom(0, "r1");
    // Picks a region that surely differs from the one measured as best, whichever that was.
    w.client(1).settings().fixedRegion = best == "us" ? "jp" : "us";
    w.Connect(1);
    w.On(1, [](NetworkClient& c) { return c.JoinRoom("r1"); });
    w.Settle();
    EXPECT_EQ(w.journal(1).Starting("join-failed:32758").size(), 1u);
}

TEST(Regions, TheSameSeedMeasuresTheSameRegions) {
    // Builds a whole new world for each seed, so nothing but the seed can carry over between the
    // measurements.
    auto summaryFor = [](uint64_t seed) {
        RoomService::Options o;
        o.seed = seed;
        NetTestWorld w(1, o);
        w.client(0).settings().fixedRegion.clear();
        w.Connect(0);
        return w.On(0, [](NetworkClient& c) { return c.bestRegionSummaryInPreferences(); });
    };
    const std::string five = summaryFor(5);
    EXPECT_FALSE(five.empty());
    EXPECT_EQ(summaryFor(5), five);
    EXPECT_NE(summaryFor(6), five) << "another seed measures other pings";
}

TEST(Regions, EachPhoneMeasuresItsOwnRoundTripsOnEveryConnection) {
    NetTestWorld w(2);
    auto summaryOf = [&](int i) {
        w.client(i).settings().fixedRegion.clear();
        w.Connect(i);
        return w.On(i, [](NetworkClient& c) { return c.bestRegionSummaryInPreferences(); });
    };
    const std::string a = summaryOf(0);
    const std::string b = summaryOf(1);
    EXPECT_NE(a, b) << "two phones, two sets of round trips";
    w.On(0, [](NetworkClient& c) { return c.Disconnect(), true; });
    // The disconnection must be through before summaryOf connects the same client again.
    w.Settle();
    EXPECT_EQ(summaryOf(0), a) << "the same phone measures the same on a new connection";
}

TEST(Connection, ANameSetWhileConnectingReachesTheRoom) {
    NetTestWorld w(2);
    // Both calls run in one On, with no time passing between them, so the name changes after
    // connecting has begun and before it can finish.
    w.On(0, [](NetworkClient& c) {
        c.ConnectUsingSettings();
        c.SetNickName("Renamed");
        return true;
    });
    ASSERT_TRUE(w.AdvanceUntil([&] { return w.client(0).isConnectedAndReady(); }));
    w.CreateRoom(0, "r1");
    w.JoinRoom(1, "r1");
    // Stays empty if no other player is listed, which then fails the comparison; with two players
    // the loop runs once.
    std::string seen;
    for (const NetPlayer* p : w.client(1).playerListOthers())
        seen = p->nickName;
    EXPECT_EQ(seen, "Renamed");
}

}  // namespace
}  // namespace pinehunt
