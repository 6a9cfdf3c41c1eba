// The HUD's enemy-health panel, chat lines, game-over routine, mission panel and the
// double-reward offer, on one phone.

#include <gtest/gtest.h>

#include "Hud_TestSupport.h"
#include "match/TutorialPort.h"
#include "profile/Constants.h"
#include "support/TestDevice.h"
#include "support/TestNames.h"

namespace pinehunt::testing {
namespace {

// The fixture holds one phone whose world contains the match HUD and no match manager. Tests call
// the HUD directly, move time with device_.Advance, and read the result through Shown, which is
// true when an object exists and its own active flag is set.
class HudPanels : public ::testing::Test {
  protected:
    // hud_ is built from device_.world(), so device_ must stay declared before it: members are
    // initialised in declaration order. One frame runs before the test body starts.
    HudPanels() : hud_(BuildMatchHud(device_.world())) { device_.Frame(); }

    GameObject& panel() { return *hud_.EnemyHealthPanel(); }

    TestDevice device_;
    UIManager& hud_;
};

TEST_F(HudPanels, TheHudIsTheInstanceAndShowsItsEnvironment) {
    EXPECT_EQ(UIManager::instance(), &hud_);
    EXPECT_TRUE(Shown(hud_.Environment.get()));
    EXPECT_EQ(hud_.bigmonsterKillCount, 0);
    EXPECT_FALSE(Shown(&panel()));
}

TEST_F(HudPanels, EnemyHealthShowsNameAndFillAndHidesFiveSecondsAfterTheLatestUpdate) {
    // The fill is health over maximum: 90 / 120 = 0.75 here, and 30 / 120 = 0.25 for the second
    // update.
    hud_.ToggleInteractedEnemyHealth(true, "Golem", 90, 120, "");
    EXPECT_TRUE(Shown(&panel()));
    EXPECT_EQ(hud_.intractedEnemyName->text, "Golem");
    EXPECT_FLOAT_EQ(hud_.intractedEnemyHealth->fillAmount(), 0.75f);

    device_.Advance(3.0);
    hud_.ToggleInteractedEnemyHealth(true, "Golem", 30, 120, "");
    EXPECT_FLOAT_EQ(hud_.intractedEnemyHealth->fillAmount(), 0.25f);
    device_.Advance(4.9);  // 7.9 s after the first update
    EXPECT_TRUE(Shown(&panel())) << "the first update's hide must have been dropped";
    // Now 8.1 s after the first update and 5.1 s after the second. The first hide would have fired
    // at 5 s and the second is due at 8 s, so the checks at 7.9 s and 8.1 s show that the later
    // update restarted the wait.
    device_.Advance(0.2);
    EXPECT_FALSE(Shown(&panel()));
}

TEST_F(HudPanels, HidingTheEnemyHealthPanelDropsThePendingHide) {
    hud_.ToggleInteractedEnemyHealth(true, "Bear", 50, 100, "");
    hud_.ToggleInteractedEnemyHealth(false, "", 0, 0, "");
    EXPECT_FALSE(Shown(&panel()));
    // The pending call is looked up by its method name, so this string has to follow any rename. A
    // hide left waiting could close a panel opened again within the five seconds.
    EXPECT_FALSE(hud_.IsInvoking("DisableInteractedEnemyHealth"));
    // A creature without health shows an empty bar rather than a broken one.
    hud_.ToggleInteractedEnemyHealth(true, "Wolf", 10, 0, "");
    // The maximum is 0, so a plain 10 / 0 would not give a usable fill; the expected answer is
    // exactly 0.
    EXPECT_FLOAT_EQ(hud_.intractedEnemyHealth->fillAmount(), 0.0f);
}

TEST_F(HudPanels, ChatLineIsShownAndCopiedIntoTheHistory) {
    hud_.ShowMessage("bear at the river", "Ana");
    hud_.ShowMessage("on my way", "Ben");
    // The sender is the second argument but comes first in the text, joined by " : ". The live
    // line keeps just the latest message, while the history gains one child per message, oldest
    // first.
    EXPECT_EQ(hud_.chatText->text, "Ben : on my way");
    EXPECT_TRUE(hud_.chatText->gameObject().activeSelf());
    const Transform& history = hud_.chatTextHistoryParent->transform();
    // Stops the test here if a line is missing, because GetChild(0) and GetChild(1) below rely on
    // two children.
    ASSERT_EQ(history.childCount(), 2);
    const Text* first = history.GetChild(0)->gameObject().GetComponent<Text>();
    const Text* second = history.GetChild(1)->gameObject().GetComponent<Text>();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->text, "Ana : bear at the river");
    EXPECT_EQ(second->text, "Ben : on my way");
    EXPECT_TRUE(history.GetChild(1)->gameObject().activeSelf());
    EXPECT_EQ(second->fontSize, hud_.chatTextHistory->GetComponent<Text>()->fontSize);
}

// How the HUD answers a death: which death, whether it is the active kind, and what shows.
struct DeathCase {
    std::string what;
    bool bigfoot;  // the Bigfoot player's death rather than the hunter's
    // Passed on as the second argument of BigFootDead or PlayerDead. The rows use false for the
    // hunter and true for the Bigfoot player.
    bool active;
    bool controlsShown;  // right after the death
    bool gameOverShown;  // two seconds later (never before)
    bool extrasShown;    // the game-over panel's extra objects, by then
};

class HudDeaths : public HudPanels, public ::testing::WithParamInterface<DeathCase> {};

TEST_P(HudDeaths, ControlsAndTheGameOverPanelFollowTheKindOfDeath) {
    const DeathCase& c = GetParam();
    if (c.bigfoot) {
        hud_.BigFootDead("", c.active, 0);
    } else {
        hud_.PlayerDead("", c.active, 0);
    }
    EXPECT_EQ(Shown(hud_.controlsObj.get()), c.controlsShown);
    // The checks at 1.9 s and 2.1 s bracket the two-second delay, so a change to that delay has to
    // move both steps.
    device_.Advance(1.9);
    EXPECT_FALSE(Shown(hud_.gameOverPanel.get())) << "too early";
    device_.Advance(0.2);
    EXPECT_EQ(Shown(hud_.gameOverPanel.get()), c.gameOverShown);
    if (c.gameOverShown) {
        // Not the offline game: the revive is offered for coins.
        EXPECT_FALSE(Shown(hud_.btnRevive.get()));
        EXPECT_TRUE(Shown(hud_.btnReviveCash.get()));
    }
    // With an empty list the loop below would check nothing and still pass.
    ASSERT_FALSE(hud_.objectToDisable.empty());
    for (const Ref<GameObject>& object : hud_.objectToDisable)
        EXPECT_EQ(Shown(object.get()), c.extrasShown);
}

INSTANTIATE_TEST_SUITE_P(
    Deaths, HudDeaths,
    ::testing::Values(DeathCase{"hunter death hides the controls and shows the game over panel",
                                false, false, false, true, true},
                      DeathCase{"active bigfoot death keeps the controls and hides the extras",
                                true, true, true, false, false}),
    NameBy(&DeathCase::what));

TEST_F(HudPanels, MissionCompleteShowsTheTutorialPanelOnlyAfterTheTutorialHunt) {
    // The fake must be bound before the mission completes, since it counts the interstitials asked
    // for from then on.
    FakeAdManager ads(device_.device());
    hud_.GameCompletedDBFinal();
    EXPECT_TRUE(Shown(hud_.missionSuccessfullPanel.get()));
    EXPECT_FALSE(Shown(hud_.tutorialCompleteFinalPanel.get()));
    EXPECT_EQ(ads.interstitials, 1);

    // The first call left the tutorial panel hidden with neither value set by this test, so its
    // appearance after the second call comes from these two. The interstitial is requested both
    // times, which takes the count from 1 to 2.
    Constants::PlayTutorialHuntOnline(true);
    Constants::IsGameplayTutorialComplete(true);
    hud_.GameCompletedDBFinal();
    EXPECT_TRUE(Shown(hud_.tutorialCompleteFinalPanel.get()));
    EXPECT_EQ(ads.interstitials, 2);
}

TEST_F(HudPanels, DoubleRewardAsksTheAdManagerAndTheRewardAddsTheCoins) {
    hud_.DoubleReward();  // no ad manager: nothing happens
    EXPECT_EQ(Constants::Coins(), Constants::defaultCoins);

    FakeAdManager ads(device_.device());
    Button* offer = FindWidget<Button>(hud_.gameObject(), GamePlayScene::kMissionDoubleReward);
    ASSERT_NE(offer, nullptr);
    hud_.missionSuccessfullPanel->SetActive(true);
    ASSERT_TRUE(offer->Click());
    ASSERT_EQ(ads.rewarded.size(), 1u);
    // The fake records the request and pays nothing, so the coins checked at the end come from the
    // RewardedAd call made below with this same type and amount.
    EXPECT_EQ(ads.rewarded[0], (std::pair<std::string, int>{"doubleReward", 1000}));

    // The ad manager's hand-off reports the completed ad to the reward dispatch.
    Constants::RewardedAd(ads.rewarded[0].first, ads.rewarded[0].second);
    EXPECT_EQ(Constants::Coins(), Constants::defaultCoins + 1000);
}

TEST_F(HudPanels, RewardDispatchHidesTheHealOffers) {
    // Both offers are switched on first, so that finding them hidden afterwards proves the
    // dispatch did it.
    hud_.rewardedButtonHeal->SetActive(true);
    hud_.coinButtonHeal->SetActive(true);
    Constants::RewardedAd("rewardedHealth", 0);
    EXPECT_FALSE(Shown(hud_.rewardedButtonHeal.get()));
    EXPECT_FALSE(Shown(hud_.coinButtonHeal.get()));
}

// Until the match has a manager and the phone an avatar the coin texts keep what they show:
// neither the balance set nor an explicit update writes "4321" into them.
void ExpectCoinTextsUntouched(UIManager& hud) {
    ASSERT_NE(hud.CoinsText.get(), nullptr);
    ASSERT_NE(hud.shopCoinsText.get(), nullptr);
    // The dash is a marker: if either the balance change or the explicit update wrote to a text,
    // it would be gone.
    hud.CoinsText->text = "-";
    hud.shopCoinsText->text = "-";
    Constants::Coins(4321);
    hud.UpdateCoinsText();
    EXPECT_EQ(hud.CoinsText->text, "-");
    EXPECT_EQ(hud.shopCoinsText->text, "-");
}

TEST_F(HudPanels, CoinTextsWaitForAMatchManagerAndAnAvatar) {
    ASSERT_EQ(GameManager::instance(), nullptr);
    ASSERT_EQ(GameManager::myNetworkPlayer(), nullptr);
    ExpectCoinTextsUntouched(hud_);
}

TEST_F(HudPanels, TheTutorialsHealthAndBigfootIconsAreHiddenWhenThereIsATutorial) {
    hud_.DisableHealthIconBigfootTutorial();  // no tutorial: nothing to hide
    std::vector<GameObject*> ui;
    for (int i = 0; i < 20; ++i)
        ui.push_back(&device_.world().Create("ui" + std::to_string(i)));
    // The port is bound with the same object twice, once as an Object and once as a TutorialPort,
    // hence the two bases. TutorialUi answers null for an index outside the list.
    struct TutorialObjects final : Object, TutorialPort {
        std::vector<GameObject*>* ui = nullptr;
        void StartGameplayTutorial() override {}
        void NextTutorial(float, int) override {}
        GameObject* TutorialUi(int index) override {
            return index >= 0 && index < static_cast<int>(ui->size()) ? (*ui)[index] : nullptr;
        }
    } tutorial;
    tutorial.ui = &ui;
    tutorialPort.Bind(tutorial, tutorial);
    hud_.DisableHealthIconBigfootTutorial();
    // The local tutorial is unbound before it goes out of scope, and the assertion confirms that
    // it was the one bound.
    ASSERT_TRUE(tutorialPort.Unbind(tutorial));
    // Only entries 18 and 19 may be hidden; checking all twenty also catches a wrong index.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(ui[i]->activeSelf(), i != 18 && i != 19) << i;
}

TEST_F(HudPanels, PauseButtonsSetThePausedFlag) {
    ASSERT_TRUE(FindWidget<Button>(hud_.gameObject(), GamePlayScene::kPauseButton)->Click());
    EXPECT_TRUE(hud_.isGamePaused);
    ASSERT_TRUE(FindWidget<Button>(hud_.gameObject(), GamePlayScene::kResumeButton)->Click());
    EXPECT_FALSE(hud_.isGamePaused);
}

}  // namespace
}  // namespace pinehunt::testing
