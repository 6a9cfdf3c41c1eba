// Kill values into kill coins, monster tallies and quest steps, on the killer's device.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Quests_TestSupport.h"

namespace pinehunt::testing {
namespace {

// The false argument leaves the tutorial unfinished. Kills arrive both as posted values and as
// direct calls on the manager, and neither way may pay coins, switch a marker, notify or store a
// quest step.
TEST(QuestKills, NothingHappensBeforeTheTutorialIsComplete) {
    QuestMatch m(false);
    CreatureAI& bear = m.Creature("Bear", bigFootType::Animal);
    // Waiting until the draw would have happened gives meaning to the later check that no in-game
    // quest was stored.
    m.WaitForTheDraw();
    const int coins = m.Coins();
    for (std::string_view key : {PropertiesKeys::KillBear, PropertiesKeys::KillKeyGolem,
                                 PropertiesKeys::KillPlayer, PropertiesKeys::KillWolf}) {
        m.Post(key, 1);
    }
    DeviceScope scope(m.device());
    m.manager()->EnableIndicaterForQuest();
    m.manager()->SetGameQuestComplete(4);
    EXPECT_EQ(m.Coins(), coins) << "no kill coins";
    EXPECT_EQ(m.Run().gollemKillCount, 0);
    EXPECT_EQ(m.manager()->TotalIngamekillCountBear, 0);
    EXPECT_EQ(m.markers.calls, 0) << "no marker switched";
    EXPECT_FALSE(m.markers.Marked(bear));
    EXPECT_TRUE(m.notifications().empty());
    // Keys that the kills above would have stepped: the Golem and bear game quests, the
    // four-monster quest and the hunter quest.
    for (const char* key :
         {"GameCompleteCount_2", "GameCompleteCount_4", "Gamequest_18", "DailyCompleteCount_10"}) {
        EXPECT_FALSE(PlayerPrefs().HasKey(key)) << key << ": no quest stepped";
    }
    EXPECT_FALSE(PlayerPrefs().HasKey("QuestIndexInGame")) << "no in-game quest drawn";
}

// The first Golem value of 1 pays, tallies and steps the quests. After that the value can be seen
// again, or change, without any further effect in this match.
TEST(QuestKills, AMonsterPaysAndStepsItsQuestsOncePerMatch) {
    QuestMatch m;
    CreatureAI& golem = m.Creature("Golem", bigFootType::Monster);
    // The damage starts above zero so that the later zero shows it was cleared; clearing it keeps
    // the killer from also collecting the reward for helping.
    golem.playersGivingDamage.damage = 40;
    m.SetDailyQuests(2, 7);
    const int coins = m.Coins();
    const int reward = m.manager()->monsterKillReward;
    ASSERT_GT(reward, 0);
    m.Post(PropertiesKeys::KillKeyGolem, 1);
    EXPECT_EQ(m.Coins(), coins + reward);
    EXPECT_EQ(m.Run().monsterKilledCash, reward);
    EXPECT_EQ(m.Run().gollemKillCount, 1);
    EXPECT_TRUE(m.hud()->gollemKilled);
    EXPECT_EQ(m.SideMessages(std::to_string(reward) + " coins added"), 1);
    EXPECT_EQ(golem.playersGivingDamage.damage, 0) << "no assistance reward as well";
    EXPECT_EQ(m.Stored("GameCompleteCount_2"), m.game->questInfo[2].StepCount() - 1);
    EXPECT_EQ(m.Stored("Dailyquest_2"), 1) << "daily quest 2 (kill the Golem) complete";
    EXPECT_EQ(m.NotificationsHeaded("Daily Quest Complete"), 1);

    // A second Golem, and later updates while the value stays 1: nothing more.
    m.Post(PropertiesKeys::KillBear, 1);
    // The value goes to 2 and back to 1, so paying on any change, or on every sight of a 1, would
    // both be caught. The only new coins are the bear's.
    m.Post(PropertiesKeys::KillKeyGolem, 2);
    m.Post(PropertiesKeys::KillKeyGolem, 1);
    EXPECT_EQ(m.Coins(), coins + reward + m.manager()->bearKillReward);
    EXPECT_EQ(m.Run().monsterKilledCash, reward);
    EXPECT_EQ(m.Stored("GameCompleteCount_2"), m.game->questInfo[2].StepCount() - 1);
    EXPECT_EQ(m.NotificationsHeaded("Daily Quest Complete"), 1);
}

// The Bigfoot is paid from bigfootKillReward, a separate field from the monsterKillReward that the
// Golem pays.
TEST(QuestKills, TheBigfootPaysItsOwnReward) {
    QuestMatch m;
    const int coins = m.Coins();
    m.Post(PropertiesKeys::KillKeyBigfoot, 1);
    EXPECT_EQ(m.Coins(), coins + m.manager()->bigfootKillReward);
    EXPECT_EQ(m.Run().bigfootKillCount, 1);
    EXPECT_TRUE(m.hud()->bigfootkilled);
}

// Quest 18 needs all four monsters within one match. It is checked after three and again after the
// fourth, and each monster also steps its own game quest, 0 to 3, by one.
TEST(QuestKills, AllFourMonstersInOneMatchAdvanceQuest18) {
    QuestMatch m;
    m.Post(PropertiesKeys::KillKeyBigfoot, 1);
    m.Post(PropertiesKeys::KillKeyDeamonLoard, 1);
    m.Post(PropertiesKeys::KillKeyGolem, 1);
    EXPECT_NE(m.Stored("Gamequest_18", 0), 1) << "three are not enough";
    m.Post(PropertiesKeys::KillKeyWareWolf, 1);
    EXPECT_EQ(m.Stored("Gamequest_18", 0), 1);
    // Matching the text as well as the heading makes sure that the notice is the one for quest 18.
    int heard = 0;
    for (const auto& [heading, text] : m.notifications()) {
        if (heading == "Game Quest Complete" &&
            text == m.game->questInfo[18].QuestLockedDecription) {
            ++heard;
        }
    }
    EXPECT_EQ(heard, 1);
    for (int q = 0; q < 4; ++q)
        EXPECT_EQ(m.Stored("GameCompleteCount_" + std::to_string(q)),
                  m.game->questInfo[static_cast<size_t>(q)].StepCount() - 1)
            << "game quest " << q;
    // A bear kill brings another update while the four monster values are still set, which would
    // complete quest 18 again if completion were not remembered.
    m.Post(PropertiesKeys::KillBear, 1);
    EXPECT_EQ(m.NotificationsHeaded("Game Quest Complete"), heard) << "18 completes once";
}

// One kind of kill: its property key, the coins per update, the match counter it raises, given as
// a member pointer so that one loop can read all four, and the game quests it steps.
struct CountedCase {
    std::string_view key;
    int reward;
    int32_t GameManager::*counter;
    std::vector<int> gameQuests;
};

// Each kind gets a fresh match, two updates and then a look at all 20 game quests, so a step given
// to a wrong quest fails as surely as a missing one.
TEST(QuestKills, AnimalAndPlayerKillsPayPerUpdateAndStepTheirGameQuests) {
    const std::vector<CountedCase> cases = {
        {PropertiesKeys::KillWolf, 500, &GameManager::TotalIngamekillCountWolf, {6, 8, 13, 16}},
        {PropertiesKeys::KillBear, 500, &GameManager::TotalIngamekillCountBear, {4, 7, 12, 15}},
        {PropertiesKeys::KillFeralPig,
         250,
         &GameManager::TotalIngamekillCountFeralPig,
         {5, 9, 14, 17}},
        {PropertiesKeys::KillPlayer, 500, &GameManager::TotalIngamekillCountPlayer, {10, 11, 19}},
    };
    for (const CountedCase& c : cases) {
        SCOPED_TRACE(std::string(c.key));
        QuestMatch m;
        m.SetDailyQuests(0, 1);
        const int coins = m.Coins();
        m.Post(c.key, 1);
        EXPECT_EQ(m.Coins(), coins + c.reward);
        EXPECT_EQ(m.manager()->*c.counter, 1);
        EXPECT_EQ(m.SideMessages(std::to_string(c.reward) + " coins added"), 1);
        // A jump of three in one update counts once, as one kill seen.
        m.Post(c.key, 4);
        // The total went from 1 to 4, yet the pay is for one more update: a wolf case ends at 2 x
        // 500 = 1000 coins, not 2000.
        EXPECT_EQ(m.Coins(), coins + 2 * c.reward);
        EXPECT_EQ(m.manager()->*c.counter, 2);
        for (int q = 0; q < 20; ++q) {
            const bool stepped =
                std::find(c.gameQuests.begin(), c.gameQuests.end(), q) != c.gameQuests.end();
            const int steps = m.game->questInfo[static_cast<size_t>(q)].StepCount();
            // Two updates take two steps off, so a quest of 5 steps would store 3. The value -99
            // is what Stored gives for a quest that was never stepped.
            const int expected = stepped ? steps - 2 : -99;
            EXPECT_EQ(m.Stored("GameCompleteCount_" + std::to_string(q)), expected) << q;
        }
        // The match-wide last seen value feeds the summary's reckoning.
        EXPECT_EQ(m.manager()->*c.counter, 2);
    }
}

// The kill counts in the summary must explain the coins exactly. Bears 1 and 2 are posted
// separately because a jump straight to 2 would count and pay only once.
TEST(QuestKills, TheSummaryAddsUpWithTheKillCoinsPaid) {
    QuestMatch m;
    m.SetDailyQuests(0, 1);
    const int coins = m.Coins();
    m.Post(PropertiesKeys::KillBear, 1);
    m.Post(PropertiesKeys::KillBear, 2);
    m.Post(PropertiesKeys::KillFeralPig, 1);
    m.Post(PropertiesKeys::KillWolf, 1);
    m.Post(PropertiesKeys::KillPlayer, 1);
    const Constants::RunValues& run = m.Run();
    EXPECT_EQ(run.killCountBear, 2);
    EXPECT_EQ(run.killCountWolf, 1);
    EXPECT_EQ(run.killCountFeralPig, 1);
    EXPECT_EQ(run.killCountPlayer, 1);
    // Both cash values must be zero, or the coin difference below would hold more than the kills.
    EXPECT_EQ(run.monsterKilledCash, 0);
    EXPECT_EQ(run.questCompletedCash, 0) << "the day's quests ask for the Bigfoot and the Demon";
    // Two bears at 500, a wolf at 500, a hunter at 500 and a feral pig at 250.
    EXPECT_EQ(m.Coins() - coins, 2250);
}

}  // namespace
}  // namespace pinehunt::testing
