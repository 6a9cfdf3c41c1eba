/*
 * Checks what the quest panel does on its first frame: it compares the stored date with the
 * device's date, then either keeps the stored daily pair or draws two different quests and writes
 * the new date. The tests set the clock, the date and any stored progress first, build the panel,
 * run a frame, and read the results from the store, the widgets and the log. The later tests cover
 * an unreadable date, an unusable stored pair, a missing quest set and the life of the manager's
 * instance pointer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QuestTestSupport.h"

namespace pinehunt {
namespace {

using testing::BuildQuestPanel;
using testing::MakeSet;
using testing::QuestDevice;
using testing::QuestPanel;

TEST(QuestPanelStart, FirstLaunchDrawsTwoQuestsWritesTheDateAndShowsZeroProgress) {
    QuestDevice t;
    auto daily = MakeSet("Daily", 11);
    // A step count of 0 is treated as one step, which is why the slots below read "0 / 1" with an
    // empty bar.
    for (QuestInfo& q : daily->questInfo)
        q.completeCounter = 0;
    auto game = MakeSet("Game", 20);
    QuestPanel panel = BuildQuestPanel(t.world(), daily, game);
    t.Frame();

    EXPECT_EQ(QuestManager::instance(), panel.manager);
    // The draw's outcome is not fixed, so the test reads back which quests were chosen and derives
    // the expected texts from them.
    const int first = QuestData::DailyQuestIndex0();
    const int second = QuestData::DailyQuestIndex1();
    EXPECT_NE(first, second);
    EXPECT_TRUE(t->prefs().HasKey("DailyQuestIndex0_")) << "the draw stored its quests";
    EXPECT_EQ(t->prefs().GetString("lastDailyTaskDate"), "2024-06-15 10:00:00");
    const int shown[2] = {first, second};
    for (int s = 0; s < 2; ++s) {
        const testing::SlotWidgets& slot = panel.daily[s];
        EXPECT_EQ(slot.info->text,
                  daily->questInfo[static_cast<size_t>(shown[s])].QuestLockedDecription);
        EXPECT_EQ(slot.progress->text, "0 / 1");
        EXPECT_FLOAT_EQ(slot.bar->fillAmount(), 0);
        EXPECT_TRUE(slot.progress->gameObject().activeSelf());
        EXPECT_FALSE(slot.claim->activeSelf());
        EXPECT_FALSE(slot.frame->activeSelf());
        EXPECT_FALSE(slot.checkbox->activeSelf());
        EXPECT_EQ(slot.bar->color, game->questInProgressColor) << "colours are the game set's";
    }
    ASSERT_EQ(panel.manager->questItemInfo.size(), 20u);
    for (size_t i = 0; i < 20; ++i) {
        // The template hands its rows over inactive and without a parent, so both checks cover
        // work the panel does for each row.
        EXPECT_TRUE(panel.Row(i).gameObject().activeSelf());
        EXPECT_EQ(panel.Row(i).transform().parent(), &panel.container->transform());
    }
}

// The stored time and the clock sit almost a full day apart within one date, so this start must
// keep the pair, the progress and the date text untouched.
TEST(QuestPanelStart, ALaterLaunchOnTheSameDayChangesNothing) {
    QuestDevice t;
    auto daily = MakeSet("Daily", 11);
    daily->questInfo[3].completeCounter = 4;
    auto game = MakeSet("Game", 20);
    t->prefs().SetString("lastDailyTaskDate", "2024-06-15 00:00:05");
    QuestData::DailyQuestIndex0(3);
    QuestData::DailyQuestIndex1(7);
    // Despite its name, this call takes one step: of the 4 needed, 3 remain, and the slot shows "1
    // / 4".
    daily->SetQuestComplete(3);
    testing::CompleteInStore(*daily, 7);
    t.now = LocalDateTime{2024, 6, 15, 23, 59, 59};

    QuestPanel panel = BuildQuestPanel(t.world(), daily, game);
    t.Frame();
    EXPECT_EQ(QuestData::DailyQuestIndex0(), 3);
    EXPECT_EQ(QuestData::DailyQuestIndex1(), 7);
    EXPECT_EQ(daily->GetQuestCount(3), 3);
    EXPECT_TRUE(daily->isQuestComplete(7));
    EXPECT_EQ(t->prefs().GetString("lastDailyTaskDate"), "2024-06-15 00:00:05");
    EXPECT_EQ(panel.daily[0].progress->text, "1 / 4");
    EXPECT_TRUE(panel.daily[1].claim->activeSelf()) << "quest 7 waits for its claim";
}

// One start of the panel: the stored date text, the clock, and whether that start must count as a
// new day.
struct DayCase {
    const char* what;
    const char* stored;
    LocalDateTime now;
    bool newDay;
};

// The rule compares whole calendar dates, not elapsed hours or single fields. Two seconds across
// midnight make a new day, while nearly 24 hours within one date do not. From 2023-06-15 to
// 2024-06-14 the day number falls, yet the later year decides. A stored date ahead of the clock is
// not a new day, and text that cannot be read is.
TEST(QuestPanelStart, NewDayRule) {
    const std::vector<DayCase> cases = {
        {"next day", "2024-06-14 23:59:59", {2024, 6, 15, 0, 0, 1}, true},
        {"new month", "2024-01-31 23:59:00", {2024, 2, 1, 0, 1, 0}, true},
        {"new month after a leap day", "2024-02-29 22:00:00", {2024, 3, 1, 6, 0, 0}, true},
        {"new year", "2023-12-31 23:59:00", {2024, 1, 1, 0, 0, 0}, true},
        {"a year later, earlier in the month", "2023-06-15 09:00:00", {2024, 6, 14, 9, 0, 0}, true},
        {"a month later, earlier in the day", "2024-05-31 10:00:00", {2024, 6, 1, 9, 0, 0}, true},
        {"same day", "2024-06-15 00:00:00", {2024, 6, 15, 23, 59, 59}, false},
        {"clock set back", "2024-06-16 08:00:00", {2024, 6, 15, 10, 0, 0}, false},
        {"date only, same day", "2024-06-15", {2024, 6, 15, 10, 0, 0}, false},
        {"unreadable", "next Tuesday", {2024, 6, 15, 10, 0, 0}, true},
        {"empty", "", {2024, 6, 15, 10, 0, 0}, true},
    };
    for (const DayCase& c : cases) {
        QuestDevice t;
        t.now = c.now;
        // Two quests only: a draw must take both and put them back in progress.
        auto daily = MakeSet("Daily", 2);
        auto game = MakeSet("Game", 20);
        t->prefs().SetString("lastDailyTaskDate", c.stored);
        testing::CompleteInStore(*daily, 0);
        testing::CompleteInStore(*daily, 1);
        // The returned struct holds plain pointers into the world, so dropping it leaves the panel
        // itself alive for the next frame.
        BuildQuestPanel(t.world(), daily, game);
        t.Frame();
        // Both quests begin complete, so finding both in progress again shows that a draw took
        // place.
        EXPECT_EQ(!daily->isQuestComplete(0) && !daily->isQuestComplete(1), c.newDay) << c.what;
        const std::string written = t->prefs().GetString("lastDailyTaskDate");
        // In the cases without a new day the stored text differs from the current time, so a match
        // can come just from the panel writing the date.
        EXPECT_EQ(written == c.now.ToText(), c.newDay) << c.what;
    }
}

TEST(QuestPanelStart, AnUnreadableStoredDateIsLoggedAndCountsAsANewDay) {
    QuestDevice t;
    auto daily = MakeSet("Daily", 11);
    auto game = MakeSet("Game", 20);
    // Day-first order with slashes is not the stored form. The warning must quote the raw text,
    // and the entry is then replaced by a readable date.
    t->prefs().SetString("lastDailyTaskDate", "31/12/2023 23:59");
    BuildQuestPanel(t.world(), daily, game);
    t.Frame();
    EXPECT_TRUE(t->log().Contains("31/12/2023 23:59", LogLevel::Warning));
    EXPECT_EQ(t->prefs().GetString("lastDailyTaskDate"), "2024-06-15 10:00:00");
}

TEST(QuestPanelStart, StoredDailyQuestsOutsideTheSetAreDrawnAgain) {
    struct Case {
        int first, second;
    };
    // The set holds quests 0 to 10. 42 lies past the end, -3 lies before the start, and 4 twice
    // would show one quest in both slots; one bad index is enough to redraw the pair.
    for (const Case c : {Case{42, 1}, Case{0, -3}, Case{4, 4}}) {
        QuestDevice t;
        auto daily = MakeSet("Daily", 11);
        auto game = MakeSet("Game", 20);
        // The stored date is today's, so the draw is caused by the bad pair and not by a new day.
        t->prefs().SetString("lastDailyTaskDate", "2024-06-15 09:00:00");
        QuestData::DailyQuestIndex0(c.first);
        QuestData::DailyQuestIndex1(c.second);
        QuestPanel panel = BuildQuestPanel(t.world(), daily, game);
        t.Frame();
        const int first = QuestData::DailyQuestIndex0();
        const int second = QuestData::DailyQuestIndex1();
        EXPECT_TRUE(daily->Quest(first) && daily->Quest(second) && first != second)
            << c.first << ", " << c.second;
        EXPECT_TRUE(t->log().Contains("drawing them again", LogLevel::Warning));
        EXPECT_FALSE(panel.daily[0].info->text.empty());
    }
}

TEST(QuestPanelStart, APanelWithoutItsSetsOnlyLogs) {
    QuestDevice t;
    QuestPanel panel = BuildQuestPanel(t.world(), MakeSet("Daily", 11), nullptr);
    t.Frame();
    EXPECT_TRUE(t->log().Contains("no game-quest set", LogLevel::Error));
    EXPECT_TRUE(panel.manager->questItemInfo.empty());
    // With a set missing, the start stops before it writes the date, so the day is not marked as
    // drawn.
    EXPECT_FALSE(t->prefs().HasKey("lastDailyTaskDate"));
}

TEST(QuestPanelStart, TheInstanceIsClearedWhenThePanelGoes) {
    QuestDevice t;
    QuestPanel panel = BuildQuestPanel(t.world(), MakeSet("Daily", 11), MakeSet("Game", 20));
    t.Frame();
    ASSERT_EQ(QuestManager::instance(), panel.manager);
    Destroy(panel.manager->gameObject());
    // The pointer is checked after a frame has run, so the test does not require it to be cleared
    // during the Destroy call itself.
    t.Frame();
    EXPECT_EQ(QuestManager::instance(), nullptr);
}

}  // namespace
}  // namespace pinehunt
