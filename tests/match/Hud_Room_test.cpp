// The HUD in a room of several phones: what it reads from the room when it starts, the way
// back to the menu (lobby button against a lost room) and the kills ordering.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "Hud_TestSupport.h"
#include "match/PropertiesKeys.h"
#include "platform/net/NetTestWorld.h"
#include "profile/Constants.h"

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

TEST_F(HudRoom, StartShowsRegionAndPlayersOfACoopRoom) {
    Join();
    UIManager& hud = *StartMatch(1).hud;
    world_.Advance(0.1);
    EXPECT_EQ(hud.region->text, "eu / hunt");
    EXPECT_EQ(hud.playerInRoom->text, "2/4");
    EXPECT_FALSE(Shown(&hud.playerCountDisplayer->gameObject()));
    EXPECT_TRUE(Shown(hud.safeZone.get()));
    EXPECT_TRUE(hud.HudCanvas->enabled());
    EXPECT_TRUE(Shown(hud.micBtn.get()));
    EXPECT_TRUE(Shown(hud.spectateButton.get()));
}

TEST_F(HudRoom, StartInABigfootRoomWithoutVoiceShowsTheCountAndHidesHunterParts) {
    Join("IAMBIGFOOT", true);
    UIManager& hud = *StartMatch(0).hud;
    world_.Advance(0.1);
    EXPECT_TRUE(Shown(&hud.playerCountDisplayer->gameObject()));
    EXPECT_EQ(hud.playerCountDisplayer->text, "2/4");
    EXPECT_FALSE(Shown(hud.safeZone.get()));
    EXPECT_FALSE(hud.HudCanvas->enabled());
    EXPECT_FALSE(Shown(hud.micBtn.get()));
    EXPECT_FALSE(Shown(hud.speakerBtn.get()));
    EXPECT_FALSE(Shown(hud.chatBtn.get()));
}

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
