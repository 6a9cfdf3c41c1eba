// The ad manager's opening sequence, consent and age gate, pause handling and analytics.

#include "services/AdsManager.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/analytics/AnalyticsService.h"
#include "platform/engine/Application.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Device.h"
#include "platform/engine/DeviceLocal.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/WorkQueue.h"
#include "platform/engine/World.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"

namespace pinehunt {

namespace {

// The last reward noted on a device. It lives outside the manager, so the static accessors work
// without an instance.
struct LatestReward {
    std::string type;
    int amount = 0;
};

const DeviceLocal<Ref<AdsManager>> g_adsManager;
const DeviceLocal<LatestReward> g_latestReward;

constexpr const char* kPlayerAgeKey = "PlayerAge";
constexpr int kDefaultPlayerAge = 16;
constexpr const char* kConsentKey = "isConsentYes";
// What a missing key reads as: the player has not answered yet. Stored answers are 0 or 1.
constexpr int kConsentUnanswered = -1;
constexpr int kConsentAge = 16;     // from this age the player answers the consent window
constexpr int kChildAgeBelow = 13;  // requests are child-directed below this age
constexpr float kAdultCaptionFrom = 19;
constexpr float kAfterGateAnswer = 1;  // seconds from a gate answer to the next scene

void SetActive(const Ref<GameObject>& object, bool active) {
    if (GameObject* o = object.get()) o->SetActive(active);
}

// A whole value prints without decimals ("15"), any other as the shortest text ("15.5").
std::string AgeText(float value) {
    if (value == std::trunc(value)) return fmt::format("{}", static_cast<long long>(value));
    return fmt::format("{}", value);
}

}  // namespace

std::string AdsManager::rewardType() {
    return g_latestReward->type;
}
int AdsManager::rewardAmount() {
    return g_latestReward->amount;
}
void AdsManager::SetLatestReward(const std::string& type, int amount) {
    g_latestReward.get() = LatestReward{type, amount};
}

// Falls back to a search when no manager has registered itself, for instance before its Awake. A
// hit is cached; a miss returns null and the next call searches again.
AdsManager* AdsManager::Instance() {
    if (AdsManager* cached = g_adsManager.get().get()) return cached;
    AdsManager* found = CurrentWorld().FindObjectOfType<AdsManager>(true);
    if (found != nullptr) g_adsManager.get() = Ref<AdsManager>(found);
    return found;
}

int AdsManager::PlayerAge() {
    return PlayerPrefs().GetInt(kPlayerAgeKey, kDefaultPlayerAge);
}
void AdsManager::PlayerAge(int age) {
    PlayerPrefs().SetInt(kPlayerAgeKey, age);
}
int AdsManager::PlayerAcceptConcent() {
    return PlayerPrefs().GetInt(kConsentKey, kConsentUnanswered);
}
void AdsManager::PlayerAcceptConcent(int value) {
    PlayerPrefs().SetInt(kConsentKey, value);
}

AdService& AdsManager::service() const {
    return AdService::Of(Device::current());
}

// May be called from a service's thread, so it uses the device remembered by OnMainLoop and does
// not ask for the current one. The manager is looked up when the work runs, and work for a manager
// destroyed in the meantime is dropped.
void AdsManager::MainLoopPost::operator()(std::function<void(AdsManager&)> work) const {
    device->workQueue().Post([manager = manager, work = std::move(work)] {
        if (AdsManager* m = manager.get()) work(*m);
    });
}

// Call this on the main loop, before handing the result to a callback: the current device is read
// here.
AdsManager::MainLoopPost AdsManager::OnMainLoop() {
    return MainLoopPost{&Device::current(), Ref<AdsManager>(this)};
}

// --- Engine hooks ------------------------------------------------------------------------

void AdsManager::Awake() {
    if (g_adsManager.get().get() == nullptr) g_adsManager.get() = Ref<AdsManager>(this);
}

void AdsManager::Start() {
    started_ = true;
    // 1. The debug log can only be silenced here: a device's log is kept either way.
    if (!showLogs) Device::current().log().echoLevel = LogLevel::Off;
    DontDestroyOnLoad(gameObject());
    Time::setTimeScale(1);
    service().SetAppPauseWhileShowing(true);
    App().sleepTimeout = -1;
    sceneListener_ = Device::current().scenes().activeSceneChanged.AddListener(
        [this](const SceneInfo& previous, const SceneInfo& next) {
            OnActiveSceneChanged(previous, next);
        });
    // 2.
    if (PrivacyPolicyLink.empty()) Log::Error("AdsManager: PrivacyPolicyLink is empty");
    // 3. On a first run no ad is requested before the consent answer.
    if (PlayerAcceptConcent() == kConsentUnanswered) {
        // InitAdService reads this flag once the gate is answered and makes the postponed request.
        openAppWaitsForGate_ = true;
    } else {
        // Comes before the load so that the first request already carries the age tag.
        ApplyRequestConfiguration();
        LoadOpenAppAd(true);
    }
    // 4.
    InitAdsManager();
}

void AdsManager::OnDestroy() {
    // The ports go first, so that nobody reaches the manager through them while its ads are being
    // destroyed.
    adsPort.Unbind(*this);
    analyticsPort.Unbind(*this);
    if (sceneListener_ != 0)
        Device::current().scenes().activeSceneChanged.RemoveListener(sceneListener_);
    for (std::shared_ptr<Ad>* ad :
         {&bannerView, &interstitialAd, &rewardedAd, &rewardedInterstitialAd, &appOpenad}) {
        // Destroyed explicitly because the pointer is shared: a reset alone would leave the ad
        // alive while another holder keeps it.
        if (*ad) (*ad)->Destroy();
        ad->reset();
    }
    for (auto& ad : shown_)
        ad->Destroy();
    shown_.clear();
    if (g_adsManager.get().get() == this) g_adsManager.get() = Ref<AdsManager>();
}

// Counts returns to the app outside the scene with build index 0; `adcounter` runs 0, 1, 2 and
// back to 0. A return while `showingAd` is set is not counted, but it clears the flag, so the next
// one is.
void AdsManager::OnApplicationPause(bool paused) {
    if (paused || Device::current().scenes().activeScene().buildIndex == 0) return;
    if (!showingAd) {
        ++adcounter;
        if (adcounter > 2) adcounter = 0;
    }
    showingAd = false;  // no ad is shown on resume
}

void AdsManager::OnActiveSceneChanged(const SceneInfo& /*previous*/, const SceneInfo& next) {
    if (!IsBannerAdShowing && next.buildIndex != 0) ShowBanner();
}

// --- Opening and gate --------------------------------------------------------------------

void AdsManager::AwakeAdsmanager() {
    InitAdsManager();
}

// While the consent question is open this only shows a window and returns; CheckAge or SetConsent
// later starts the service and the scene change. Otherwise both happen here. A repeated call does
// not start the service twice or add a second load while one is pending.
void AdsManager::InitAdsManager() {
    if (PlayerAcceptConcent() == kConsentUnanswered && !gateAnswered_) {
        // The age window comes first when the scene has one; it leads to the consent
        // window from the consent age on.
        if (AgeConsent) {
            SetActive(AgeConsent, true);
        } else {
            SetActive(adsConsentPopup, true);
        }
        return;
    }
    InitAdService();
    LoadNextScene(timeToLoadNextScene);
}

void AdsManager::CheckAge() {
    if (gateAnswered_) {
        Log::Info("AdsManager: the gate was already answered; this answer is ignored");
        return;
    }
    // Without a slider the stored age is used, and its default of 16 leads to the consent window.
    // The fraction counts: 15.5 is below 16 and is stored as declined without a question, while 16
    // opens the window and leaves the gate unanswered.
    const float age = AgeSlider ? AgeSlider->value() : static_cast<float>(PlayerAge());
    if (age >= kConsentAge) {
        SetActive(AgeConsent, false);
        SetActive(adsConsentPopup, true);
        return;
    }
    gateAnswered_ = true;
    SetActive(AgeConsent, false);
    // Must be stored before InitAdService, whose request configuration would otherwise still find
    // no answer and leave the child tag unspecified.
    PlayerAcceptConcent(0);
    InitAdService();
    LoadNextScene(kAfterGateAnswer);
}

void AdsManager::SetConsent(int Value) {
    if (gateAnswered_) {
        Log::Info("AdsManager: the gate was already answered; this answer is ignored");
        return;
    }
    if (Value != 0 && Value != 1) {
        Log::Warning("AdsManager: consent answer {} is neither 0 nor 1; stored as declined", Value);
        Value = 0;
    }
    // From here on both gate methods ignore further answers, so a second tap cannot change the
    // stored one.
    gateAnswered_ = true;
    SetActive(adsConsentPopup, false);
    SetActive(AgeConsent, false);
    // Stored before InitAdService for the same reason as in CheckAge.
    PlayerAcceptConcent(Value);
    LoadNextScene(kAfterGateAnswer);
    InitAdService();
}

void AdsManager::OnAgeChange() {
    if (!AgeSlider) return;
    const float value = AgeSlider->value();
    // Whole years are stored while the caption keeps the fraction: 15.5 is stored as 15 and shown
    // as "15.5". The caption still gives 18 as a number and changes to "18+" from 19.
    PlayerAge(static_cast<int>(std::trunc(value)));
    if (Text* caption = AgeValue.get()) {
        caption->text = value >= kAdultCaptionFrom ? "I am 18+ Years Old"
                                                   : "I am " + AgeText(value) + " Years Old";
    }
}

void AdsManager::OnPrivacyPolicy() {
    if (PrivacyPolicyLink.empty()) {
        Log::Error("AdsManager: PrivacyPolicyLink is empty");
        return;
    }
    App().OpenURL(PrivacyPolicyLink);
}

void AdsManager::LoadNextScene(float delay) {
    // The name is the key that links this check to the Invoke below, so both strings must stay
    // equal. While a load is pending, a later request is dropped even if its delay is shorter.
    if (IsInvoking("DeleyedForNextScane")) return;  // one load per opening
    Invoke("DeleyedForNextScane", delay, [this] { Scenes::LoadScene(nextSceneName); });
}

// Age decides the tag once any answer is stored: 12 gives child-directed, 13 does not. Whether the
// answer was 0 or 1 makes no difference here, and without an answer the age is not looked at.
void AdsManager::ApplyRequestConfiguration() {
    RequestConfiguration configuration;
    if (PlayerAcceptConcent() == kConsentUnanswered) {
        configuration.tagForChildDirectedTreatment = ChildDirectedTag::Unspecified;
    } else if (PlayerAge() < kChildAgeBelow) {
        configuration.tagForChildDirectedTreatment = ChildDirectedTag::ChildDirected;
    } else {
        configuration.tagForChildDirectedTreatment = ChildDirectedTag::NotChildDirected;
    }
    service().SetRequestConfiguration(configuration);
}

void AdsManager::InitAdService() {
    // Start and the gate methods can all lead here, but the service is started once per manager.
    if (serviceStartRequested_) return;
    serviceStartRequested_ = true;
    LogEvent("Splash_Scene");
    // On a first run Start has skipped this, so it must happen here, ahead of the postponed
    // open-app request and the loads below.
    ApplyRequestConfiguration();
    if (openAppWaitsForGate_) {
        openAppWaitsForGate_ = false;
        LoadOpenAppAd(true);
    }
    AdService& ads = service();
    // The callback carries this object and not `this`, so if the manager is destroyed before the
    // service answers, the loads are simply dropped.
    const MainLoopPost post = OnMainLoop();
    ads.Initialize([post] {
        // On the service's thread: the loads run on the main loop.
        post([](AdsManager& m) {
            m.RequestAndLoadRewardedAd();
            m.RequestAndLoadRewardedInterstitialAd();
            m.ShowBanner();
            m.RequestAndLoadInterstitialAd();
        });
    });
}

// --- Analytics ---------------------------------------------------------------------------

void AdsManager::LogEvent(const std::string& Information) {
    // Does not need the ad service: InitAdService logs its own event before calling Initialize.
    AnalyticsService::Of(Device::current()).LogEvent(Information);
    Log::Info("----------------------------Log:" + Information);
}

}  // namespace pinehunt
