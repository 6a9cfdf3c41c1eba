// The HUD in a room of several phones: what it reads from the room when it starts, the way
// back to the menu (lobby button against a lost room) and the kills ordering.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>

#include "Hud_TestSupport.h"
#include "match/PropertiesKeys.h"
#include "platform/net/NetTestWorld.h"
#include "profile/Constants.h"
#include "support/TestNames.h"

namespace pinehunt::testing {
namespace {

RoomOptions MatchRoom(const char* mode, bool offlineFlag) {
    RoomOptions options;
    options.maxPlayers = 4;
    options.customRoomProperties.Set(Value(PropertiesKeys::GameModeKey), Value(mode));
    options.customRoomProperties.Set(Value(PropertiesKeys::Offline), Value(offlineFlag));
    return options;
}

class HudRoom : public ::testing::Test {
  protected:
    void Join(const char* mode = "COOPS", bool offlineFlag = false) {
        world_.CreateRoom(0, "hunt", MatchRoom(mode, offlineFlag));
        world_.JoinRoom(1, "hunt");
        world_.Settle();
    }
    // The match scene's HUD and manager on phone i, with its kick flag recorded.
    MatchHud& StartMatch(size_t i) {
        DeviceScope scope(world_.device(i));
        kickedFlagPort.Bind(kicks_[i], kicks_[i]);
        matches_[i] = BuildHudAndManager(world_.device(i).world());
        return matches_[i];
    }
    template <typename Fn>
    auto On(size_t i, Fn&& fn) {
        DeviceScope scope(world_.device(i));
        return fn();
    }
    const std::string& Scene(size_t i) { return world_.device(i).scenes().activeScene().name; }

