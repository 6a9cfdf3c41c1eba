/*
 * Runs the scene at build index 0 on a simulated phone and follows a player from there to the Menu
 * scene, then through rewarded ads and the version gate. Open() sets the stored consent answer,
 * loads the scene and runs two frames. The Splash tests then move simulated time forward and read
 * the outcome from widgets found by name, the active scene and static accessors. The last part
 * checks the settings text: the shipped file must load, and a copy with one edit must be refused
 * with an error that names the file and the field.
 */
#include "content/SplashScene.h"

#include <gtest/gtest.h>

#include "content/ServicesContent.h"
#include "platform/ads/AdService.h"
#include "platform/analytics/AnalyticsService.h"
#include "platform/engine/ContentPaths.h"
#include "platform/engine/Engine.h"
#include "profile/Constants.h"
#include "services/AdsManager.h"
#include "services/ConfigSetting.h"
#include "services/DelayAdsDisplayer.h"
#include "services/GenericPopup.h"
#include "services/MainThreadHandleWork.h"
#include "services/RemoteConfig_Keys.h"
#include "support/AdsWorld.h"
#include "support/TestDevice.h"

namespace pinehunt {
namespace {

using testing::TestDevice;

class Splash : public ::testing::Test {
  protected:
    // A consent of -1 means no answer yet, so the age window comes up; 1 is a stored yes and leads
    // to the menu without a question. The value is written before the scene loads, so the gate
    // already finds it on its first frame.
    void Open(int consent) {
        t_->prefs().SetInt("isConsentYes", consent);
        RegisterSplashScene(t_.device());
        AdService::Of(t_.device()).script() = testing::CertainAdNetwork();
        t_->scenes().Register("Menu", 1, [](World& w) { w.Create("menu"); });
        t_->scenes().LoadScene(0);
        t_.Frame();
        t_.Frame();
    }
    // Objects of the gate are looked up by name, as a player's finger would find them.
    template <typename T>
    T* Widget(const char* name) {
        // The first match wins, and null means no widget of that type has the name. A match does
        // not prove that the widget is visible; Shown() tests that.
        for (T* c : t_.world().template FindObjectsOfType<T>(true)) {
            if (c->gameObject().name() == name) return c;
        }
        return nullptr;
    }
    // A missing object counts as not shown, so a false result alone does not prove that the window
    // exists.
    bool Shown(const char* name) {
        GameObject* o = t_.world().Find(name);
        return o != nullptr && o->activeInHierarchy();
    }
    const std::string& Scene() { return t_->scenes().activeScene().name; }

