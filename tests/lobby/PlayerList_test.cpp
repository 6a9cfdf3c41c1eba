// The player list of the current room.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "../platform/net/NetTestWorld.h"
#include "content/LobbyListsContent.h"
#include "lobby/PlayerListingItem.h"
#include "lobby/PlayerListningMenu.h"
#include "lobby/PlayerState.h"
#include "platform/engine/ui/Ui.h"

namespace pinehunt::testing {
namespace {

// Runs three clients, with the list under test on device 0. Clients 0, 1 and 2 carry the nicknames
// player-a, player-b and player-c, which is how the tests tell whose row came or went.
class PlayerListTest : public ::testing::Test {
  protected:
    // Called by each test instead of SetUp, so that a test can gather the room first. The list
    // then has to pick up players who were already there, without an entry callback for them.
    void Build() {
        list = world.On(0, [&](NetworkClient&) -> PlayerListningMenu* {
            World& w = world.device(0).world();
            GameObject& host = w.Create("panel");
            return &BuildPlayerList(w, host);
        });
    }
    void SetListActive(bool active) {
        world.On(0, [&](NetworkClient&) {
            list->gameObject().SetActive(active);
            return 0;
        });
    }
    // The nicknames of the rows the list keeps, after destroyed rows have gone.
    std::multiset<std::string> Rows() {
        world.Settle(0.05);
        // A multiset keeps duplicates, so a player listed twice shows up as two equal names and
        // fails the comparison. A plain set would hide that.
        std::multiset<std::string> names;
        for (const Ref<PlayerListingItem>& row : list->playerlistningItemList) {
            EXPECT_TRUE(row.get() != nullptr);
            if (row.get() != nullptr) names.insert(row->playerName->text);
        }
        // Counts the objects under Content as well as the list entries. This catches a row object
        // left on screen after its entry was taken out of the list.
        const int children =
            world.On(0, [&](NetworkClient&) { return list->Content->transform().childCount(); });
        EXPECT_EQ(children, static_cast<int>(names.size())) << "every row object is in the list";
        return names;
    }

    NetTestWorld world{3};
    PlayerListningMenu* list = nullptr;
};

TEST_F(PlayerListTest, NoRoomMeansAnEmptyList) {
    Build();
    EXPECT_TRUE(Rows().empty());
}

TEST_F(PlayerListTest, EnablingTwiceMakesNoSecondRow) {
    world.GatherInRoom("hunt", 2);
    Build();
    EXPECT_EQ(Rows(), (std::multiset<std::string>{"player-a", "player-b"}));
    // Each enabling reads the room again, and rows from the time before must not be doubled. The
    // later join tests the other half: a callback registered once per enabling would add player-c
    // several times.
    SetListActive(false);
    SetListActive(true);
    SetListActive(false);
    SetListActive(true);
    EXPECT_EQ(Rows(), (std::multiset<std::string>{"player-a", "player-b"}));

    world.JoinRoom(2, "hunt");
    world.Settle();
    EXPECT_EQ(Rows(), (std::multiset<std::string>{"player-a", "player-b", "player-c"}))
        << "each entry heard once, however often the list was enabled";
}

TEST_F(PlayerListTest, ADisabledListHearsNothing) {
    world.GatherInRoom("hunt", 2);
    Build();
    SetListActive(false);
    world.JoinRoom(2, "hunt");
    world.Settle();
    // The two rows made before disabling stay in the list, and the third player's entry adds none.
    EXPECT_EQ(list->playerlistningItemList.size(), 2u);
}

TEST_F(PlayerListTest, ALeavingPlayerLosesTheRowAndOneWithoutARowChangesNothing) {
    world.GatherInRoom("hunt", 3);
    Build();
    world.On(0, [&](NetworkClient&) {
        // Calls the handler directly with an actor number that none of the three rows has. The
        // handler must find no match and leave the rows alone.
        NetPlayer stranger;
        stranger.actorNumber = 77;
        list->OnPlayerLeftRoom(stranger);
        return 0;
    });
    EXPECT_EQ(Rows().size(), 3u);
    // A real departure, reported through the network: client 1 leaves and only player-b's row
    // goes.
    world.On(1, [](NetworkClient& c) { return c.LeaveRoom(); });
    world.Settle();
    EXPECT_EQ(Rows(), (std::multiset<std::string>{"player-a", "player-c"}));
}

TEST_F(PlayerListTest, ScoreboardRowMarksTheLocalPlayer) {
    // Runs as device 0, so Device::current() gives that device's world. The row is built by hand
    // and needs neither a room nor the list.
    world.On(0, [](NetworkClient&) {
        World& w = Device::current().world();
        GameObject& o = w.Create("row");
        PlayerState& row = o.AddComponent<PlayerState>();
        row.playerName = w.Create("name").AddComponent<Text>();
        row.playerScore = w.Create("score").AddComponent<Text>();
        row.playerPosition = w.Create("position").AddComponent<Text>();
        row.LocalPlayerBar = w.Create("bar");
        // The line break in "Ann\n" is removed before the name reaches the label. The second call
        // reuses the row with false, which must hide the bar that the first call showed.
        row.SetPlayerStates("Ann\n", "120", "1", true);
        EXPECT_EQ(row.playerName->text, "Ann");
        EXPECT_EQ(row.playerScore->text, "120");
        EXPECT_EQ(row.playerPosition->text, "1");
        EXPECT_TRUE(row.LocalPlayerBar->activeSelf());
        row.SetPlayerStates("Bob", "80", "2", false);
        EXPECT_FALSE(row.LocalPlayerBar->activeSelf());
        return 0;
    });
}

}  // namespace
}  // namespace pinehunt::testing
