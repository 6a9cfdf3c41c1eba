// The in-game quest: its draw, its HUD line, daily-set quests completing in a match, and
// the in-game quest's reward paid at once.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Quests_TestSupport.h"

namespace pinehunt::testing {
namespace {

// The daily quests and the previous in-game quest are barred from the draw. With 3 and 8 of the
// day and 1 stored by default, the drawn quest must be another one, and its description must stand
// in the notice heading.
TEST(InGameQuest, TheMatchStartDrawsAQuestAndShowsIt) {
    QuestMatch m;
    m.SetDailyQuests(3, 8);
    m.WaitForTheDraw();
    DeviceScope scope(m.device());
    const int quest = QuestData::QuestIndexInGame();
    EXPECT_NE(quest, 3);
    EXPECT_NE(quest, 8);
    EXPECT_NE(quest, 1) << "the previous in-game quest (the stored default)";
    EXPECT_EQ(HudWidgets::TextOf(m.manager()->inGameNoticificationHeading),
              m.daily->questInfo[static_cast<size_t>(quest)].QuestLockedDecription);
    EXPECT_FALSE(m.HudLine().empty());
}

// The quest to show, the kills counted so far in the match for three animals, and the exact HUD
// line expected for them.
struct LineCase {
    int quest;
    int bears, wolves, pigs;
    const char* line;
};

// The counters are set directly, so the text alone is tested. Monster quests ignore the counters.
// In quest 7 the pigs come first: one bear and two pigs read "2 / 2 Feral Pigs and 1 / 2 Bears". A
// count above the target is shown as it is, as in "6 / 5".
TEST(InGameQuest, TheHudLineByQuest) {
    const std::vector<LineCase> cases = {
        {0, 0, 0, 0, "Kill Bigfoot"},
        {1, 0, 0, 0, "Kill Demon Loard"},
        {2, 0, 0, 0, "Kill Golem"},
        {3, 0, 0, 0, "Kill WareWolf"},
        {4, 3, 0, 0, "Kill 3 / 5 Bear"},
        {4, 6, 0, 0, "Kill 6 / 5 Bear"},
        {5, 0, 2, 0, "Kill 2 / 5 Wolf"},
        {6, 0, 0, 4, "Kill 4 / 5 FeralPig"},
        {7, 1, 0, 2, "Kill 2 / 2 Feral Pigs and 1 / 2 Bears"},
        {8, 0, 1, 0, "Kill 0 / 2 Feral Pigs and 1 / 2 KillWolf"},
        {9, 2, 1, 0, "Kill 2 / 2 Bears and 1 / 2 KillWolfs"},
    };
    QuestMatch m;
    DeviceScope scope(m.device());
    GameManager& g = *m.manager();
    for (const LineCase& c : cases) {
        QuestData::QuestIndexInGame(c.quest);
        g.TotalIngamekillCountBear = c.bears;
        g.TotalIngamekillCountWolf = c.wolves;
        g.TotalIngamekillCountFeralPig = c.pigs;
        g.setIngameQuestText();
        EXPECT_EQ(m.HudLine(), c.line) << "quest " << c.quest;
    }
    // Text is put in by hand first, so that finding it unchanged shows that setIngameQuestText
    // writes nothing for quest 10.
    HudWidgets::SetText(g.IngameQuestDisplayer, "Kill a hunter");
    QuestData::QuestIndexInGame(10);
    g.setIngameQuestText();
    EXPECT_EQ(m.HudLine(), "Kill a hunter") << "quest 10 keeps its description";
}

// Post sends the running total of kills, not an increase. Three bears die before the draw, so
// totals 4 to 7 are the first four that count and total 8 is the fifth, which completes the quest.
TEST(InGameQuest, Quest4CountsOnlyTheBearsAfterItsDraw) {
    QuestMatch m;
    m.SetDailyQuests(0, 1);
    for (int bears = 1; bears <= 3; ++bears)
        m.Post(PropertiesKeys::KillBear, bears);
    m.DrawInGameQuest(4);
    {
        DeviceScope scope(m.device());
        ASSERT_EQ(QuestData::QuestIndexInGame(), 4);
    }
    EXPECT_EQ(m.HudLine(), "Kill 0 / 5 Bear");
    // With a step count of 1, one full set of five bears finishes the quest; a higher count would
    // leave it open at total 8.
    ASSERT_EQ(m.daily->questInfo[4].StepCount(), 1);
    const int coinsBefore = m.Coins();
    for (int after = 1; after <= 4; ++after) {
        m.Post(PropertiesKeys::KillBear, 3 + after);
        EXPECT_NE(m.Stored("Dailyquest_4", 0), 1) << after << " bears after the draw";
    }
    EXPECT_EQ(m.HudLine(), "Kill 4 / 5 Bear");
    m.Post(PropertiesKeys::KillBear, 8);
    EXPECT_EQ(m.Stored("Dailyquest_4", 0), 1) << "the fifth bear after the draw";
    EXPECT_EQ(m.HudLine(), "Kill 5 / 5 Bear");
    // The coins were read after the three early bears, so the difference is five kills at 500,
    // which is 2500, plus the quest's own reward.
    EXPECT_EQ(m.Coins(), coinsBefore + 5 * 500 + m.daily->questInfo[4].Rewardcash);
    m.Post(PropertiesKeys::KillBear, 9);
    EXPECT_EQ(m.HudLine(), "Kill 6 / 5 Bear") << "the line counts past the target";
    EXPECT_EQ(m.Run().questCompletedCount, 1);
}

TEST(InGameQuest, ADailyQuestCompletingInAMatchNotifiesOnceAndPaysOnlyWhenClaimed) {
    QuestMatch m;
    m.SetDailyQuests(5, 2);
    {
        // In-game quest 9 asks for bears as well as wolves. No bear dies here, so it cannot
        // complete and disturb the summary values checked below.
        DeviceScope scope(m.device());
        QuestData::QuestIndexInGame(9);
    }
    const int coins = m.Coins();
    // The fifth wolf completes daily quest 5; the sixth is there to show that a finished quest
    // does not notify again.
    for (int wolves = 1; wolves <= 6; ++wolves)
        m.Post(PropertiesKeys::KillWolf, wolves);
    EXPECT_EQ(m.NotificationsHeaded("Daily Quest Complete"), 1);
    bool named = false;
    for (const auto& [heading, text] : m.notifications())
        named = named || (heading == "Daily Quest Complete" && text == "Kill 5 wolves");
    EXPECT_TRUE(named);
    EXPECT_EQ(m.Stored("Dailyquest_5", 0), 1);
    EXPECT_EQ(m.Stored("DailyquestReward_5", 0), 0) << "the reward waits for the menu";
    EXPECT_EQ(m.Coins(), coins + 6 * 500) << "kill coins only";
    EXPECT_EQ(m.Run().questCompletedCount, 0);
    EXPECT_EQ(m.Run().questCompletedCash, 0);
}

// Unlike a daily quest, the in-game quest pays in the same update as the kill that completes it,
// and its reward is marked as taken straight away.
TEST(InGameQuest, TheInGameQuestPaysAtOnceAndOpensItsPanel) {
    QuestMatch m;
    m.SetDailyQuests(0, 1);
    m.DrawInGameQuest(10);
    // The panel is the parent of the heading text. It is hidden first, so finding it active
    // afterwards shows that the completion opened it.
    GameObject* panel =
        &m.manager()->inGameNoticificationHeading->transform().parent()->gameObject();
    panel->SetActive(false);
    const int reward = m.daily->questInfo[10].Rewardcash;
    ASSERT_GT(reward, 0);
    const int coins = m.Coins();
    m.Post(PropertiesKeys::KillPlayer, 1);
    EXPECT_EQ(m.Coins(), coins + m.manager()->playerKillReward + reward);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(m.Run().questCompletedCount, 1);
    EXPECT_EQ(m.Run().questCompletedCash, reward);
    EXPECT_EQ(m.Stored("DailyquestReward_10", 0), 1);
    EXPECT_EQ(m.NotificationsHeaded("Daily Quest Complete"), 0);
    m.Post(PropertiesKeys::KillPlayer, 2);
    EXPECT_EQ(m.Run().questCompletedCount, 1) << "complete stays complete";
}

// A Rewardcash of -1 means that the quest gives no coins. The summary must then stay at 0 rather
// than fall to -1, while weapon 5 is still handed over and the completion is counted.
TEST(InGameQuest, AnInGameQuestWithoutCoinsAddsNoneToTheSummary) {
    QuestMatch m;
    m.SetDailyQuests(0, 1);
    m.daily->questInfo[10].Rewardcash = -1;
    m.daily->questInfo[10].weaponNumber = 5;
    m.DrawInGameQuest(10);
    const int coins = m.Coins();
    m.Post(PropertiesKeys::KillPlayer, 1);
    EXPECT_EQ(m.Run().questCompletedCount, 1);
    EXPECT_EQ(m.Run().questCompletedCash, 0);
    EXPECT_EQ(m.Coins(), coins + m.manager()->playerKillReward);
    DeviceScope scope(m.device());
    EXPECT_TRUE(Constants::IsWeaponPurchased(5));
}

// The summary values add up across quests: one hunter completes quest 10, five pigs complete quest
// 6, and both rewards end up in questCompletedCash.
TEST(InGameQuest, ASecondInGameQuestInTheMatchAddsItsCoinsToTheSummary) {
    QuestMatch m;
    m.SetDailyQuests(0, 1);
    m.DrawInGameQuest(10);
    m.Post(PropertiesKeys::KillPlayer, 1);
    m.DrawInGameQuest(6);
    EXPECT_EQ(m.HudLine(), "Kill 0 / 5 FeralPig");
    for (int pigs = 1; pigs <= 5; ++pigs)
        m.Post(PropertiesKeys::KillFeralPig, pigs);
    EXPECT_EQ(m.Run().questCompletedCount, 2);
    EXPECT_EQ(m.Run().questCompletedCash,
              m.daily->questInfo[10].Rewardcash + m.daily->questInfo[6].Rewardcash);
}

// The kill flags on the HUD bar quests 0 and 2, and the daily set bars 9 and 10. The draw is
// random and a single one could miss a barred quest by luck, so it is repeated 60 times.
TEST(InGameQuest, NoMonsterQuestForAMonsterAlreadyDead) {
    QuestMatch m;
    m.SetDailyQuests(9, 10);
    m.hud()->gollemKilled = true;
    m.hud()->bigfootkilled = true;
    DeviceScope scope(m.device());
    for (int round = 0; round < 60; ++round) {
        m.manager()->InitIngameQuest();
        const int quest = QuestData::QuestIndexInGame();
        ASSERT_NE(quest, 0);
        ASSERT_NE(quest, 2);
        ASSERT_NE(quest, 9);
        ASSERT_NE(quest, 10);
    }
}

}  // namespace
}  // namespace pinehunt::testing