    // GoogleTest builds a new fixture for each test, so each one gets its own device.
    TestDevice t_;
};

TEST_F(Splash, IsBuildIndexZeroAndHoldsTheKeptServices) {
    Open(1);
    EXPECT_EQ(t_->scenes().activeScene().name, SplashContent::kName);
    AdsManager* ads = AdsManager::Instance();
    ASSERT_NE(ads, nullptr);
    EXPECT_EQ(ads->nextSceneName, "Menu");
    EXPECT_NE(MainThreadHandleWork::instance(), nullptr);
    EXPECT_NE(DelayAdsDisplayer::instance(), nullptr);
    EXPECT_NE(GenericPopup::instance(), nullptr);
    EXPECT_EQ(adsPort.Find(), ads);
    t_.Advance(3.1);
    EXPECT_EQ(Scene(), "Menu");
    // Comparing with the pointer taken before the load rules out a second manager created by the
    // menu.
    EXPECT_EQ(AdsManager::Instance(), ads) << "kept across the load";
    EXPECT_NE(GenericPopup::instance(), nullptr);
    EXPECT_NE(t_.world().FindObjectOfType<RemoteConfig_Keys>(), nullptr);
}

// Fifteen is just below the age that opens the consent window, so Continue itself stores a refusal
// (0) along with the age.
TEST_F(Splash, AFifteenYearOldDeclinesThroughTheAgeWindowAndGoesOnOneSecondLater) {
    Open(-1);
    ASSERT_TRUE(Shown(SplashContent::kAgeWindow));
    Slider* slider = Widget<Slider>(SplashContent::kAgeSlider);
    ASSERT_NE(slider, nullptr);
    ASSERT_TRUE(slider->Slide(15));
    EXPECT_EQ(Widget<Text>(SplashContent::kAgeCaption)->text, "I am 15 Years Old");
    Button* next = Widget<Button>(SplashContent::kAgeContinue);
    ASSERT_TRUE(next->Click());
    next->Click();  // a second tap counts for nothing
    EXPECT_EQ(AdsManager::PlayerAcceptConcent(), 0);
    EXPECT_EQ(AdsManager::PlayerAge(), 15);
    // The two steps bracket the one-second delay: still on the splash at 0.9 s, on the menu at 0.9
    // + 0.2 = 1.1 s.
    t_.Advance(0.9);
    EXPECT_EQ(Scene(), SplashContent::kName);
    t_.Advance(0.2);
    EXPECT_EQ(Scene(), "Menu");
    EXPECT_EQ(AnalyticsService::Of(t_.device()).Count("Splash_Scene"), 1);
}

TEST_F(Splash, SixteenOpensTheConsentWindowWhoseAnswerIsStored) {
    Open(-1);
    // The caption stops giving the exact age at the top end: 19 reads "18+", while 15 in the test
    // above reads "15". The slider then goes back to 16 for the real answer.
    Widget<Slider>(SplashContent::kAgeSlider)->Slide(19);
    EXPECT_EQ(Widget<Text>(SplashContent::kAgeCaption)->text, "I am 18+ Years Old");
    Widget<Slider>(SplashContent::kAgeSlider)->Slide(16);
    Widget<Button>(SplashContent::kAgeContinue)->Click();
    EXPECT_FALSE(Shown(SplashContent::kAgeWindow));
    ASSERT_TRUE(Shown(SplashContent::kConsentWindow));
    // Continue at 16 only swaps the windows; the consent stays at -1 until Yes or No is tapped.
    EXPECT_EQ(AdsManager::PlayerAcceptConcent(), -1);
    // Five seconds is well past the one-second delay that follows an answer, so a timer started
    // too early would show here.
    t_.Advance(5);
    EXPECT_EQ(Scene(), SplashContent::kName) << "held until the answer";
    ASSERT_TRUE(Widget<Button>(SplashContent::kConsentYes)->Click());
    // The late No must not replace the stored 1 with 0.
    Widget<Button>(SplashContent::kConsentNo)->Click();
    EXPECT_EQ(AdsManager::PlayerAcceptConcent(), 1);
    t_.Advance(1.1);
    EXPECT_EQ(Scene(), "Menu");
}

TEST_F(Splash, ARewardReachesTheProfilesDispatchOnceThroughTheHandOff) {
    Open(1);
    // The ad needs this time to become ready; the same request made straight after Open() is
    // refused in the next test.
    t_.Advance(2);
    const int coins = Constants::Coins();
    ASSERT_TRUE(adsPort.Get().ShowRewardedAd("doubleReward", 300));
    t_.Advance(11);
    EXPECT_EQ(Constants::Coins(), coins + 300);
    // The extra five seconds would expose a reward that is handed over twice, which would give
    // coins + 600.
    t_.Advance(5);
    EXPECT_EQ(Constants::Coins(), coins + 300);
    // Points into the popup list itself, so the heading read below is the live one.
    GenericPopup::Popup* window = nullptr;
    for (auto& p : GenericPopup::instance()->popups)
        if (p.popupName == "popup") window = &p;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->heading->text, "CONGRATULATIONS");
}

TEST_F(Splash, NoRewardedAdReadyTellsThePlayer) {
    Open(1);
    EXPECT_FALSE(adsPort.Get().ShowRewardedAd("continue", 0));
    GenericPopup::Popup* window = nullptr;
    for (auto& p : GenericPopup::instance()->popups)
        if (p.popupName == "popup") window = &p;
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->panel->activeSelf());
    EXPECT_EQ(window->heading->text, "NETWORK ERROR");
    EXPECT_EQ(window->description->text, "Ad not avaible, try again later.");
}

