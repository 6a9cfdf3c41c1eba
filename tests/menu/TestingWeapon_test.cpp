// The trial offer: when it is shown, what it offers, and how long the trial lasts.

#include "LoadoutTestSupport.h"

namespace pinehunt::testing {
namespace {

// Each test starts with an open menu in which no trial is active. Chance is taken out of showing
// the popup, though not out of which weapon and camouflage are drawn.
class TrialOffer : public LoadoutMenu {
  protected:
    void SetUp() override {
        LoadoutMenu::SetUp();
        // The ratio can be set only after this call, which creates the panels. A test that opens
        // the menu again gets a new trial panel without this setting.
        OpenMenu();
        panels.trial->popupShowRatio = 1;  // shown every time it may be
    }
    bool PopupShown() { return Visible(panels.trial->testWeaponPopup); }
};

TEST_F(TrialOffer, OffersALockedTrialWeaponInOneOfItsCamouflages) {
    panels.trial->EnableTestingPopup();
    ASSERT_TRUE(PopupShown());
    const int menuWeapon = panels.trial->GetTestingWeaponIndex();
    const TestWeaponDetails* offered = nullptr;
    // Searched by menu number, because a weapon's place in weaponDetails is not its number.
    for (const TestWeaponDetails& d : panels.trial->weaponDetails)
        if (d.weaponIndexMenu == menuWeapon) offered = &d;
    ASSERT_NE(offered, nullptr);
    EXPECT_EQ(TestingWeapon::gameplayWeaponIndex(), offered->weaponIndexGameplay);
    // The camouflage is drawn at random, so the test accepts any from the weapon's own list.
    EXPECT_NE(std::find(offered->camoindexs.begin(), offered->camoindexs.end(),
                        TestingWeapon::camoIndexToTest()),
              offered->camoindexs.end());
    EXPECT_EQ(panels.trial->weaponName->text, offered->weaponName);
    // The sprites are indexed by the camouflage number itself, not by its position in camoindexs.
    EXPECT_EQ(panels.trial->CamoImage->sprite,
              panels.trial->camos[static_cast<size_t>(TestingWeapon::camoIndexToTest())]);
    EXPECT_TRUE(offered->weaponModle3d->activeSelf());
    EXPECT_EQ(offered->weaponModle3d->GetComponent<WeaponCamoApplyInfo>()->GetCamoNumber(),
              TestingWeapon::camoIndexToTest());
    EXPECT_FALSE(TestingWeapon::ActiveTrial()) << "not before the ad";
}

TEST_F(TrialOffer, TheWatchedAdSetsTheTrialAndNoLaterDrawChangesIt) {
    panels.trial->EnableTestingPopup();
    panels.trial->WatchAdToCheckWeapon();
    EXPECT_EQ(menu->rewardedAds.back(), (std::pair<std::string, int>{"TestWeapon", 0}));
    CompleteRewardedAd("TestWeapon");
    ASSERT_TRUE(TestingWeapon::UseTestingWeapon());
    const auto trial = TestingWeapon::ActiveTrial();
    ASSERT_TRUE(trial);
    // Twenty further draws, because a single one could pick the same weapon and camouflage by
    // chance and hide a change.
    for (int k = 0; k < 20; ++k)
        panels.trial->EnableTestingPopup();
    EXPECT_EQ(TestingWeapon::ActiveTrial()->gameplayWeaponIndex, trial->gameplayWeaponIndex);
    EXPECT_EQ(TestingWeapon::ActiveTrial()->camoIndexToTest, trial->camoIndexToTest);
}

TEST_F(TrialOffer, TheTrialLastsUntilTheMenuIsBuiltAgain) {
    panels.trial->EnableTestingPopup();
    CompleteRewardedAd("TestWeapon");
    ASSERT_TRUE(TestingWeapon::ActiveTrial());
    // Building the menu ends the trial, not a timer. Both numbers return to -1, which stands for
    // no offer.
    OpenMenu();  // back from the match
    EXPECT_FALSE(TestingWeapon::ActiveTrial());
    EXPECT_EQ(TestingWeapon::gameplayWeaponIndex(), -1);
    EXPECT_EQ(TestingWeapon::camoIndexToTest(), -1);
}

TEST_F(TrialOffer, WithEveryTrialWeaponOwnedThereIsNoOffer) {
    for (const TestWeaponDetails& d : panels.trial->weaponDetails)
        Constants::SetWeaponPurchaseStatus(d.weaponIndexMenu, 1);
    // With a ratio of 1, ten attempts without a popup cannot be put down to bad luck.
    for (int k = 0; k < 10; ++k)
        panels.trial->EnableTestingPopup();
    EXPECT_FALSE(PopupShown());
    EXPECT_EQ(TestingWeapon::gameplayWeaponIndex(), -1);
}

TEST_F(TrialOffer, AWeaponWithoutCamouflagesIsNoOffer) {
    // The loop takes references that can be changed, so the panel's own lists are emptied. Locked
    // weapons remain, but there is no camouflage to draw for them.
    for (TestWeaponDetails& d : panels.trial->weaponDetails)
        d.camoindexs.clear();
    panels.trial->EnableTestingPopup();
    EXPECT_FALSE(PopupShown());
    EXPECT_EQ(TestingWeapon::gameplayWeaponIndex(), -1);
}

TEST_F(TrialOffer, NoRewardedAdReadyOrNoAdManagerMeansNoOffer) {
    menu->rewardedReady = false;
    panels.trial->EnableTestingPopup();
    EXPECT_FALSE(PopupShown());
    // Ready is restored before the ad manager is switched off, so the second refusal has a single
    // cause.
    menu->rewardedReady = true;
    menu->gameObject().SetActive(false);  // the ad manager is gone
    panels.trial->EnableTestingPopup();
    EXPECT_FALSE(PopupShown());
}

TEST_F(TrialOffer, WithTheDefaultRatioAboutHalfTheChancesShowIt) {
    panels.trial->popupShowRatio = 2;
    int shown = 0;
    for (int k = 0; k < 200; ++k) {
        // Hidden by hand before each attempt; otherwise a popup left open would be counted again
        // in the rounds after it.
        panels.trial->testWeaponPopup->SetActive(false);
        panels.trial->EnableTestingPopup();
        shown += PopupShown() ? 1 : 0;
    }
    // At one chance in two, 200 attempts give about 100 popups with a standard deviation near 7.
    // The limits lie more than four deviations away, so a correct draw fails very rarely.
    EXPECT_GT(shown, 70);
    EXPECT_LT(shown, 130);
}

}  // namespace
}  // namespace pinehunt::testing
