// The ad manager's banner and its rewarded interstitial shown on its own.

#include <gtest/gtest.h>

#include "services/AdsManager.h"
#include "support/AdsWorld.h"

namespace pinehunt {
namespace {

// IsBannerAdShowing and bannerView can disagree: hiding drops the view but leaves the flag true.
// Code that needs to know whether a view exists has to look at bannerView.
TEST(AdsManagerBanner, ABannerIsRequestedAtTheStartAndHidingLeavesTheFlag) {
    testing::AdsWorld w;
    w.OpenAndLoad();
    ASSERT_NE(w.ads->bannerView, nullptr);
    EXPECT_TRUE(w.ads->IsBannerAdShowing);
    EXPECT_TRUE(w.ads->bannerAdSize.adaptive);
    const int banners = w.Loads(AdKind::Banner);
    w.t.Advance(2);  // into the menu: a banner is showing, none is asked for
    ASSERT_EQ(w.scene(), "Menu");
    EXPECT_EQ(w.Loads(AdKind::Banner), banners);
    w.ads->HideBanner();
    EXPECT_EQ(w.ads->bannerView, nullptr);
    EXPECT_TRUE(w.ads->IsBannerAdShowing);
}

TEST(AdsManagerBanner, ASceneChangeWithoutABannerRequestsOne) {
    testing::AdsWorld w;
    // Outcomes are used up in the order of the loads, so the fourth one hits the banner. The list
    // is then spent and later loads fill, which is why the banner asked for in the menu shows in
    // the end.
    w.service().script().loads = {LoadOutcome::Fill, LoadOutcome::Fill, LoadOutcome::Fill,
                                  LoadOutcome::NoFill};  // app-open, rewarded, inter, banner
    w.OpenAndLoad();
    EXPECT_FALSE(w.ads->IsBannerAdShowing);
    const int banners = w.Loads(AdKind::Banner);
    w.t.Advance(1.2);
    ASSERT_EQ(w.scene(), "Menu");
    EXPECT_EQ(w.Loads(AdKind::Banner), banners + 1);
    w.t.Advance(1.5);
    EXPECT_TRUE(w.ads->IsBannerAdShowing);
}

// The event is raised by hand with the old scene first and the new one second. The new scene
// decides: menu to splash asks for nothing, splash to menu asks for one banner.
TEST(AdsManagerBanner, AChangeToTheSplashSceneRequestsNoBanner) {
    testing::AdsWorld w;
    w.service().script().loads = {LoadOutcome::Fill, LoadOutcome::Fill, LoadOutcome::Fill,
                                  LoadOutcome::NoFill};
    w.OpenAndLoad();
    ASSERT_FALSE(w.ads->IsBannerAdShowing);
    const int banners = w.Loads(AdKind::Banner);
    const SceneInfo menu{"Menu", 1, 90};
    const SceneInfo splash{"Splash", 0, 91};
    w.t->scenes().activeSceneChanged.Invoke(menu, splash);
    EXPECT_EQ(w.Loads(AdKind::Banner), banners);
    w.t->scenes().activeSceneChanged.Invoke(splash, menu);
    EXPECT_EQ(w.Loads(AdKind::Banner), banners + 1);
}

TEST(AdsManagerRewarded, TheRewardedInterstitialShownOnItsOwnReloadsOnceAndGrantsOnce) {
    testing::AdsWorld w;
    w.OpenAndLoad();
    w.ads->ShowRewardedAd("", 0);  // uses the rewarded ad; the latest reward is ("", 0)
    // Counted before the show, so that the single reload caused by the reward stands out as loads
    // + 1.
    const int loads = w.Loads(AdKind::RewardedInterstitial);
    w.ads->ShowRewardedInterstitialAd();
    EXPECT_EQ(w.ads->rewardedInterstitialAd, nullptr);
    w.t.Advance(12);
    // One reward comes from the rewarded ad shown first and one from the rewarded interstitial;
    // the second interstitial below makes it three.
    EXPECT_EQ(w.rewards->Rewards(), 2);
    EXPECT_EQ(w.Loads(AdKind::RewardedInterstitial), loads + 1)
        << "on the reward, not again on close";
    w.ads->ShowRewardedInterstitialAd();  // the reload has filled
    w.t.Advance(12);
    EXPECT_EQ(w.rewards->Rewards(), 3);
}

// With the kind switched off there is no ad object to show, so the call has to cope with its
// absence: nothing is shown and a log line is left.
TEST(AdsManagerRewarded, ShowingTheRewardedInterstitialWithNoneLoadedOnlyLogs) {
    testing::AdsWorldOptions options;
    options.useRewardedInter = false;
    testing::AdsWorld w(options);
    w.OpenAndLoad();
    w.ads->ShowRewardedInterstitialAd();
    EXPECT_EQ(w.service().stats().shown[static_cast<size_t>(AdKind::RewardedInterstitial)], 0);
    EXPECT_TRUE(w.t->log().Contains("no rewarded interstitial to show"));
    EXPECT_EQ(w.Loads(AdKind::RewardedInterstitial), 0) << "switched off: never loaded";
}

}  // namespace
}  // namespace pinehunt
