/*
 * Puts quest states into the store, opens a quest panel on them, then claims rewards through its
 * buttons or the manager and checks coins, reward flags and widgets. The fixture fixes the day and
 * the two daily quests, so a test knows which quest each slot shows. Quest states are written
 * before Open(), because the first frame reads them when the panel starts. A state changed later
 * appears once a claim or one of the manager's Check calls redraws the widgets. Daily claims go by
 * slot number, game claims by position in gameQuest, not by quest number.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QuestTestSupport.h"
#include "profile/Constants.h"

namespace pinehunt {
namespace {

using testing::BuildQuestPanel;
using testing::MakeSet;
using testing::QuestDevice;
using testing::QuestPanel;

// A panel whose day is already drawn: daily quests 2 and 6, stored today.
struct ClaimFixture : ::testing::Test {
    QuestDevice t;
    std::shared_ptr<QuestData> daily = MakeSet("Daily", 11);
    std::shared_ptr<QuestData> game = MakeSet("Game", 6);
    QuestPanel panel;

    // Storing today's date keeps the start from seeing a new day, which would draw other quests
    // and put them back in progress. The date and both indexes must be in place before the frame
    // that starts the panel.
    void Open() {
        t->prefs().SetString("lastDailyTaskDate", t.now.ToText());
        QuestData::DailyQuestIndex0(2);
        QuestData::DailyQuestIndex1(6);
        panel = BuildQuestPanel(t.world(), daily, game);
        t.Frame();
    }
};

// Follows slot 0 through a whole claim: a complete quest shows its reward text, a full bar and the
// claim button, and the click swaps that button for the frame and its check mark.
TEST_F(ClaimFixture, ADailyClaimPaysMarksTheWeaponAndShowsTheCheckMark) {
    daily->questInfo[2].Rewardcash = 500;
    daily->questInfo[2].weaponNumber = 3;
    testing::CompleteInStore(*daily, 2);
    Open();
    const testing::SlotWidgets& slot = panel.daily[0];
    EXPECT_EQ(slot.info->text, daily->questInfo[2].QuestUnlockDescription);
    EXPECT_TRUE(slot.claim->activeSelf());
    EXPECT_FALSE(slot.frame->activeSelf());
    EXPECT_FALSE(slot.progress->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(slot.bar->fillAmount(), 1);
    EXPECT_EQ(slot.bar->color, game->questCompleteColor);

    ASSERT_TRUE(slot.claimButton->Click());
    EXPECT_EQ(Constants::Coins(), Constants::defaultCoins + 500);
    EXPECT_TRUE(Constants::IsWeaponPurchased(3));
    EXPECT_TRUE(daily->isRewardTaken(2));
    EXPECT_FALSE(slot.claim->activeSelf()) << "no claim button once claimed";
    EXPECT_TRUE(slot.frame->activeSelf());
    EXPECT_TRUE(slot.checkbox->activeSelf());
    EXPECT_EQ(slot.bar->color, game->questCompleteColor);

    EXPECT_FALSE(slot.claimButton->Click()) << "the hidden button cannot be pressed";
    // The direct call goes round the hidden button, so it is the manager itself that must refuse a
    // second payment, going by what the first claim stored.
    panel.manager->ClaimDailyReward(0);
    EXPECT_EQ(Constants::Coins(), Constants::defaultCoins + 500) << "a claim pays once";
}

TEST_F(ClaimFixture, TheSecondSlotClaimsTheSecondDailyQuest) {
    testing::CompleteInStore(*daily, 6);
    Open();
    EXPECT_FALSE(panel.daily[0].claim->activeSelf());
    ASSERT_TRUE(panel.daily[1].claimButton->Click());
    // Slot 1 holds quest 6, and MakeSet pays 100 * (6 + 1) = 700.
    EXPECT_EQ(Constants::Coins(), Constants::defaultCoins + 700);
    EXPECT_FALSE(daily->isRewardTaken(2));
}

TEST_F(ClaimFixture, OtherClaimNumbersOrUnfinishedQuestsPayNothingButRefresh) {
    // Both drawn quests are claimable, so a claim number wrongly mapped to either slot would show
    // up as coins.
    testing::CompleteInStore(*daily, 2);
    testing::CompleteInStore(*daily, 6);
    Open();
    // The panel would not write this text itself, so finding the reward text again proves that a
    // refused claim still redraws the slots.
    panel.daily[0].info->text = "stale";
    for (int k : {2, -1, 99})
        panel.manager->ClaimDailyReward(k);
    EXPECT_EQ(Constants::Coins(), Constants::defaultCoins);
    EXPECT_EQ(panel.daily[0].info->text, daily->questInfo[2].QuestUnlockDescription)
        << "the slots were refreshed";

    // This is the flag CompleteInStore set. Clearing it behind the open panel shows that a claim
    // reads the store at that moment and does not rely on what the slot last displayed.
    PlayerPrefs().SetInt("Dailyquest_2", 0);
    panel.manager->ClaimDailyReward(0);
    EXPECT_EQ(Constants::Coins(), Constants::defaultCoins) << "quest 2 is not complete";
}

// A new draw has to clear the reward flag along with the progress, or a quest that comes round
// again could never pay.
TEST_F(ClaimFixture, AClaimedDailyQuestDrawnAgainCanBeEarnedAgain) {
    testing::ClaimInStore(*daily, 2);
    Open();
    EXPECT_TRUE(panel.daily[0].checkbox->activeSelf());
    t.now = t.now.AddDays(1);
    // Every quest but 2 and 6 used up, so the next day draws 2 and 6 again.
    for (int n = 0; n < 11; ++n) {
        if (n == 2 || n == 6) continue;
        // A quest that is both use-once and complete is left out of the draw. With 9 of the 11
        // ruled out this way, 2 and 6 are the pair that remains.
        daily->questInfo[static_cast<size_t>(n)].useOnlyOnce = true;
        testing::CompleteInStore(*daily, n);
    }
    panel.manager->GenerateDailyQuest();
    panel.manager->CheckDailyQuestButton();
    EXPECT_FALSE(daily->isRewardTaken(2));
    testing::CompleteInStore(*daily, 2);
    panel.manager->CheckDailyQuestButton();
    // The draw may return the pair in either order, so the slot showing quest 2 is looked up
    // first.
    const testing::SlotWidgets& slot =
        QuestData::DailyQuestIndex0() == 2 ? panel.daily[0] : panel.daily[1];
    EXPECT_TRUE(slot.claim->activeSelf());
}

// Expected look of one list row. claimEnabled counts just for a shown claim button: a claimed row
// keeps its button visible but disabled.
struct RowState {
    bool claimShown;
    bool claimEnabled;
    bool goShown;
    const char* progress;
};

void ExpectRow(const QuestItemInfo& row, const RowState& s, const std::string& what) {
    EXPECT_EQ(row.gameQuestClaim->gameObject().activeSelf(), s.claimShown) << what;
    if (s.claimShown) {
        EXPECT_EQ(row.gameQuestClaim->interactable, s.claimEnabled) << what;
    }
    // The template hides btnGo through its inactive parent frame, so the button's own active flag
    // would read true even while nothing is visible.
    EXPECT_EQ(row.btnGo->activeInHierarchy(), s.goShown) << what;
    EXPECT_EQ(row.questProgress->text, s.progress) << what;
}

TEST_F(ClaimFixture, RowsShowTheDisplayOrderAndEachState) {
    game->questInfo[1].completeCounter = 4;
    // The stored count is the number of steps still missing: 4 needed, 1 missing, so the row reads
    // "3 / 4" and its bar fills to 0.75.
    PlayerPrefs().SetInt("GameCompleteCount_1", 1);
    testing::CompleteInStore(*game, 3);
    testing::ClaimInStore(*game, 0);
    Open();
    // Complete but unclaimed quests come first (3), then those in progress (1, 2, 4, 5), then the
    // claimed (0), ascending within each group.
    EXPECT_EQ(panel.manager->gameQuest, (std::vector<int32_t>{3, 1, 2, 4, 5, 0}));
    ASSERT_EQ(panel.manager->questItemInfo.size(), 6u);

    const QuestItemInfo& unclaimed = panel.Row(0);
    ExpectRow(unclaimed, {true, true, false, "Complete"}, "row 0 (quest 3)");
    // claimIndex is the row's position in gameQuest, here 0, although the row shows quest 3.
    EXPECT_EQ(unclaimed.claimIndex, 0);
    EXPECT_EQ(unclaimed.gameQuestInfo->text, "Task 3");
    EXPECT_EQ(unclaimed.gameQuestReward->text, "Reward: 400 coins");
    EXPECT_FLOAT_EQ(unclaimed.questProgressBar->fillAmount(), 1);
    EXPECT_EQ(unclaimed.questProgressBar->color, game->questHeadingColor);

    const QuestItemInfo& inProgress = panel.Row(1);
    ExpectRow(inProgress, {false, false, true, "3 / 4"}, "row 1 (quest 1)");
    EXPECT_FLOAT_EQ(inProgress.questProgressBar->fillAmount(), 0.75f);

    const QuestItemInfo& claimed = panel.Row(5);
    ExpectRow(claimed, {true, false, false, "Complete"}, "row 5 (quest 0)");
    EXPECT_EQ(claimed.questProgressBar->color.a, 0) << "a claimed row's bar is invisible";

    EXPECT_EQ(panel.game[0].info->text, "Reward: 400 coins") << "game slot 1 shows quest 3";
    EXPECT_TRUE(panel.game[0].claim->activeSelf());
    EXPECT_EQ(panel.game[1].info->text, "Task 1") << "game slot 2 shows quest 1";
}

TEST_F(ClaimFixture, AClaimedRowMovesToTheClaimedGroupAtTheEnd) {
    testing::CompleteInStore(*game, 4);
    testing::CompleteInStore(*game, 2);
    testing::ClaimInStore(*game, 5);
    Open();
    ASSERT_EQ(panel.manager->gameQuest, (std::vector<int32_t>{2, 4, 0, 1, 3, 5}));
    Button& claim = *panel.Row(0).gameQuestClaim;
    ASSERT_TRUE(claim.Click());
    EXPECT_EQ(Constants::Coins(), Constants::defaultCoins + 300);
    // Quest 2 leaves the front and joins 5 in the claimed group, so it now sits at position 4.
    // Claim indexes keep belonging to positions: row 0 still claims index 0, which now means quest
    // 4.
    EXPECT_EQ(panel.manager->gameQuest, (std::vector<int32_t>{4, 0, 1, 3, 2, 5}))
        << "claimed quests in ascending order at the end; the unclaimed one stays first";
    ExpectRow(panel.Row(4), {true, false, false, "Complete"}, "quest 2 now claimed");
    ExpectRow(panel.Row(0), {true, true, false, "Complete"}, "quest 4 moved up");
    EXPECT_EQ(panel.Row(0).claimIndex, 0);
}

TEST_F(ClaimFixture, ARowThatShowedAClaimedQuestGetsItsBarBackForAQuestInProgress) {
    testing::CompleteInStore(*game, 0);
    Open();
    ASSERT_TRUE(panel.Row(0).gameQuestClaim->Click());
    // Row 5 now shows quest 0 (claimed); make quest 0 in progress again, as a reset would.
    ASSERT_EQ(panel.manager->gameQuest.back(), 0);
    PlayerPrefs().SetInt("Gamequest_0", 0);
    panel.manager->CheckGameQuestButton();
    // The expected grey is the template's authored bar colour. Row 5 had turned invisible for a
    // claimed quest and row 0 had been recoloured for a complete one, so both must get the
    // authored colour back.
    EXPECT_EQ(panel.Row(0).questProgressBar->color, (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(panel.Row(5).questProgressBar->color, (Color{0.5f, 0.5f, 0.5f, 1}));
}

TEST_F(ClaimFixture, TheGameSlotsClaimTheFirstTwoPositions) {
    testing::CompleteInStore(*game, 1);
    testing::CompleteInStore(*game, 4);
    Open();
    // The display order is 1, 4, 0, 2, 3, 5, so the second slot claims position 1, which is quest
    // 4 and pays 500.
    ASSERT_TRUE(panel.game[1].claimButton->Click());
    EXPECT_TRUE(game->isRewardTaken(4));
    EXPECT_FALSE(game->isRewardTaken(1));
    EXPECT_EQ(Constants::Coins(), Constants::defaultCoins + 500);
    panel.manager->ClaimGameReward(17);
    EXPECT_EQ(Constants::Coins(), Constants::defaultCoins + 500);
    EXPECT_TRUE(t->log().Contains("no game quest is shown there", LogLevel::Warning));
}

TEST_F(ClaimFixture, AMissingRowTemplateLeavesTheSlotsWorking) {
    // Open() cannot be used here, because the template name has to change after the panel is built
    // but before the frame that starts it.
    t->prefs().SetString("lastDailyTaskDate", t.now.ToText());
    panel = BuildQuestPanel(t.world(), daily, game);
    panel.manager->questItemInfoTemplate = "NoSuchRow";
    t.Frame();
    EXPECT_TRUE(panel.manager->questItemInfo.empty());
    EXPECT_TRUE(t->log().Contains("makes no QuestItemInfo", LogLevel::Error));
    EXPECT_EQ(panel.game[0].info->text, "Task 0");
}

}  // namespace
}  // namespace pinehunt
