#pragma once
// The game's single advertising component. It sits in the splash scene (build index 0),
// is kept across every later scene, and runs the opening of the game: the consent and age
// gate, the start of the advertising service, and the load of the next scene. Afterwards
// it keeps one ad of each kind loaded (banner, interstitial, rewarded, rewarded
// interstitial, app-open), shows them on request, reloads them after use or failure, and
// hands rewards to the reward dispatch through the main-loop hand-off. It is also where
// every analytics event of the program is sent (LogEvent).
//
// It provides `adsPort` and `analyticsPort`; the splash scene's builder binds them, with
// this component as binder, so they read as unbound once it is destroyed.
//
// Call order: fields are set by the scene builder before Awake; the opening sequence runs
// in Start. Every operation runs on the main loop with the device current. The service's
// reports arrive on its own thread; the handlers registered here only copy values and
// post work to the main loop (the hand-off, or the service's main-loop executor), so
// nothing below is ever entered from another thread.
//
// The gate: on a first run (consent never answered) the consent window or the age window
// holds the game in the splash scene; the first answer counts, later taps are ignored.
// No ad is requested before that answer, and every request carries the consent-aware
// settings.

#include <memory>
#include <string>
#include <vector>

#include "platform/ads/AdService.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "services/AdsPort.h"
#include "services/AnalyticsPort.h"

namespace pinehunt {

class Device;
class GameObject;
class Text;
class Slider;
struct SceneInfo;

enum class AdPosition { Top, Bottom };
struct AdSize {
    int width = -1;  // -1: the full screen width
    int height = 0;
    bool adaptive = false;
    bool operator==(const AdSize&) const = default;
};

class AdsManager : public Component, public AdsPort, public AnalyticsPort {
  public:
    // --- Scene-set fields (declared order) -------------------------------------------
    bool showLogs = true;
    std::string AppId;
    std::string NativeID;
    std::string BannerID;
    std::string InterstitialID;
    std::string RewardedVideoID;
    AdPosition bannerPosition = AdPosition::Bottom;
    AdSize bannerAdSize{-1, 50, false};  // replaced by the adaptive size on every request
    bool useRewardedInter = true;
    std::string RewardedInterID;
    bool UseAppOpenAd = true;
    std::string AppOpenAdID;
    std::string moreGamesLink;
    std::string PrivacyPolicyLink;
    Ref<Text> AgeValue;
    Ref<Slider> AgeSlider;
    Ref<GameObject> adsConsentPopup;
    Ref<GameObject> AgeConsent;
    std::string nextSceneName = "LoadNextScene";
    float timeToLoadNextScene = 3;

    // --- Run time ------------------------------------------------------------------------
    std::shared_ptr<Ad> bannerView;
    std::shared_ptr<Ad> interstitialAd;
    std::shared_ptr<Ad> rewardedAd;
    std::shared_ptr<Ad> rewardedInterstitialAd;
    std::shared_ptr<Ad> appOpenad;
    bool IsBannerAdShowing = false;
    bool isAppOpenAdShowing = false;
    int adcounter = 0;
    bool showingAd = false;

    // The reward of the latest ShowRewardedAd (what the game asked for last). Each show
    // keeps its own copy, so a later show never changes an earlier one's reward.
    static std::string rewardType();
    static int rewardAmount();

    // The device's manager: the cached one, else the first found in the loaded scenes
    // (cached), else nullptr.
    static AdsManager* Instance();

    // Stored in the device key-value store: "PlayerAge" (default 16) and "isConsentYes"
    // (default -1 never answered, 0 declined, 1 accepted).
    static int PlayerAge();
    static void PlayerAge(int age);
    static int PlayerAcceptConcent();
    static void PlayerAcceptConcent(int value);

    // The sample units used when an id is missing (see UnitId).
    static constexpr const char* kSampleBanner = "sample-unit/banner";
    static constexpr const char* kSampleInterstitial = "sample-unit/interstitial";
    static constexpr const char* kSampleRewarded = "sample-unit/rewarded";
    static constexpr const char* kSampleRewardedInterstitial = "sample-unit/rewarded-interstitial";
    static constexpr const char* kSampleAppOpen = "sample-unit/app-open";

    // --- Engine hooks ----------------------------------------------------------------
    void Awake() override;
    void Start() override;  // the opening sequence
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    // --- Opening and gate (scene bindings) -------------------------------------------
    void AwakeAdsmanager();
    void InitAdsManager();
    void InitAdService();
    void SetConsent(int Value);
    void CheckAge();
    void OnAgeChange();
    void OnPrivacyPolicy();
    void LoadNextScene(float delay);
    // Whether the gate has been answered in this run (the first answer counts).
    bool gateAnswered() const { return gateAnswered_; }

    // --- Ads (AdsPort and scene bindings) ----------------------------------------------
    void ShowAds(bool showDelayPopup) override;
    bool ShowRewardedAd(const std::string& rewardType, int reward) override;
    bool IsRewardedAd(bool requestAd) override;
    void ShowRewardedInterstitialAd();
    void ShowBanner();
    void RequestBannerAd();
    void HideBanner();
    void HideBanner_Simple();
    void LoadOpenAppAd(bool showWhenLoad);
    void ShowOpenApp(float TimeDelay, bool LoadAd);
    void RequestAndLoadInterstitialAd();
    void RequestAndLoadRewardedAd();
    void RequestAndLoadRewardedInterstitialAd();
    // The delayed display's last step: show the loaded one, if any (nothing otherwise).
    bool ShowLoadedInterstitial();
    bool ShowLoadedAppOpen();

    // --- Analytics (AnalyticsPort) -----------------------------------------------------
    void LogEvent(const std::string& Information) override;

    // The unit id of a kind (the sample unit where the id is missing) or empty when the
    // kind is switched off.
    std::string UnitId(AdKind kind) const;
    // The consent-aware request: tells the partners the consent, extras "rdp" = "1".
    AdRequest ConsentAwareRequest();

  private:
    struct RewardedShow;  // one show's captured reward
    static void SetLatestReward(const std::string& type, int amount);
    void OnActiveSceneChanged(const SceneInfo& previous, const SceneInfo& next);
    void ApplyRequestConfiguration();
    void ShowRewardedKind(std::shared_ptr<Ad> ad, bool reloadOnReward);
    void RetireShown(const std::shared_ptr<Ad>& ad);
    // Posts work to the main loop that runs only if this manager still exists then. A
    // copy may be used on any thread (the service's handlers hold one).
    struct MainLoopPost {
        Device* device;
        Ref<AdsManager> manager;
        void operator()(std::function<void(AdsManager&)> work) const;
    };
    MainLoopPost OnMainLoop();
    void ShowFullScreen(std::shared_ptr<Ad> ad);
    Routine ShowOpenAppAfter(float delay, bool loadAd);
    AdService& service() const;

    bool started_ = false;
    bool gateAnswered_ = false;
    bool serviceStartRequested_ = false;
    bool openAppWaitsForGate_ = false;
    unsigned sceneListener_ = 0;
    // Shown full-screen ads, kept until their show ends, so a reload never destroys an ad
    // that is on screen.
    std::vector<std::shared_ptr<Ad>> shown_;
};

}  // namespace pinehunt