TEST_F(Splash, TheVersionGateOpensTheStorePage) {
    Open(1);
    // Older than the fetched "1.0.0", which makes the gate ask for an upgrade.
    App().version = "0.9.0";
    t_.Advance(3.1);  // the fetch has answered "1.0.0"; the menu is up
    ASSERT_EQ(RemoteConfig_Keys::version(), "1.0.0");
    GameObject& gate = BuildVersionGate(t_.world(), "https://store.test");
    t_.Advance(5.1);
    ASSERT_TRUE(Shown(SplashContent::kUpgradeWindow));
    ASSERT_TRUE(Widget<Button>(SplashContent::kUpgradeButton)->Click());
    // Stops the test here if no page was opened, because back() on an empty list is undefined.
    ASSERT_FALSE(App().openedUrls.empty());
    EXPECT_EQ(App().openedUrls.back(),
              "https://store.test/store/apps/details?id=com.pinehunt.game");
    EXPECT_NE(gate.GetComponent<ConfigSetting>(), nullptr);
}

// --- Settings file -----------------------------------------------------------------------

TEST(ServicesSettingsFile, TheShippedFileReads) {
    const auto settings = ServicesSettings::Shared();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->ads.nextSceneName, "Menu");
    EXPECT_FALSE(settings->remoteConfig.service.published.empty());
}

// One edit of the shipped settings: the text `from` becomes `to`, and the error must contain
// `field`. The name becomes part of the test's name, so it must be unique and hold only letters,
// digits or underscores.
struct BadCase {
    const char* name;
    std::string from;
    std::string to;
    const char* field;
};
class ServicesSettingsErrors : public ::testing::TestWithParam<BadCase> {};
TEST_P(ServicesSettingsErrors, NameTheFileAndTheField) {
    std::string text = *ContentPaths::ReadText(ServicesSettings::DefaultPath());
    // Only the first occurrence is replaced. If the shipped file is reworded or respaced so that
    // `from` no longer occurs, the test stops here rather than parse unchanged text.
    const size_t at = text.find(GetParam().from);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, GetParam().from.size(), GetParam().to);
    const ServicesSettingsLoad load = ParseServicesSettings(text, "services.json");
    EXPECT_FALSE(load);
    EXPECT_NE(load.error.find("services.json"), std::string::npos) << load.error;
    EXPECT_NE(load.error.find(GetParam().field), std::string::npos) << load.error;
}
// UnknownField expects the misspelt key, ads.showLog, since that is what the parser meets. NotJson
// turns just the opening brace into a bracket, which leaves object members inside an array.
INSTANTIATE_TEST_SUITE_P(Fields, ServicesSettingsErrors,
                         ::testing::Values(BadCase{"FillRateAboveOne", "\"fillRate\": 0.9",
                                                   "\"fillRate\": 1.5", "ads.network.fillRate"},
                                           BadCase{"LoadTimesReversed", "\"loadSecondsMax\": 2.5",
                                                   "\"loadSecondsMax\": 0.1", "loadSecondsMax"},
                                           BadCase{"NoNextScene", "\"nextSceneName\": \"Menu\"",
                                                   "\"nextSceneName\": \"\"", "ads.nextSceneName"},
                                           BadCase{"VersionNotText", "{ \"version\": \"1.0.0\" }",
                                                   "{ \"version\": 100 }",
                                                   "remoteConfig.published.production.version"},
                                           BadCase{"UnknownField", "\"showLogs\": true",
                                                   "\"showLog\": true", "ads.showLog"},
                                           BadCase{"NotJson", "{", "[", "not valid JSON"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pinehunt