    NetTestWorld world_{2};
    MatchHud matches_[2];
    RecordedKick kicks_[2];
};

// What the HUD reads from the room when the match starts. A row leaves out (nullopt) what its
// room says nothing about.
struct RoomStartCase {
    std::string what;
    const char* mode;
    bool offlineFlag;
    size_t phone;
    std::optional<std::string> region;
    std::optional<std::string> playersInRoom;   // the hunters' player count text
    std::optional<std::string> countDisplayed;  // the big player count text
    bool countShown;
    bool hunterPartsShown;  // the safe zone and the HUD canvas
    bool micShown;
    std::optional<bool> spectateShown;
    std::optional<bool> speakerAndChatShown;
};

class HudRoomStart : public HudRoom, public ::testing::WithParamInterface<RoomStartCase> {};

TEST_P(HudRoomStart, StartShowsWhatTheRoomsModeAndVoiceAskFor) {
    const RoomStartCase& c = GetParam();
    Join(c.mode, c.offlineFlag);
    UIManager& hud = *StartMatch(c.phone).hud;
    world_.Advance(0.1);
    if (c.region) {
        EXPECT_EQ(hud.region->text, *c.region);
    }
    if (c.playersInRoom) {
        EXPECT_EQ(hud.playerInRoom->text, *c.playersInRoom);
    }
    if (c.countDisplayed) {
        EXPECT_EQ(hud.playerCountDisplayer->text, *c.countDisplayed);
    }
    EXPECT_EQ(Shown(&hud.playerCountDisplayer->gameObject()), c.countShown);
    EXPECT_EQ(Shown(hud.safeZone.get()), c.hunterPartsShown);
    EXPECT_EQ(hud.HudCanvas->enabled(), c.hunterPartsShown);
    EXPECT_EQ(Shown(hud.micBtn.get()), c.micShown);
    if (c.spectateShown) {
        EXPECT_EQ(Shown(hud.spectateButton.get()), *c.spectateShown);
    }
    if (c.speakerAndChatShown) {
        EXPECT_EQ(Shown(hud.speakerBtn.get()), *c.speakerAndChatShown);
        EXPECT_EQ(Shown(hud.chatBtn.get()), *c.speakerAndChatShown);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, HudRoomStart,
    ::testing::Values(
        RoomStartCase{"coop room shows region and players", "COOPS", false, 1, "eu / hunt", "2/4",
                      std::nullopt, false, true, true, true, std::nullopt},
        RoomStartCase{"bigfoot room without voice shows the count and hides hunter parts",
                      "IAMBIGFOOT", true, 0, std::nullopt, std::nullopt, "2/4", true, false, false,
                      std::nullopt, false}),
    NameBy(&RoomStartCase::what));

TEST_F(HudRoom, LobbyButtonLeavesWithoutTheKickFlagAndLosingTheRoomSetsIt) {
    Join();
    FakeAdManager ads(world_.device(1));
    StartMatch(0);
    UIManager& leaver = *StartMatch(1).hud;
    world_.Advance(0.5);

    // Phone 1 is dead and presses the game-over panel's lobby button.
    On(1, [&] { leaver.gameOverPanel->SetActive(true); });
    Button* lobby = FindWidget<Button>(leaver.gameObject(), GamePlayScene::kLobbyButton);
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(On(1, [&] { return lobby->Click(); }));
    EXPECT_TRUE(leaver.isLeftLobby);
    EXPECT_FALSE(world_.client(1).inRoom());
    ASSERT_TRUE(world_.AdvanceUntil([&] { return Scene(1) == "Menu"; }, 2));
    EXPECT_FALSE(kicks_[1].kicked);
    EXPECT_FALSE(world_.client(1).isConnected());
    EXPECT_EQ(ads.interstitials, 1);
    EXPECT_EQ(ads.events, (std::vector<std::string>{"COOP_CL_lobby"}));
    // The master sees the leaver go.
    world_.Settle();
    EXPECT_EQ(world_.client(0).room()->playerCount(), 1);

    // Phone 0 loses the room without the HUD: it is marked kicked and returns to the menu.
    On(0, [&] { return world_.client(0).LeaveRoom(); });
    ASSERT_TRUE(world_.AdvanceUntil([&] { return Scene(0) == "Menu"; }, 2));
    EXPECT_TRUE(kicks_[0].kicked);
    EXPECT_FALSE(world_.client(0).isConnected());
}

TEST(HudOffline, LobbyButtonInTheOfflineGameIsNotAKickAndLoadsTheMenuOnce) {
    NetTestWorld world(1);
    FakeAdManager ads(world.device(0));
    RecordedKick kick;
    MatchHud match;
    {
        DeviceScope scope(world.device(0));
        NetworkClient& client = world.client(0);
        ASSERT_TRUE(client.SetOfflineMode(true));
        ASSERT_TRUE(client.CreateRoom("solo"));
        kickedFlagPort.Bind(kick, kick);
        match = BuildHudAndManager(world.device(0).world());
    }
    world.Advance(0.2);
    int menuLoads = 0;
    world.device(0).scenes().sceneLoaded.AddListener([&](const SceneInfo& scene) {
        if (scene.name == "Menu") ++menuLoads;
    });
    {
        // The offline room reports the leave inside the request: the match manager's
        // room-left callback calls GoToLobby(false) again while the first is running.
        DeviceScope scope(world.device(0));
        match.hud->GoToLobby(true);
        match.hud->GoToLobby(true);  // a second press
    }
    world.Advance(0.5);
    EXPECT_FALSE(kick.kicked);
    EXPECT_EQ(menuLoads, 1);
    EXPECT_EQ(ads.interstitials, 1) << "one return to the menu, one interstitial";
    EXPECT_EQ(world.device(0).scenes().activeScene().name, "Menu");
}

TEST_F(HudRoom, SortByKillsPutsMostKillsFirstAndIgnoresPlayersWithoutKills) {
    world_.Add("c");
    Join();
    world_.JoinRoom(2, "hunt");
    auto setKills = [&](size_t i, Value kills) {
        On(i, [&] {
            PropertyTable props;
            props.Set(Value(PropertiesKeys::KillsKey), std::move(kills));
            return world_.client(i).SetLocalPlayerProperties(props);
        });
    };
    setKills(0, Value(3));
    setKills(1, Value(7));
    setKills(2, Value("many"));  // not a whole number: counts as absent
    world_.Settle();

    const NetRoom& room = *world_.client(0).room();
    const NetPlayer& a = *room.GetPlayer(1);
    const NetPlayer& b = *room.GetPlayer(2);
    const NetPlayer& c = *room.GetPlayer(3);
    EXPECT_EQ(UIManager::GetSortPlayerByKills(a, b), 4);
    EXPECT_EQ(UIManager::GetSortPlayerByKills(b, a), -4);
    EXPECT_EQ(UIManager::GetSortPlayerByKills(a, c), 0);
    EXPECT_EQ(UIManager::GetSortPlayerByKills(c, b), 0);

    std::vector<const NetPlayer*> ranked = {&a, &b};
    std::sort(ranked.begin(), ranked.end(), [](const NetPlayer* p1, const NetPlayer* p2) {
        return UIManager::GetSortPlayerByKills(*p1, *p2) < 0;
    });
    EXPECT_EQ(ranked.front()->actorNumber, 2);
}

TEST(HudSort, KillDifferencesSaturate) {
    NetPlayer low;
    low.customProperties.Set(Value("Kills"), Value(std::numeric_limits<int32_t>::min()));
    NetPlayer high;
    high.customProperties.Set(Value("Kills"), Value(std::numeric_limits<int32_t>::max()));
    EXPECT_EQ(UIManager::GetSortPlayerByKills(low, high), std::numeric_limits<int>::max());
    EXPECT_EQ(UIManager::GetSortPlayerByKills(high, low), std::numeric_limits<int>::min());
}

}  // namespace
}  // namespace pinehunt::testing
