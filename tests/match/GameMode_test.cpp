// The room's game mode, team changes and the Bigfoot conversion.

#include <gtest/gtest.h>

#include "content/QuestContent.h"
#include "match/HudWidgets.h"
#include "menu/UICustomization.h"
#include "support/MatchWorld.h"

namespace pinehunt::testing {
namespace {

// Checks how a match fixes its mode and teams and what it resets or draws at the start. Each test
// builds a MatchWorld, calls StartMatch and then inspects state per device, often reading one
// player's data from the other device to show that it was sent. The manager reads the mode from
// the room properties and caches it only when the name is known. Quest checks depend on the time
// already spent inside StartMatch.
TEST(MatchGameMode, ReadFromTheRoomOnceAndCoopsForAMissingOrUnknownValue) {
    const struct {
        const char* property;
        GameMode expected;
    } cases[] = {{"IAMBIGFOOT", GameMode::IAMBIGFOOT},
                 {"COOPS", GameMode::COOPS},
                 {"iambigfoot", GameMode::COOPS},
                 {"", GameMode::COOPS}};
    for (const auto& c : cases) {
        MatchWorldOptions options = MatchWorldOptions::With(1, true);
        options.gameMode = c.property;
        MatchWorld world(options);
        world.StartMatch();
        world.On(0, [&](NetworkClient& client) {
            GameManager& m = *world.manager(0);
            EXPECT_EQ(m.GetGameMode(), c.expected) << c.property;
            EXPECT_EQ(m.isGameModeSet, std::string(c.property) == "IAMBIGFOOT" ||
                                           std::string(c.property) == "COOPS");
            // A value once read is kept; an unread one is read again.
            PropertyTable change;
            // Tries to switch the mode after the first read. The "COOPS" row stays COOPS because
            // its value was cached, while the "iambigfoot" and empty rows now turn into
            // IAMBIGFOOT.
            change.Set(Value(PropertiesKeys::GameModeKey), Value("IAMBIGFOOT"));
            client.SetRoomProperties(change);
            const bool cached = m.isGameModeSet;
            EXPECT_EQ(m.GetGameMode(), cached ? c.expected : GameMode::IAMBIGFOOT) << c.property;
        });
    }
}

TEST(BigfootConversion, OnlyTheChosenPlayerBecomesBigfoot) {
    MatchWorld world(MatchWorldOptions::With(2, true));
    world.StartMatch();
    const PlayerRef chosen{world.actor(1)};
    world.On(0, [&](NetworkClient&) {
        // The call goes to everyone in the room and carries the chosen player, so each device has
        // to compare it with its own player; device 0 receives it and must stay a hunter.
        world.manager(0)->view()->RPC("RPC_ConvertToBigfoot", RpcTarget::All, chosen);
    });
    // Leaves time for the call to arrive and for the new avatar to announce its team to device 0.
    world.Advance(0.5);
    EXPECT_EQ(world.local(0)->myTeam, Team::FPS);
    EXPECT_EQ(world.Property(0, 0, "Kills"), 0);
    EXPECT_EQ(world.local(1)->myTeam, Team::BIGFOOT);
    EXPECT_EQ(world.avatarOf(0, 1)->myTeam, Team::BIGFOOT) << "the new avatar announced it";
    UIManager& hud = *world.hud(1);
    EXPECT_FALSE(hud.placeTrapButton->activeSelf());
    EXPECT_TRUE(hud.goggleButtton->activeSelf());
    EXPECT_EQ(hud.playerHealth->sprite, hud.PlayerbigFootIcon);
    EXPECT_FALSE(world.hud(0)->goggleButtton->activeSelf()) << "the other hunter is unchanged";
    EXPECT_NE(world.hud(0)->playerHealth->sprite, world.hud(0)->PlayerbigFootIcon);
    // The layout shows the move stick and hides the hunter's reload and weapon buttons.
    world.On(1, [&](NetworkClient&) {
        UICustomization* layout = UICustomization::Instance();
        ASSERT_NE(layout, nullptr);
        // Index 4 is the highest one read below, so at least five entries are needed.
        ASSERT_GE(layout->uiButtons.size(), 5u);
        EXPECT_TRUE(layout->uiButtons[0].controllButton->gameObject().activeSelf());
        EXPECT_FALSE(layout->uiButtons[3].controllButton->gameObject().activeSelf());
        EXPECT_FALSE(layout->uiButtons[4].controllButton->gameObject().activeSelf());
    });
    world.On(0, [&](NetworkClient&) {
        EXPECT_TRUE(
            UICustomization::Instance()->uiButtons[3].controllButton->gameObject().activeSelf())
            << "the other hunter keeps them";
    });
}

TEST(MatchStart, TheKillValuesAreSentAsZeroAndTheTalliesReset) {
    MatchWorldOptions options = MatchWorldOptions::With(2, true);
    // Seeds nonzero tallies before the match, so the zeros found afterwards come from the reset
    // and not from fresh defaults.
    options.beforeMatch = [](Device&, int) {
        Constants::run().bigfootKillCount = 4;
        Constants::run().monsterKilledCash = 900;
    };
    MatchWorld world(options);
    world.StartMatch();
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(world.Run(i).cameFromGameplay);
        EXPECT_EQ(world.Run(i).bigfootKillCount, 0);
        EXPECT_EQ(world.Run(i).monsterKilledCash, 0);
        for (std::string_view key : PropertiesKeys::MatchKillValues) {
            // With two devices, 1 - i is the other one, so the values are read where they arrived
            // over the network rather than where they were set.
            const NetPlayer* p = world.client(1 - i).room()->GetPlayer(world.actor(i));
            ASSERT_NE(p, nullptr);
            const Value* v = p->customProperties.Find(Value(key));
            ASSERT_NE(v, nullptr) << key;
            EXPECT_EQ(v->get<int32_t>(-1), 0) << key;
        }
    }
}

TEST(MatchStart, TheInGameQuestIsDrawnFiveSecondsAfterTheStartAndShown) {
    MatchWorld world(MatchWorldOptions::With(2, true));
    world.StartMatch();
    // The last device's manager started 0.3 s before StartMatch returned.
    const int stored = world.InGameQuest(1);
    // About 0.3 s have already passed on the last device, so 4.5 s more give 4.8 s, just short of
    // the 5 s delay. The next 0.5 s bring it to 5.3 s.
    world.Advance(GameManager::kIngameQuestDelay - 0.5);
    EXPECT_EQ(world.InGameQuest(1), stored) << "not before 5 s";
    world.Advance(0.5);
    const QuestData& daily = *SharedQuestContent().dailyQuestData;
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE("device " + std::to_string(i));
        const int drawn = world.InGameQuest(i);
        ASSERT_NE(daily.Quest(drawn), nullptr) << drawn;
        EXPECT_NE(drawn, stored) << "the previous in-game quest";
        // The daily quest indices are read through static calls, so they need the scope of device
        // i to give that device's own values.
        world.On(i, [&](NetworkClient&) {
            EXPECT_NE(drawn, QuestData::DailyQuestIndex0());
            EXPECT_NE(drawn, QuestData::DailyQuestIndex1());
        });
        const std::string& description = daily.Quest(drawn)->QuestLockedDecription;
        EXPECT_EQ(HudWidgets::TextOf(world.manager(i)->inGameNoticificationHeading), description);
        EXPECT_FALSE(HudWidgets::TextOf(world.manager(i)->IngameQuestDisplayer).empty());
    }
    const int first = world.InGameQuest(0);
    // Twice the delay, so a repeated draw would have had time to change the index.
    world.Advance(10);
    EXPECT_EQ(world.InGameQuest(0), first) << "drawn once";
}

}  // namespace
}  // namespace pinehunt::testing
