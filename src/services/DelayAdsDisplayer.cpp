/*
 * Runs a visible count-down as a coroutine and then asks the ad manager for an ad. The latest
 * component to wake is the one that instance() returns.
 */
#include "services/DelayAdsDisplayer.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/engine/DeviceLocal.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/engine/ui/Text.h"
#include "services/AdsManager.h"

namespace pinehunt {

namespace {
const DeviceLocal<Ref<DelayAdsDisplayer>> g_delayAdsDisplayer;

std::string CountText(float value) {
    // A whole count goes through an integer, so 3 is written "3", while 2.5 keeps its fraction.
    if (value == std::trunc(value)) return fmt::format("{}", static_cast<long long>(value));
    return fmt::format("{}", value);
}
}  // namespace

DelayAdsDisplayer* DelayAdsDisplayer::instance() {
    return g_delayAdsDisplayer.get().get();
}

void DelayAdsDisplayer::Awake() {
    g_delayAdsDisplayer.get() = Ref<DelayAdsDisplayer>(this);
    DontDestroyOnLoad(gameObject());
}

void DelayAdsDisplayer::OnDestroy() {
    // Checked because a newer display may have taken the slot, which must then stay filled.
    if (instance() == this) g_delayAdsDisplayer.get() = Ref<DelayAdsDisplayer>();
}

void DelayAdsDisplayer::ShowDelayAd(AdType adType, float Delay, bool /*flag*/) {
    StartCoroutine(CountDown(adType, Delay));
}

Routine DelayAdsDisplayer::CountDown(AdType adType, float delay) {
    if (GameObject* window = popup.get()) window->SetActive(true);
    counter = delay;
    // Zero is shown for a full wait too: a delay of 3 shows 3, 2, 1, 0 and takes four waits, 2.5
    // shows 2.5, 1.5, 0.5 and takes three, and a negative delay takes none.
    while (counter >= 0) {
        if (Text* text = counterText.get()) text->text = CountText(counter);
        co_await WaitForSeconds{sec1};
        counter -= 1;
    }
    if (GameObject* window = popup.get()) window->SetActive(false);
    // Looked up after the count, so the manager that exists now is the one used.
    AdsManager* ads = AdsManager::Instance();
    if (ads == nullptr) {
        Log::Warning("DelayAdsDisplayer: no ad manager; the count-down shows no ad");
        co_return;
    }
    if (adType == AdType::openApp) {
        ads->ShowLoadedAppOpen();
    } else {
        ads->ShowLoadedInterstitial();
    }
}

}  // namespace pinehunt
