/*
 * Checks what happens to a quest after it is drawn: steps, completion, reward, list order and the
 * progress shown. Progress lives in the device's preferences under keys made from the set's prefix
 * and the quest number, so the tests can both plant stored values and read back what was written.
 * SetQuestComplete counts down the missing steps and sets the completion flag, while
 * SetRewardGiven pays and sets a separate flag. Ordering and progress display are then worked out
 * from this stored state.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "QuestTestSupport.h"
#include "profile/CoinLedger.h"
#include "profile/Constants.h"

namespace pinehunt {
namespace {

using testing::CoinQuest;
using testing::MakeSet;
using testing::QuestDevice;

struct StepCase {
    float completeCounter;
    // The number of calls to SetQuestComplete needed. Zero and negative counters still take one
    // call, since completion happens only on a step.
    int stepsToComplete;
};

TEST(QuestSteps, AQuestCompletesOnItsLastStepAndOnlyOnce) {
    const std::vector<StepCase> cases = {{5, 5}, {2, 2}, {1, 1}, {0, 1}, {-3, 1}, {12, 12}};
    for (const StepCase& c : cases) {
        QuestDevice t;
        auto set = MakeSet("Game", 1);
        set->questInfo[0].completeCounter = c.completeCounter;
        SCOPED_TRACE("completeCounter " + std::to_string(c.completeCounter));
        // Covers the steps before the last one. With a counter of 5 the stored count goes 4, 3, 2,
        // 1 and the fifth call below completes; with 1 or less the loop does not run.
        for (int step = 1; step < c.stepsToComplete; ++step) {
            EXPECT_FALSE(set->SetQuestComplete(0)) << "step " << step;
            EXPECT_FALSE(set->isQuestComplete(0));
            EXPECT_EQ(set->GetQuestCount(0), static_cast<int>(c.completeCounter) - step);
        }
        EXPECT_TRUE(set->SetQuestComplete(0)) << "the completing step reports it";
        EXPECT_TRUE(set->isQuestComplete(0));
        EXPECT_EQ(t->prefs().GetInt("Gamequest_0", 0), 1);
        const int countAfter = set->GetQuestCount(0);
        // The false return tells a caller that nothing was newly completed, so whatever it does on
        // completion is not repeated.
        EXPECT_FALSE(set->SetQuestComplete(0)) << "a complete quest takes no more steps";
        EXPECT_EQ(set->GetQuestCount(0), countAfter);
        EXPECT_FALSE(set->isRewardTaken(0));
    }
}

TEST(QuestSteps, TheStoredCountDefaultsToTheTruncatedStepCount) {
    QuestDevice t;
    auto set = MakeSet("Game", 2);
    set->questInfo[0].completeCounter = 7;
    set->questInfo[1].completeCounter = -2;
    EXPECT_EQ(set->GetQuestCount(0), 7);
    // The count is reported as authored, negative values included.
    EXPECT_EQ(set->GetQuestCount(1), -2);
    EXPECT_EQ(t->prefs().size(), 0u) << "reading progress writes nothing";
    set->SetQuestComplete(0);
    // The fallback of 99 would show if no count had been written; 6 is the default of 7 less this
    // one step.
    EXPECT_EQ(t->prefs().GetInt("GameCompleteCount_0", 99), 6);
}

TEST(QuestSteps, AStoredCountAtTheIntegerLimitDoesNotWrap) {
    QuestDevice t;
    auto set = MakeSet("Game", 1);
    // One below INT_MIN would be signed overflow, which is undefined in C++. The count has to stay
    // where it is while the step still completes the quest.
    t->prefs().SetInt("GameCompleteCount_0", INT_MIN);
    EXPECT_TRUE(set->SetQuestComplete(0));
    EXPECT_EQ(t->prefs().GetInt("GameCompleteCount_0", 0), INT_MIN);
}

TEST(QuestSteps, DailySetAdvancesOnlyTheDaysQuestsAndTheMatchQuest) {
    QuestDevice t;
    auto daily = MakeSet("Daily", 11);
    QuestData::DailyQuestIndex0(2);
    QuestData::DailyQuestIndex1(5);
    QuestData::QuestIndexInGame(7);
    for (int n = 0; n < 11; ++n) {
        // 2 and 5 are the quests of the day and 7 is the match quest. One step is enough for each
        // quest in this set, so the return value, the flag and the stored count can share one
        // expectation.
        const bool ofTheDay = n == 2 || n == 5 || n == 7;
        EXPECT_EQ(daily->SetQuestComplete(n), ofTheDay) << "quest " << n;
        EXPECT_EQ(daily->isQuestComplete(n), ofTheDay) << "quest " << n;
        EXPECT_EQ(t->prefs().HasKey("DailyCompleteCount_" + std::to_string(n)), ofTheDay)
            << "a step outside the day's quests changes nothing";
    }
}

TEST(QuestSteps, AnotherSetAdvancesEveryQuest) {
    QuestDevice t;
    auto game = MakeSet("Game", 4);
    QuestData::DailyQuestIndex0(0);
    QuestData::DailyQuestIndex1(1);
    QuestData::QuestIndexInGame(1);
    // Quest 3 is neither a daily nor the match quest, yet it advances, because that limit applies
    // to the set with the "Daily" prefix.
    EXPECT_TRUE(game->SetQuestComplete(3));
    EXPECT_FALSE(t->prefs().HasKey("Dailyquest_3")) << "the sets' keys are kept apart";
}

TEST(QuestSteps, AQuestNumberOutsideTheSetIsLoggedAndIgnored) {
    QuestDevice t;
    auto set = MakeSet("Game", 3);
    // 3 is the first number past a set of three. Each accessor gives a neutral answer for such
    // numbers, and none may leave a key in the store or pay coins.
    EXPECT_FALSE(set->SetQuestComplete(3));
    EXPECT_FALSE(set->SetQuestComplete(-1));
    EXPECT_FALSE(set->isQuestComplete(42));
    EXPECT_EQ(set->GetQuestCount(42), 0);
    set->SetRewardGiven(9);
    EXPECT_EQ(Constants::Coins(), Constants::defaultCoins);
    EXPECT_EQ(t->prefs().size(), 0u);
    EXPECT_TRUE(t->log().Contains("quest 42 is not in the set", LogLevel::Error));
}

TEST(QuestReward, GrantPaysCoinsWeaponAndCamouflageAndSetsTheFlag) {
    QuestDevice t;
    auto set = MakeSet("Game", 2);
    QuestInfo& q = set->questInfo[1];
    q.Rewardcash = 500;
    q.weaponNumber = 3;
    q.chemoWeaponNumber = 4;
    q.chemoNumber = 2;
    // The quest was not completed first and is still paid, so checking for completion is up to the
    // caller.
    set->SetRewardGiven(1);
    EXPECT_EQ(Constants::Coins(), Constants::defaultCoins + 500);
    EXPECT_TRUE(Constants::IsWeaponPurchased(3));
    EXPECT_TRUE(Constants::IsCamoPurchased(4, 2));
    EXPECT_TRUE(set->isRewardTaken(1));
    EXPECT_EQ(t->prefs().GetInt("GamequestReward_1", 0), 1);
}

TEST(QuestReward, NoneValuesGrantNothingButTheFlag) {
    QuestDevice t;
    auto set = MakeSet("Game", 1);
    // -1 stands for no reward and must be skipped; adding it would take a coin away.
    set->questInfo[0].Rewardcash = -1;
    set->SetRewardGiven(0);
    EXPECT_EQ(Constants::Coins(), Constants::defaultCoins);
    for (int w = 0; w < 10; ++w)
        EXPECT_FALSE(Constants::IsWeaponPurchased(w));
    EXPECT_TRUE(set->isRewardTaken(0));
}

TEST(QuestReward, CoinsStopAtTheIntegerLimit) {
    QuestDevice t;
    auto set = MakeSet("Game", 1);
    set->questInfo[0].Rewardcash = 1000;
    // The full 1000 would pass INT_MAX by 990, so the balance is held at the limit instead of
    // wrapping to a negative number.
    Constants::Coins(INT_MAX - 10);
    set->SetRewardGiven(0);
    EXPECT_EQ(Constants::Coins(), INT_MAX);
}

TEST(QuestReward, TheCoinLedgerTellsItsListenersOfTheReward) {
    QuestDevice t;
    auto set = MakeSet("Game", 1);
    // Records each change it is told of. It is both a component and a listener, which is why the
    // same object is passed twice to Subscribe.
    struct CoinDisplay final : Component, CoinListener {
        std::vector<CoinChange> told;
        void OnCoinsChanged(const CoinChange& change) override { told.push_back(change); }
    };
    CoinDisplay& display = t.world().Create("Coins").AddComponent<CoinDisplay>();
    CoinLedger::Subscribe(display, display);
    const int before = Constants::Coins();
    set->SetRewardGiven(0);
    // A single payment must cause a single notice. The assertion also guards the element accesses
    // that follow.
    ASSERT_EQ(display.told.size(), 1u);
    EXPECT_EQ(display.told[0].reason, CoinReason::Quest);
    EXPECT_EQ(display.told[0].amount, Constants::Coins() - before);
    EXPECT_GT(display.told[0].amount, 0);
    EXPECT_EQ(display.told[0].balance, Constants::Coins());
}

// The quests named in complete are finished but unpaid, those in claimed have had their reward
// taken, and the rest are in progress.
struct OrderCase {
    const char* what;
    std::vector<int> complete;
    std::vector<int> claimed;
    std::vector<int32_t> expected;
};

TEST(QuestOrder, UnclaimedFirstThenInProgressThenClaimed) {
    // Within a group the quests keep rising numbers, whatever order they were finished in. In "all
    // groups", 5 and 1 come first as 1, 5, then 2 and 4 in progress, then the claimed 3 and 0 as
    // 0, 3.
    const std::vector<OrderCase> cases = {
        {"fresh", {}, {}, {0, 1, 2, 3, 4, 5}},
        {"one unclaimed", {4}, {}, {4, 0, 1, 2, 3, 5}},
        {"claimed go last", {}, {0, 2}, {1, 3, 4, 5, 0, 2}},
        {"all groups", {5, 1}, {3, 0}, {1, 5, 2, 4, 0, 3}},
        {"everything claimed", {}, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}},
    };
    for (const OrderCase& c : cases) {
        QuestDevice t;
        auto set = MakeSet("Game", 6);
        for (int n : c.complete)
            testing::CompleteInStore(*set, n);
        for (int n : c.claimed)
            testing::ClaimInStore(*set, n);
        EXPECT_EQ(set->GetGameQuestIndex(), c.expected) << c.what;
    }
}

struct ProgressCase {
    float steps;
    // Steps still to do, not steps done: 2 missing out of 5 reads as "3 / 5".
    int storedMissing;  // -999: nothing stored
    const char* text;
    float fill;
};

TEST(QuestProgress, TextAndFill) {
    // Fill is steps done over the total, so 3 of 5 gives 0.6. A total of 0 or less is shown as 1
    // with nothing done, which avoids a division by zero and a negative bar.
    const std::vector<ProgressCase> cases = {
        {5, -999, "0 / 5", 0},       {5, 2, "3 / 5", 0.6f}, {5, 0, "5 / 5", 1},
        {1, 1, "0 / 1", 0},          {0, -999, "0 / 1", 0}, {-4, 0, "0 / 1", 0},
        {100, 1, "99 / 100", 0.99f},
    };
    for (const ProgressCase& c : cases) {
        QuestDevice t;
        auto set = MakeSet("Game", 1);
        set->questInfo[0].completeCounter = c.steps;
        // Without a stored value, the missing count falls back to the full step count and progress
        // starts at 0.
        if (c.storedMissing != -999) t->prefs().SetInt("GameCompleteCount_0", c.storedMissing);
        const QuestData::Progress p = set->GetProgress(0);
        EXPECT_EQ(p.text, c.text) << c.steps << " steps";
        EXPECT_FLOAT_EQ(p.fill, c.fill) << c.steps << " steps";
    }
}

TEST(QuestProgress, NumbersPrintLikeTheGamesCounts) {
    EXPECT_EQ(QuestNumberText(3), "3");
    // Negative zero compares equal to zero but would normally print with a minus sign.
    EXPECT_EQ(QuestNumberText(-0.0f), "0");
    EXPECT_EQ(QuestNumberText(2.5f), "2.5");
    // Default stream formatting keeps six significant digits and would give 1e+06 for this float.
    EXPECT_EQ(QuestNumberText(1000000), "1000000");
}

}  // namespace
}  // namespace pinehunt
