/*
 * Passes scene button events on to the ad manager and the rating prompt. Each of these services is
 * looked up at the moment of the call; when one is missing, a warning is logged and its step is
 * skipped.
 */
#include "services/SampleScript.h"

#include "platform/engine/Clock.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "services/AdsManager.h"
#include "services/RateUS_Popup.h"

namespace pinehunt {

namespace {
// Logs the calling hook's name, so callers need only test the pointer.
AdsManager* Ads(const char* hook) {
    AdsManager* ads = AdsManager::Instance();
    if (ads == nullptr) Log::Warning("SampleScript.{}: no ad manager", hook);
    return ads;
}
}  // namespace

void SampleScript::Start() {
    Log::Info("SampleScript: {:.2f} s since start-up", Time::realtimeSinceStartup());
}

void SampleScript::OnInterstitial() {
    if (AdsManager* ads = Ads("OnInterstitial")) ads->ShowAds(false);
}

void SampleScript::OnRewarded() {
    if (AdsManager* ads = Ads("OnRewarded")) ads->ShowRewardedAd("", 0);
}

void SampleScript::OnSceneSwitch(const std::string& SceneName) {
    Log::Info("SampleScript: switching to {} at {:.2f} s", SceneName, Time::realtimeSinceStartup());
    // The ad is requested before the load, but nothing here waits for it to close, and the scene
    // loads even with no ad manager.
    if (AdsManager* ads = Ads("OnSceneSwitch")) ads->ShowAds(false);
    Scenes::LoadScene(SceneName);
}

void SampleScript::OnNAtivveAd(GameObject& native) {
    nativeAd = native;
    native.SetActive(false);
    // The name must match the one given to Invoke. With calls at 0 s and 3 s the object returns at
    // 8 s; without the cancel the first wait would show it at 5 s.
    CancelInvoke("DelayEnableNative");
    Invoke("DelayEnableNative", kNativeHiddenSeconds, [this] { DelayEnableNative(); });
}

void SampleScript::DelayEnableNative() {
    if (GameObject* native = nativeAd.get()) native->SetActive(true);
}

void SampleScript::OnRateUs() {
    if (RateUS_Popup* prompt = RateUS_Popup::instance()) {
        prompt->CheckRateUS();
    } else {
        Log::Warning("SampleScript.OnRateUs: no rating prompt");
    }
}

}  // namespace pinehunt
