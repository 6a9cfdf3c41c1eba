/*
 * Checks how quests are drawn at random, both the two quests of the day and the one for a match.
 * Each test builds a quest set, puts progress or indexes in place, draws, and reads the result
 * back through the static index accessors of QuestData. Those indexes are shared between draws, so
 * the QuestDevice comes first in each test and gives it its own state. Draws are repeated many
 * times where a rule must hold for each outcome, and the small sets leave so few eligible quests
 * that the result is certain.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "QuestTestSupport.h"

namespace pinehunt {
namespace {

using testing::MakeSet;
using testing::QuestDevice;

TEST(DailyDraw, DrawsTwoDifferentQuestsAndPutsThemBackInProgress) {
    QuestDevice t;
    auto daily = MakeSet("Daily", 11);
    // Each quest starts out claimed, so a drawn quest that reads as unfinished and unclaimed must
    // have been reset by the draw. The counter of 3 shows that the full step count is back as
    // well.
    for (int n = 0; n < 11; ++n) {
        daily->questInfo[static_cast<size_t>(n)].completeCounter = 3;
        testing::ClaimInStore(*daily, n);
    }
    for (int round = 0; round < 50; ++round) {
        daily->SetDailyQuestIndex();
        const int first = QuestData::DailyQuestIndex0();
        const int second = QuestData::DailyQuestIndex1();
        ASSERT_NE(first, second);
        for (int n : {first, second}) {
            ASSERT_GE(n, 0);
            ASSERT_LT(n, 11);
            EXPECT_FALSE(daily->isQuestComplete(n));
            EXPECT_EQ(daily->GetQuestCount(n), 3);
            EXPECT_FALSE(daily->isRewardTaken(n)) << "a drawn quest can be earned again";
        }
    }
}

TEST(DailyDraw, LeavesTheInGameQuestAlone) {
    QuestDevice t;
    auto daily = MakeSet("Daily", 11);
    QuestData::QuestIndexInGame(9);
    daily->SetDailyQuestIndex();
    EXPECT_EQ(QuestData::QuestIndexInGame(), 9);
}

TEST(DailyDraw, NeverDrawsACompleteUseOnlyOnceQuest) {
    QuestDevice t;
    auto daily = MakeSet("Daily", 4);
    for (int n : {0, 2}) {
        daily->questInfo[static_cast<size_t>(n)].useOnlyOnce = true;
        testing::CompleteInStore(*daily, n);
    }
    // Quests 1 and 3 are now the only eligible ones, so each draw has to return exactly this pair.
    daily->questInfo[3].useOnlyOnce = true;  // not complete: may be drawn
    std::set<int> seen;
    for (int round = 0; round < 100; ++round) {
        daily->SetDailyQuestIndex();
        seen.insert(QuestData::DailyQuestIndex0());
        seen.insert(QuestData::DailyQuestIndex1());
        // Completing both again before the next round keeps them ineligible for each draw.
        testing::CompleteInStore(*daily, 0);
        testing::CompleteInStore(*daily, 2);
    }
    EXPECT_EQ(seen, (std::set<int>{1, 3}));
}

TEST(DailyDraw, WithFewerThanTwoEligibleQuestsTheDayKeepsItsQuests) {
    QuestDevice t;
    // Quests 0 and 1 are used up, which leaves only quest 2. A day needs two different quests, so
    // the draw has to give up without changing the indexes or resetting progress.
    auto daily = MakeSet("Daily", 3);
    for (int n : {0, 1}) {
        daily->questInfo[static_cast<size_t>(n)].useOnlyOnce = true;
        testing::CompleteInStore(*daily, n);
    }
    daily->SetDailyQuestIndex();
    EXPECT_EQ(QuestData::DailyQuestIndex0(), 0);
    EXPECT_EQ(QuestData::DailyQuestIndex1(), 1);
    EXPECT_TRUE(daily->isQuestComplete(0)) << "nothing was reset";
    EXPECT_TRUE(t->log().Contains("two are needed", LogLevel::Warning));
}

TEST(DailyDraw, IsUniformAndRepeatableBySeed) {
    std::vector<int> firstRun;
    for (int run = 0; run < 2; ++run) {
        QuestDevice t;
        // Each run has a new device and is seeded before its first draw, so nothing carries over
        // from the run before.
        t->random().Seed(77);
        auto daily = MakeSet("Daily", 11);
        std::map<int, int> counts;
        std::vector<int> drawn;
        for (int round = 0; round < 2200; ++round) {
            daily->SetDailyQuestIndex();
            ++counts[QuestData::DailyQuestIndex0()];
            ++counts[QuestData::DailyQuestIndex1()];
            // Packs the ordered pair into one number: quests 4 and 10 give 410. Quest numbers stay
            // below 100, so two different pairs cannot collide.
            drawn.push_back(QuestData::DailyQuestIndex0() * 100 + QuestData::DailyQuestIndex1());
        }
        ASSERT_EQ(counts.size(), 11u);
        // 2200 rounds with 2 picks each over 11 quests give 400 per quest. The spread of such a
        // count is about 18, so a margin of 100 leaves ample room for chance but still catches a
        // skewed draw.
        for (const auto& [n, count] : counts)
            EXPECT_NEAR(count, 400, 100) << "quest " << n;
        if (run == 0)
            firstRun = drawn;
        else
            EXPECT_EQ(drawn, firstRun) << "the same seed draws the same days";
    }
}

TEST(InGameDraw, NeverTheDailyQuestsNorThePreviousInGameQuest) {
    QuestDevice t;
    auto daily = MakeSet("Daily", 11);
    QuestData::DailyQuestIndex0(4);
    QuestData::DailyQuestIndex1(8);
    std::set<int> seen;
    for (int round = 0; round < 300; ++round) {
        // Read before the draw, which replaces it.
        const int previous = QuestData::QuestIndexInGame();
        ASSERT_TRUE(daily->SetQuestIndexInGame());
        const int drawn = QuestData::QuestIndexInGame();
        ASSERT_NE(drawn, previous);
        ASSERT_NE(drawn, 4);
        ASSERT_NE(drawn, 8);
        seen.insert(drawn);
    }
    // The previous quest is barred for one draw only, so over many rounds each of the 11 except
    // daily quests 4 and 8 turns up.
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 5, 6, 7, 9, 10}));
}

TEST(InGameDraw, NoMonsterQuestWhoseMonsterDiedThisMatch) {
    struct Case {
        MonstersKilledThisMatch killed;
        int excluded;
    };
    // The flags stand in the order of the monster quests 0 to 3, so the flag at position n bars
    // quest n.
    const std::vector<Case> cases = {
        {{true, false, false, false}, 0},
        {{false, true, false, false}, 1},
        {{false, false, true, false}, 2},
        {{false, false, false, true}, 3},
    };
    for (const Case& c : cases) {
        QuestDevice t;
        auto daily = MakeSet("Daily", 11);
        // The daily quests sit at 9 and 10, away from the monster quests; otherwise a monster
        // quest could be missing for the wrong reason.
        QuestData::DailyQuestIndex0(9);
        QuestData::DailyQuestIndex1(10);
        std::set<int> seen;
        for (int round = 0; round < 300; ++round) {
            daily->SetQuestIndexInGame(c.killed);
            seen.insert(QuestData::QuestIndexInGame());
        }
        EXPECT_EQ(seen.count(c.excluded), 0u) << "monster quest " << c.excluded;
        // 11 quests less 2 daily ones and 1 barred monster quest leave 8.
        EXPECT_EQ(seen.size(), 8u) << "every other quest still comes up";
    }
}

TEST(InGameDraw, ResetsTheDrawnQuestAndClearsItsRewardFlag) {
    QuestDevice t;
    auto daily = MakeSet("Daily", 4);
    daily->questInfo[2].completeCounter = 5;
    QuestData::DailyQuestIndex0(0);
    QuestData::DailyQuestIndex1(1);
    // Quests 0 and 1 are taken by the day and 3 is the previous match quest, so 2 is certain.
    // Having been claimed does not bar it.
    QuestData::QuestIndexInGame(3);
    testing::ClaimInStore(*daily, 2);
    ASSERT_TRUE(daily->SetQuestIndexInGame());
    EXPECT_EQ(QuestData::QuestIndexInGame(), 2) << "the only eligible quest";
    EXPECT_FALSE(daily->isQuestComplete(2));
    EXPECT_FALSE(daily->isRewardTaken(2));
    EXPECT_EQ(daily->GetQuestCount(2), 5);
}

TEST(InGameDraw, WithNoEligibleQuestTheMatchKeepsItsQuest) {
    QuestDevice t;
    auto daily = MakeSet("Daily", 3);
    QuestData::DailyQuestIndex0(0);
    QuestData::DailyQuestIndex1(1);
    // Two quests belong to the day and the third is already in the match, so none is left. The
    // draw returns false and must not reset the current quest as a side effect.
    QuestData::QuestIndexInGame(2);
    testing::CompleteInStore(*daily, 2);
    EXPECT_FALSE(daily->SetQuestIndexInGame());
    EXPECT_EQ(QuestData::QuestIndexInGame(), 2);
    EXPECT_TRUE(daily->isQuestComplete(2)) << "nothing was reset";
    EXPECT_TRUE(t->log().Contains("in-game draw", LogLevel::Warning));
}

}  // namespace
}  // namespace pinehunt
