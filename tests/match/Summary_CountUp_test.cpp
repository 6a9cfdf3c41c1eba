// The menu's summary of the last match: the texts and total from the tallies, the count-up
// and its step rule, the offer that follows, the reset of the tallies and the double reward.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Hud_TestSupport.h"
#include "content/MenuSummaryContent.h"
#include "match/PlayerProperties.h"
#include "match/PropertiesKeys.h"
#include "match/SummeryPanal.h"
#include "platform/net/NetTestWorld.h"
#include "profile/Constants.h"
#include "support/TestDevice.h"

namespace pinehunt::testing {
namespace {

// 2 bears, 3 feral pigs, 1 player kill, 1000 monster coins and a 300-coin quest.
void PlayedMatch() {
    Constants::RunValues& run = Constants::run();
    // Without this flag the panel ignores the tallies, whatever they hold.
    run.cameFromGameplay = true;
    run.killCountBear = 2;
    run.killCountFeralPig = 3;
    run.killCountPlayer = 1;
    run.monsterKilledCash = 1000;
    // The number of monsters and their coins are separate tallies: this one feeds the count shown,
    // and monsterKilledCash feeds the reward.
    run.gollemKillCount = 1;
    run.questCompletedCount = 1;
    run.questCompletedCash = 300;
}

// Records every value a text shows, with the time it started showing, once per frame.
class TextRecorder : public Component {
  public:
    Ref<Text> watched;
    std::vector<std::pair<double, std::string>> shown;
    void LateUpdate() override {
        const Text* text = watched.get();
        if (text == nullptr) return;
        // A value is stored only when it differs from the last one, so the list holds the changes
        // and each time marks the first frame of a value.
        if (shown.empty() || shown.back().second != text->text) {
            shown.emplace_back(Time::time(), text->text);
        }
    }
};

TEST(SummaryStep, ChosenByTheTargetOrKeptFromTheCounterBefore) {
    struct Case {
        int32_t target;
        int32_t current;
        int32_t step;
    };
    // The limits are exclusive: 5001 takes step 500, while 5000 takes 200. A target of 500 or
    // less, zero and negatives included, picks no step and keeps the current one, so 300 after a
    // step of 500 still counts by 500.
    const Case cases[] = {
        {6000, 10, 500}, {5001, 10, 500}, {5000, 10, 200}, {2001, 10, 200},
        {2000, 10, 100}, {1001, 10, 100}, {1000, 10, 50},  {501, 10, 50},
        {500, 10, 10},   {300, 500, 500}, {0, 200, 200},   {-40, 10, 10},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SummeryPanal::CountStep(c.target, c.current), c.step)
            << "target " << c.target << " after step " << c.current;
    }
}

class Summary : public ::testing::Test {
  protected:
    // The panel takes its texts and targets from the tallies while it is built, so a test must
    // fill them before this call.
    SummeryPanal& Build() { return BuildSummaryPanel(device_.world()); }
    TestDevice device_;
};

TEST_F(Summary, TextsAndTotalComeFromTheTallies) {
    PlayedMatch();
    SummeryPanal& summary = Build();
    // 1000 for the monsters, 500 for two bears, 750 for three pigs, 1000 for the player and 300
    // for the quest make 3550.
    EXPECT_EQ(summary.totalReward, 3550);
    EXPECT_EQ(summary.monsterKilled->text, "1");
    EXPECT_EQ(summary.bearKilled->text, "2");
    EXPECT_EQ(summary.feralPigKilled->text, "3");
    EXPECT_EQ(summary.playerKilled->text, "1");
    EXPECT_EQ(summary.wolfKilled->text, "0");
    EXPECT_EQ(summary.questCompleted->text, "1");
    // The coin texts and the total count up: their values became the targets.
    EXPECT_EQ(summary.textCounter, (std::vector<int32_t>{1000, 500, 750, 1000, 0, 300, 3550}));
    // The targets have moved into textCounter, and the visible texts wait at 0 until the count-up
    // begins.
    for (const Ref<Text>& counter : summary.CoinCounterText)
        EXPECT_EQ(counter->text, "0");
    EXPECT_FALSE(Shown(summary.summeryPopup.get()));
}

TEST_F(Summary, NothingWithoutAMatchPlayed) {
    // A tally is set but the flag for a played match is not, so neither the build nor the popup
    // call may use it.
    Constants::run().killCountBear = 2;
    SummeryPanal& summary = Build();
    summary.EnableSummeryPopup();
    device_.Advance(20);
    EXPECT_EQ(summary.totalReward, 0);
    EXPECT_EQ(summary.bearKilled->text, "0");
    EXPECT_FALSE(Shown(summary.summeryPopup.get()));
    EXPECT_EQ(Constants::run().killCountBear, 2) << "the tallies are only reset after a count-up";
}

TEST_F(Summary, CountUpKeepsALargeStepForASmallCounterAfterIt) {
    // No tally is needed, as the counters are replaced below, but without the flag the popup would
    // not open.
    Constants::run().cameFromGameplay = true;
    SummeryPanal& summary = Build();
    // Two counters of the content: 6000, then 300.
    GameObject& first = device_.world().Create("first");
    GameObject& second = device_.world().Create("second");
    first.AddComponent<Text>().text = "6000";
    second.AddComponent<Text>().text = "300";
    summary.CoinCounterText = {first.GetComponent<Text>(), second.GetComponent<Text>()};
    // Targets and texts are paired by position, so both lists are replaced together and must keep
    // the same length.
    summary.textCounter = {6000, 300};
    first.GetComponent<Text>()->text = "0";
    second.GetComponent<Text>()->text = "0";
    TextRecorder& one = device_.world().Create("rec1").AddComponent<TextRecorder>();
    TextRecorder& two = device_.world().Create("rec2").AddComponent<TextRecorder>();
    one.watched = first.GetComponent<Text>();
    two.watched = second.GetComponent<Text>();
    // One frame lets both recorders store the starting 0, which the expected lists below count as
    // their first entry.
    device_.Frame();

    const double start = Time::time();
    summary.EnableSummeryPopup();
    EXPECT_TRUE(Shown(summary.summeryPopup.get()));
    // Enough for the whole run: 3 s of waiting, 12 steps of 0.05 s, the pause of 1 s and the two
    // steps of the second counter.
    device_.Advance(12);

    // The first counter: 3 s wait, then 500 at a time every 0.05 s up to 6000.
    std::vector<std::string> firstValues;
    for (const auto& [at, value] : one.shown)
        firstValues.push_back(value);
    std::vector<std::string> expected = {"0"};
    for (int v = 500; v <= 6000; v += 500)
        expected.push_back(std::to_string(v));
    EXPECT_EQ(firstValues, expected);
    // Guards the indices 1 and 2 used in the timing checks.
    ASSERT_GE(one.shown.size(), 3u);
    EXPECT_NEAR(one.shown[1].first - start, 3.0, 0.03);
    EXPECT_NEAR(one.shown[2].first - one.shown[1].first, 0.05, 0.02);

    // The second keeps the step 500: 500 for 0.05 s, then 300.
    ASSERT_EQ(two.shown.size(), 3u);
    // The kept step overshoots: 0 plus 500 passes the target of 300, is shown for one step, and is
    // then replaced by the target.
    EXPECT_EQ(two.shown[1].second, "500");
    EXPECT_EQ(two.shown[2].second, "300");
    EXPECT_NEAR(two.shown[2].first - two.shown[1].first, 0.05, 0.02);
    // It starts 1 s after the first counter showed its target.
    EXPECT_NEAR(two.shown[1].first - one.shown.back().first, 1.0 + 0.05, 0.03);
}

TEST_F(Summary, OfferAfterTheCountUpAndTalliesResetTwoSecondsLater) {
    PlayedMatch();
    FakeAdManager ads(device_.device());
    // The ad is ready before the count-up ends, since that decides which of the two buttons is
    // offered.
    ads.rewardedReady = true;
    SummeryPanal& summary = Build();
    TextRecorder& total = device_.world().Create("rec").AddComponent<TextRecorder>();
    total.watched = summary.totalcoin;
    device_.Frame();
    summary.EnableSummeryPopup();

    // Steps one frame at a time, up to 3600 frames, and stops on the frame where the cross
    // appears, so the two-second delay can be measured from there.
    ASSERT_TRUE([&] {
        for (int frame = 0; frame < 60 * 60; ++frame) {
            if (Shown(summary.btnCross.get())) return true;
            device_.Frame();
        }
        return false;
    }());
    EXPECT_EQ(summary.totalcoin->text, "3550");
    EXPECT_TRUE(Shown(summary.rewardedButton.get()));
    EXPECT_FALSE(Shown(summary.doneButton.get()));
    // The offer is already visible while the tallies still hold their values, so the reset is a
    // later step of its own.
    EXPECT_EQ(Constants::run().killCountBear, 2);

    // 1.9 s and then 0.2 s more enclose the two-second mark from both sides.
    device_.Advance(1.9);
    EXPECT_EQ(Constants::run().monsterKilledCash, 1000) << "reset too early";
    device_.Advance(0.2);
    const Constants::RunValues& run = Constants::run();
    // Tallies that this match never touched are listed too, so the check covers them along with
    // the ones PlayedMatch filled.
    for (int32_t tally : {run.killCountFeralPig, run.killCountWolf, run.killCountBear,
                          run.killCountPlayer, run.questCompletedCount, run.questCompletedCash,
                          run.monsterKilledCash, run.bigfootKillCount, run.gollemKillCount,
                          run.warewolfKillCount, run.deamonLoardKillCount}) {
        EXPECT_EQ(tally, 0);
    }
    EXPECT_TRUE(run.cameFromGameplay) << "the summary shows again on the next menu start";
}

TEST_F(Summary, WithoutAReadyAdTheDoneButtonIsOffered) {
    PlayedMatch();
    SummeryPanal& summary = Build();
    summary.EnableSummeryPopup();
    // Long enough for the complete count-up, after which one of the two offers must be visible.
    device_.Advance(40);
    EXPECT_TRUE(Shown(summary.btnCross.get()));
    EXPECT_FALSE(Shown(summary.rewardedButton.get()));
    EXPECT_TRUE(Shown(summary.doneButton.get()));
}

TEST_F(Summary, DoubleRewardThroughTheAdManager) {
    PlayedMatch();
    SummeryPanal& summary = Build();
    // The offer is switched on by hand, so this test does not have to wait for the count-up.
    summary.rewardedButton->SetActive(true);

    summary.DoubleReward();  // no ad manager: the offer stays
    EXPECT_TRUE(Shown(summary.rewardedButton.get()));

    FakeAdManager ads(device_.device());
    summary.DoubleReward();  // no ad ready: refused, the offer stays
    EXPECT_TRUE(ads.rewarded.empty());
    EXPECT_TRUE(Shown(summary.rewardedButton.get()));

    ads.rewardedReady = true;
    // The button sits inside the popup, which is still hidden because the count-up was skipped,
    // and it has to be active to accept the click.
    summary.summeryPopup->SetActive(true);
    Button* offer = FindWidget<Button>(summary.gameObject(), MenuSummaryContent::kRewardedButton);
    ASSERT_NE(offer, nullptr);
    // A real click, unlike the direct calls above, also checks that the button is connected to the
    // reward.
    ASSERT_TRUE(offer->Click());
    ASSERT_EQ(ads.rewarded.size(), 1u);
    // The ad is asked for the total of 3550, not for the doubled sum, because the reward adds that
    // total once more.
    EXPECT_EQ(ads.rewarded[0], (std::pair<std::string, int>{"doubleReward", 3550}));
    // Only the text doubles at this point; the balance is checked separately below.
    EXPECT_EQ(summary.totalcoin->text, "7100");
    EXPECT_FALSE(Shown(summary.rewardedButton.get()));
    EXPECT_TRUE(Shown(summary.doneButton.get()));

    // The coins come when the ad completes, from the reward dispatch.
    EXPECT_EQ(Constants::Coins(), Constants::defaultCoins);
    // Stands for the completed ad by passing its recorded name and amount to the dispatch, which
    // then adds 3550 to the coins.
    Constants::RewardedAd(ads.rewarded[0].first, ads.rewarded[0].second);
    EXPECT_EQ(Constants::Coins(), Constants::defaultCoins + 3550);
}

TEST_F(Summary, ACounterTextThatIsNoNumberCountsAsZero) {
    Constants::run().cameFromGameplay = true;
    SummeryPanal* summary = nullptr;
    Text* broken = nullptr;
    {
        // The counter list is filled while the build scope is open, and the checks wait until it
        // has closed, when the panel has read its targets.
        BuildScope build(device_.world());
        broken = &device_.world().Create("broken").AddComponent<Text>();
        // Leading digits are not enough: the text must be a number as a whole, so this gives 0 and
        // not 12.
        broken->text = "12abc";
        summary = &device_.world().Create("summary").AddComponent<SummeryPanal>();
        summary->CoinCounterText = {broken};
    }
    EXPECT_EQ(summary->textCounter, (std::vector<int32_t>{0}));
    EXPECT_EQ(broken->text, "0");
}

// In a room the reset also sends the local player's nine kill values as 0.
TEST(SummaryInRoom, ResetSendsTheKillValuesAsZeroToEveryone) {
    NetTestWorld world(2);
    world.CreateRoom(0, "hunt");
    world.JoinRoom(1, "hunt");
    world.On(0, [&](NetworkClient& c) {
        // Each kill value starts at 4, so a 0 seen later must come from the reset and not from a
        // value that was never set.
        PropertyTable kills;
        for (std::string_view key : PropertiesKeys::MatchKillValues)
            kills.Set(Value(key), Value(4));
        return c.SetLocalPlayerProperties(kills);
    });
    // Lets the values reach the second client before the summary starts.
    world.Settle();
    SummeryPanal* summary = world.On(0, [&](NetworkClient&) {
        PlayedMatch();
        return &BuildSummaryPanel(world.device(0).world());
    });
    world.On(0, [&](NetworkClient&) {
        summary->EnableSummeryPopup();
        return 0;
    });
    // Covers the count-up, the two-second delay before the reset and the time the values need to
    // travel.
    world.Advance(40);
    // The first client's player is looked up in the second client's room, so the check sees what
    // was sent and not just the local copy.
    const NetPlayer* seen = world.client(1).room()->GetPlayer(1);
    ASSERT_NE(seen, nullptr);
    for (std::string_view key : PropertiesKeys::MatchKillValues) {
        const Value* value = seen->customProperties.Find(Value(key));
        ASSERT_NE(value, nullptr) << key;
        // The fallback of -1 keeps a value that cannot be read as an integer from passing as 0.
        EXPECT_EQ(value->get<int32_t>(-1), 0) << key;
    }
    // The tallies on the phone itself are cleared as well, in addition to the shared values.
    world.On(0, [&](NetworkClient&) {
        EXPECT_EQ(Constants::run().killCountBear, 0);
        return 0;
    });
}

}  // namespace
}  // namespace pinehunt::testing
