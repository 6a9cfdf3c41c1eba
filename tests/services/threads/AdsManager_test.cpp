// The ad manager driven as the game drives it, with the simulated network's reports
// arriving on its own thread. These tests also run under ThreadSanitizer (`make tsan`).

#include "services/AdsManager.h"

#include <gtest/gtest.h>

#include "platform/analytics/AnalyticsService.h"
#include "support/AdsWorld.h"

namespace pinehunt {
namespace {

using testing::AdsWorld;
using testing::AdsWorldOptions;

// The shown statistics are indexed by ad kind, and a scoped enum does not convert to an index by
// itself.
constexpr size_t K(AdKind kind) {
    return static_cast<size_t>(kind);
}

// The reward falls due between 9 and 11 seconds after the show. The network reports it on its own
// thread, while the grant records the thread it ran on, which must be the one running this test.
// The last 30 seconds cover the close of the ad, which must not grant again.
TEST(AdsManagerHandOff, ARewardReportedOnTheServiceThreadIsGrantedOnceOnTheMainLoop) {
    AdsWorld w;
    w.OpenAndLoad();
    ASSERT_TRUE(w.ads->ShowRewardedAd("doubleReward", 500));
    w.t.Advance(9);
    EXPECT_TRUE(w.rewards->grants.empty()) << "no reward before the viewer has watched";
    w.t.Advance(2);
    ASSERT_EQ(w.rewards->grants.size(), 1u);
    const auto& grant = w.rewards->grants[0];
    EXPECT_EQ(grant.rewardType, "doubleReward");
    EXPECT_EQ(grant.reward, 500);
    EXPECT_FALSE(grant.failed);
    EXPECT_EQ(grant.thread, std::this_thread::get_id());
    EXPECT_NE(w.service().reportThread(), std::this_thread::get_id());
    EXPECT_EQ(w.handOff->routinesStarted() > 0, true);
    w.t.Advance(30);
    EXPECT_EQ(w.rewards->grants.size(), 1u);
}

// Each grant carries the type and amount of its own show. Were they read from the latest show at
// the time of the grant, both would say "rewardedHealth" and 2. The order of the shows is kept
// within the shared frame.
TEST(AdsManagerHandOff, TwoRewardsReportedTogetherAreBothGrantedOnceWithTheirOwnValues) {
    AdsWorld w;
    w.OpenAndLoad();
    // The second show finds the rewarded ad gone and uses the rewarded interstitial; both
    // viewers finish in the same frame, so the two rewards arrive in one batch.
    ASSERT_TRUE(w.ads->ShowRewardedAd("rewardedAmo", 1));
    ASSERT_TRUE(w.ads->ShowRewardedAd("rewardedHealth", 2));
    w.t.Advance(11);
    ASSERT_EQ(w.rewards->grants.size(), 2u);
    EXPECT_EQ(w.rewards->grants[0].rewardType, "rewardedAmo");
    EXPECT_EQ(w.rewards->grants[0].reward, 1);
    EXPECT_EQ(w.rewards->grants[1].rewardType, "rewardedHealth");
    EXPECT_EQ(w.rewards->grants[1].reward, 2);
    EXPECT_EQ(w.rewards->grants[0].frame, w.rewards->grants[1].frame);
    EXPECT_EQ(w.service().stats().rewardsEarned, 2);
}

// One show ends in two reports, a failure and then a close. Only the first may count: handling
// both would give two failures to the player and two reloads.
TEST(AdsManagerHandOff, FailedThenClosedGivesOneFailureAndOneReload) {
    AdsWorld w;
    w.OpenAndLoad();
    const int loadsBefore = w.Loads(AdKind::Rewarded);
    // Set after OpenAndLoad, because the app-open ad shown during the start would otherwise use up
    // this outcome.
    w.service().script().shows = {ShowOutcome::FailToShowThenClose};
    ASSERT_TRUE(w.ads->ShowRewardedAd("cash", 5));
    w.t.Advance(3);
    ASSERT_EQ(w.rewards->grants.size(), 1u);
    EXPECT_TRUE(w.rewards->grants[0].failed);
    EXPECT_EQ(w.rewards->grants[0].rewardType, "cash");
    EXPECT_FALSE(w.rewards->grants[0].userClosedAd);
    EXPECT_EQ(w.Loads(AdKind::Rewarded), loadsBefore + 1);
    EXPECT_TRUE(w.ads->IsRewardedAd(false)) << "the reload has filled";
}

// Without the component the manager falls back to another way of granting and leaves a warning.
// The amount of 0 is still a grant, so Rewards() counts it.
TEST(AdsManagerHandOff, ARewardIsStillGrantedOnceWithoutAHandOffComponent) {
    AdsWorldOptions options;
    options.withHandOff = false;
    AdsWorld w(options);
    w.OpenAndLoad();
    ASSERT_TRUE(w.ads->ShowRewardedAd("free_coins", 0));
    w.t.Advance(11);
    EXPECT_EQ(w.rewards->Rewards(), 1);
    EXPECT_TRUE(w.t->log().Contains("no main-thread hand-off component", LogLevel::Warning));
}

// The shows start at 0 and 5 seconds and each reward takes about 10. At 11 seconds only the first
// is due, at 16 both are. By then the static rewardType() has long named the second show, so the
// first grant must take its type from what was stored for its own show.
TEST(AdsManagerRewarded, ALaterShowDoesNotChangeTheRewardOfAnEarlierOne) {
    AdsWorld w;
    w.OpenAndLoad();
    ASSERT_TRUE(w.ads->ShowRewardedAd("continue", 0));
    w.t.Advance(5);
    // The reload after the first show has filled by now: a second show starts mid-way.
    ASSERT_TRUE(w.ads->ShowRewardedAd("doubleReward", 900));
    EXPECT_EQ(AdsManager::rewardType(), "doubleReward");
    w.t.Advance(6);
    ASSERT_EQ(w.rewards->grants.size(), 1u);
    EXPECT_EQ(w.rewards->grants[0].rewardType, "continue");
    w.t.Advance(5);
    ASSERT_EQ(w.rewards->grants.size(), 2u);
    EXPECT_EQ(w.rewards->grants[1].rewardType, "doubleReward");
    EXPECT_EQ(w.rewards->grants[1].reward, 900);
}

// Two extra load requests arrive while the ad is on screen. If a request replaced the ad being
// shown, its reward, due within the 11 seconds advanced here, would be lost.
TEST(AdsManagerRewarded, AReloadWhileTheRewardedAdShowsNeverDestroysIt) {
    AdsWorld w;
    w.OpenAndLoad();
    ASSERT_TRUE(w.ads->ShowRewardedAd("rewardedGernade", 1));
    w.t.Advance(2);
    w.ads->RequestAndLoadRewardedAd();
    w.ads->RequestAndLoadRewardedAd();
    w.t.Advance(9);
    EXPECT_EQ(w.rewards->Rewards(), 1);
    EXPECT_EQ(w.service().stats().shown[K(AdKind::Rewarded)], 1);
}

TEST(AdsManagerRewarded, TheRewardedInterstitialIsUsedWhenItIsTheOnlyKindReady) {
    AdsWorld w;
    // Loads in order: app-open, then after the start rewarded (no fill), rewarded
    // interstitial, banner, interstitial.
    w.service().script().loads = {LoadOutcome::Fill, LoadOutcome::NoFill};
    w.OpenAndLoad();
    ASSERT_EQ(w.ads->rewardedAd, nullptr);
    // IsRewardedAd is true although rewardedAd is null, since a loaded rewarded interstitial
    // counts as well.
    ASSERT_TRUE(w.ads->IsRewardedAd(false));
    const int rewardedLoads = w.Loads(AdKind::Rewarded);
    EXPECT_TRUE(w.ads->ShowRewardedAd("TestWeapon", 0));
    EXPECT_TRUE(w.ads->showingAd);
    EXPECT_EQ(w.Loads(AdKind::Rewarded), rewardedLoads + 1) << "a rewarded ad is loaded at once";
    w.t.Advance(11);
    EXPECT_EQ(w.service().stats().shown[K(AdKind::RewardedInterstitial)], 1);
    ASSERT_EQ(w.rewards->Rewards(), 1);
    EXPECT_EQ(w.rewards->grants[0].rewardType, "TestWeapon");
}

// A refusal is final: the call returns false, logs the miss and asks for both kinds, but the
// request is not kept. Even after 12 seconds, time enough for the reloads, no grant appears.
TEST(AdsManagerRewarded, NothingReadyRefusesAndAsksForBothKinds) {
    AdsWorld w;
    w.service().script().loads = {LoadOutcome::Fill, LoadOutcome::NoFill, LoadOutcome::NoFill};
    w.OpenAndLoad();
    const int rewarded = w.Loads(AdKind::Rewarded);
    const int inter = w.Loads(AdKind::RewardedInterstitial);
    EXPECT_FALSE(w.ads->ShowRewardedAd("continue", 0));
    EXPECT_EQ(w.Loads(AdKind::Rewarded), rewarded + 1);
    EXPECT_EQ(w.Loads(AdKind::RewardedInterstitial), inter + 1);
    EXPECT_EQ(AnalyticsService::Of(w.t.device()).Count("Add_Miss_Rewarded"), 1);
    w.t.Advance(12);
    EXPECT_EQ(w.rewards->grants.size(), 0u);
}

// showingAd decides what a resume does. While it is true, the resume only clears it and leaves
// adcounter alone; adcounter reads 1 after the first resume and still 1 after the second. In
// neither case does the number of shown ads change.
TEST(AdsManagerPause, ResumingTheAppShowsNoAdAndAfterAnAdOnlyClearsTheFlag) {
    AdsWorld w;
    w.OpenAndLoad();
    w.t.Advance(8);  // the app-open ad has shown and closed; the menu is up
    ASSERT_EQ(w.scene(), "Menu");
    const int shown = w.service().stats().shownTotal();
    // Puts the flag into a known state, so that the first resume is taken as one without an ad
    // before it.
    w.ads->showingAd = false;
    w.t->SetPaused(true);
    w.t->SetPaused(false);
    w.t.Advance(3);
    EXPECT_EQ(w.service().stats().shownTotal(), shown);
    EXPECT_EQ(w.ads->adcounter, 1);
    w.ads->showingAd = true;
    w.t->SetPaused(true);
    w.t->SetPaused(false);
    EXPECT_FALSE(w.ads->showingAd);
    EXPECT_EQ(w.ads->adcounter, 1);
    w.t.Advance(3);
    EXPECT_EQ(w.service().stats().shownTotal(), shown);
}

// The ad's close triggers the second app-open load. The shown count stays at 1 because that
// reloaded ad is held and not put on screen by itself.
TEST(AdsManagerOpening, TheAppOpenAdShowsOnceAtStartWhenConsentWasAnswered) {
    AdsWorld w;
    w.OpenAndLoad();
    EXPECT_EQ(w.service().stats().shown[K(AdKind::AppOpen)], 1);
    EXPECT_TRUE(w.ads->isAppOpenAdShowing);
    w.t.Advance(6);
    EXPECT_FALSE(w.ads->isAppOpenAdShowing);
    EXPECT_EQ(w.Loads(AdKind::AppOpen), 2) << "closed: one reload that waits";
    EXPECT_EQ(w.service().stats().shown[K(AdKind::AppOpen)], 1);
}

// The steps of 2.9 and 0.2 seconds straddle the three seconds the splash scene lasts when consent
// is already stored.
TEST(AdsManagerOpening, ALaterStartLoadsTheNextSceneAfterItsTime) {
    AdsWorld w;
    w.Open();
    w.t.Advance(2.9);
    EXPECT_EQ(w.scene(), "Splash");
    w.t.Advance(0.2);
    EXPECT_EQ(w.scene(), "Menu");
    EXPECT_EQ(AnalyticsService::Of(w.t.device()).Count("Splash_Scene"), 1);
    EXPECT_EQ(w.service().initializeCalls(), 1);
}

// A consent of -1 stands for not answered yet. Ten seconds is more than three times the usual
// splash time, so the scene is held by the missing answer and not by a timer. Age 20 leads to the
// consent window, and only SetConsent starts the service, the loads and the change of scene.
TEST(AdsManagerOpening, AFirstRunWaitsForTheAnswerBeforeAnyAdOrScene) {
    AdsWorldOptions options;
    options.consent = -1;
    AdsWorld w(options);
    w.Open();
    w.t.Advance(10);
    EXPECT_EQ(w.scene(), "Splash");
    EXPECT_TRUE(w.service().loadRecords().empty()) << "not even the app-open ad";
    EXPECT_EQ(w.service().initializeCalls(), 0);
    EXPECT_TRUE(w.ads->AgeConsent->activeSelf());
    w.ageSlider->setValue(20);
    w.ads->CheckAge();
    EXPECT_TRUE(w.ads->adsConsentPopup->activeSelf());
    w.ads->SetConsent(1);
    EXPECT_EQ(AdsManager::PlayerAcceptConcent(), 1);
    w.t.Advance(1.1);
    EXPECT_EQ(w.scene(), "Menu");
    // An empty list would let the loop below pass without checking anything, and front() on it
    // would be undefined.
    ASSERT_FALSE(w.service().loadRecords().empty());
    for (const auto& load : w.service().loadRecords()) {
        EXPECT_EQ(load.configuration.tagForChildDirectedTreatment,
                  ChildDirectedTag::NotChildDirected)
            << AdKindName(load.kind);
        EXPECT_EQ(load.request.extras.at("rdp"), "1") << AdKindName(load.kind);
    }
    EXPECT_EQ(w.service().loadRecords().front().kind, AdKind::AppOpen);
}

// The listener counts how often the menu is loaded. A second answer that got through would show up
// as a second menu load, a second initialisation or a consent changed to 0, so each of these is
// checked.
TEST(AdsManagerGate, TheFirstAnswerCountsAndLaterTapsAreIgnored) {
    AdsWorldOptions options;
    options.consent = -1;
    AdsWorld w(options);
    int loads = 0;
    w.t->scenes().sceneLoaded.AddListener([&](const SceneInfo& s) { loads += s.name == "Menu"; });
    w.Open();
    w.ads->CheckAge();  // 16: the consent window
    w.ads->SetConsent(1);
    w.ads->SetConsent(0);
    w.ads->CheckAge();
    EXPECT_EQ(AdsManager::PlayerAcceptConcent(), 1);
    w.t.Advance(3);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(w.service().initializeCalls(), 1);
    EXPECT_EQ(AnalyticsService::Of(w.t.device()).Count("Splash_Scene"), 1);
}

// Fifteen is just under the limit: the age check stores the refusal itself, without opening the
// consent window. Going on is timed by steps of 0.9 and 0.2 seconds around the one-second wait,
// and the doubled CheckAge must not start the service twice.
TEST(AdsManagerGate, AgeFifteenDeclinesAndGoesOnOneSecondLater) {
    AdsWorldOptions options;
    options.consent = -1;
    AdsWorld w(options);
    w.Open();
    w.ageSlider->setValue(15);
    EXPECT_EQ(AdsManager::PlayerAge(), 15);
    w.ads->CheckAge();
    w.ads->CheckAge();
    EXPECT_EQ(AdsManager::PlayerAcceptConcent(), 0);
    EXPECT_FALSE(w.ads->adsConsentPopup->activeSelf());
    w.t.Advance(0.9);
    EXPECT_EQ(w.scene(), "Splash");
    w.t.Advance(0.2);
    EXPECT_EQ(w.scene(), "Menu");
    EXPECT_EQ(w.service().initializeCalls(), 1);
}

// Sixteen is the lowest age that is asked for consent. Until SetConsent is called the stored
// answer stays -1, and neither the scene nor the service moves on, however long the wait.
TEST(AdsManagerGate, AgeSixteenOpensTheConsentWindowAndWaits) {
    AdsWorldOptions options;
    options.consent = -1;
    AdsWorld w(options);
    w.Open();
    w.ageSlider->setValue(16);
    w.ads->CheckAge();
    EXPECT_TRUE(w.ads->adsConsentPopup->activeSelf());
    EXPECT_EQ(AdsManager::PlayerAcceptConcent(), -1);
    w.t.Advance(5);
    EXPECT_EQ(w.scene(), "Splash");
    EXPECT_EQ(w.service().initializeCalls(), 0);
}

struct CaptionCase {
    float value;
    const char* caption;
};
// Moving the slider rewrites the caption at once, with no time advanced. Eighteen still reads as
// its own number; from 19 on the caption is "18+", so 19 and 40 look the same.
class AgeCaption : public ::testing::TestWithParam<CaptionCase> {};
TEST_P(AgeCaption, ReadsTheAge) {
    AdsWorldOptions options;
    options.consent = -1;
    AdsWorld w(options);
    w.Open();
    w.ageSlider->setValue(GetParam().value);
    EXPECT_EQ(w.ageCaption->text, GetParam().caption);
}
INSTANTIATE_TEST_SUITE_P(
    Ages, AgeCaption,
    ::testing::Values(CaptionCase{19, "I am 18+ Years Old"}, CaptionCase{40, "I am 18+ Years Old"},
                      CaptionCase{18, "I am 18 Years Old"}, CaptionCase{12, "I am 12 Years Old"}),
    [](const auto& info) { return "Age" + std::to_string(static_cast<int>(info.param.value)); });

struct ChildCase {
    int age;
    ChildDirectedTag tag;
};
class ChildDirected : public ::testing::TestWithParam<ChildCase> {};
// The limit lies between 12 and 13: only the lower age is tagged as child-directed. The tag is
// checked on every recorded load, since one kind of ad requested without it would break the rule.
TEST_P(ChildDirected, RequestsAreTaggedByTheStoredAge) {
    AdsWorldOptions options;
    options.age = GetParam().age;
    AdsWorld w(options);
    w.OpenAndLoad();
    ASSERT_FALSE(w.service().loadRecords().empty());
    for (const auto& load : w.service().loadRecords())
        EXPECT_EQ(load.configuration.tagForChildDirectedTreatment, GetParam().tag);
}
INSTANTIATE_TEST_SUITE_P(Ages, ChildDirected,
                         ::testing::Values(ChildCase{12, ChildDirectedTag::ChildDirected},
                                           ChildCase{13, ChildDirectedTag::NotChildDirected},
                                           ChildCase{30, ChildDirectedTag::NotChildDirected}),
                         [](const auto& info) { return "Age" + std::to_string(info.param.age); });

// The values differ in sense: with consent refused, the consent entries are false while the
// do-not-sell entries are true. Metadata is held as text, so "false" is compared as a string.
// Swapping one of them would tell a partner the opposite of the player's choice.
TEST(AdsManagerConsent, PartnersAreToldTheConsent) {
    AdsWorldOptions options;
    options.consent = 0;
    AdsWorld w(options);
    w.OpenAndLoad();
    const ConsentService& partners = w.service().consent();
    EXPECT_EQ(partners.partner(0).consent(), false);
    EXPECT_EQ(partners.partner(0).metaData("do_not_sell"), "true");
    EXPECT_EQ(partners.partner(1).consent(), false);
    EXPECT_EQ(partners.partner(1).doNotSell(), true);
    EXPECT_EQ(partners.partner(2).metaData("gdpr.consent"), "false");
    EXPECT_EQ(partners.partner(2).metaData("privacy.consent"), "false");
}

// One row gives the id typed into the field of its kind, the state of the switches and the unit id
// expected back.
struct UnitCase {
    const char* name;
    AdKind kind;
    std::string id;
    bool enabled;
    std::string expected;
};
class UnitIds : public ::testing::TestWithParam<UnitCase> {};
// The kinds treat a blank id differently. A banner id of one space is kept as it is and only an
// empty one falls back to the sample, whereas app-open and rewarded interstitial ids fall back for
// blanks too. For those two a switch that is off wins over the id: "unit/a" then gives an empty
// result.
TEST_P(UnitIds, FallBackToTheSampleUnitOnlyWhereTheRuleSays) {
    AdsWorld w;
    w.Open();
    const UnitCase& c = GetParam();
    AdsManager& ads = *w.ads;
    // The two optional kinds each have a switch; setting both spares a choice by kind.
    ads.useRewardedInter = ads.UseAppOpenAd = c.enabled;
    switch (c.kind) {
        case AdKind::Banner:
            ads.BannerID = c.id;
            break;
        case AdKind::Interstitial:
            ads.InterstitialID = c.id;
            break;
        case AdKind::Rewarded:
            ads.RewardedVideoID = c.id;
            break;
        case AdKind::RewardedInterstitial:
            ads.RewardedInterID = c.id;
            break;
        case AdKind::AppOpen:
            ads.AppOpenAdID = c.id;
            break;
    }
    // The fields were changed after Open(), so the result also shows that UnitId reads them at the
    // time of the call.
    EXPECT_EQ(ads.UnitId(c.kind), c.expected);
}
INSTANTIATE_TEST_SUITE_P(
    Kinds, UnitIds,
    ::testing::Values(
        UnitCase{"BannerEmpty", AdKind::Banner, "", true, AdsManager::kSampleBanner},
        UnitCase{"BannerBlankKept", AdKind::Banner, " ", true, " "},
        UnitCase{"InterstitialGiven", AdKind::Interstitial, "unit/i", true, "unit/i"},
        UnitCase{"RewardedEmpty", AdKind::Rewarded, "", true, AdsManager::kSampleRewarded},
        UnitCase{"AppOpenBlank", AdKind::AppOpen, " ", true, AdsManager::kSampleAppOpen},
        UnitCase{"AppOpenOff", AdKind::AppOpen, "unit/a", false, ""},
        UnitCase{"RewardedInterBlank", AdKind::RewardedInterstitial, "\t", true,
                 AdsManager::kSampleRewardedInterstitial},
        UnitCase{"RewardedInterOff", AdKind::RewardedInterstitial, "", false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Open() alone leaves no interstitial ready, so the first ShowAds is a miss. Two seconds later one
// has loaded and the second call shows it.
TEST(AdsManagerInterstitial, AMissedInterstitialReloadsAndIsLogged) {
    AdsWorld w;
    w.Open();
    w.ads->ShowAds(false);
    EXPECT_EQ(AnalyticsService::Of(w.t.device()).Count("Add_Miss_Interstitial"), 1);
    w.t.Advance(2);
    w.ads->ShowAds(false);
    EXPECT_TRUE(w.ads->showingAd);
    // Taken while the ad is on screen, so the one load added later belongs to its close.
    const int loads = w.Loads(AdKind::Interstitial);
    w.t.Advance(6);
    EXPECT_EQ(w.service().stats().shown[K(AdKind::Interstitial)], 1);
    EXPECT_EQ(w.Loads(AdKind::Interstitial), loads + 1) << "reloaded once after its close";
}

// The ports are how other code finds the manager without knowing its type. They must be emptied
// when it is destroyed, or Find() would hand out a dangling pointer; the reward port and
// Instance() are cleared in the same way.
TEST(AdsManagerPorts, TheManagerServesThePortsForItsLifetime) {
    AdsWorld w;
    w.Open();
    EXPECT_EQ(adsPort.Find(), w.ads);
    EXPECT_EQ(analyticsPort.Find(), w.ads);
    analyticsPort.Get().LogEvent("offline_Mode_Started");
    EXPECT_EQ(AnalyticsService::Of(w.t.device()).Count("offline_Mode_Started"), 1);
    EXPECT_TRUE(w.t->log().Contains("----------------------------Log:offline_Mode_Started"));
    Destroy(w.ads->gameObject());
    w.t.Frame();
    EXPECT_EQ(adsPort.Find(), nullptr);
    EXPECT_EQ(rewardPort.Find(), nullptr);
    EXPECT_EQ(AdsManager::Instance(), nullptr);
}

// The manager goes while its ad is on screen. The 12 seconds run past the moment the reward would
// be due, so a report still reaching the destroyed manager would surface here.
TEST(AdsManagerPorts, ReportsAfterTheManagerIsGoneTouchNothing) {
    AdsWorld w;
    w.OpenAndLoad();
    ASSERT_TRUE(w.ads->ShowRewardedAd("continue", 0));
    Destroy(w.ads->gameObject());
    w.t.Advance(12);
    EXPECT_EQ(w.service().stats().rewardsEarned, 0) << "a destroyed ad reports nothing";
}

}  // namespace
}  // namespace pinehunt
