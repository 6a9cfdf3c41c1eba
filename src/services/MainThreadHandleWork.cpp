/*
 * Carries ad reports from another thread to the main loop. The public operations pack their
 * arguments into a closure and pass it to HandOff, which posts a task to the given device's queue;
 * that task finds the component and starts RunOnce on it. Reward reports end at the reward port,
 * reload requests at the ad manager.
 */
#include "services/MainThreadHandleWork.h"

#include "platform/engine/Device.h"
#include "platform/engine/DeviceLocal.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/WorkQueue.h"
#include "services/AdsManager.h"
#include "services/RewardPort.h"

namespace pinehunt {

namespace {
const DeviceLocal<Ref<MainThreadHandleWork>> g_mainThreadHandleWork;

// The reload is passed as a member function pointer so that the requests share one null check. The
// manager is looked up when the target runs, not when the request is posted.
void WithAdsManager(const char* what, void (AdsManager::*reload)()) {
    if (AdsManager* ads = AdsManager::Instance()) {
        (ads->*reload)();
    } else {
        Log::Warning("{}: no ad manager on this device", what);
    }
}
}  // namespace

MainThreadHandleWork* MainThreadHandleWork::instance() {
    return g_mainThreadHandleWork.get().get();
}

void MainThreadHandleWork::Awake() {
    g_mainThreadHandleWork.get() = Ref<MainThreadHandleWork>(this);
}

void MainThreadHandleWork::OnDestroy() {
    if (instance() == this) g_mainThreadHandleWork.get() = Ref<MainThreadHandleWork>();
}

void MainThreadHandleWork::HandOff(Device& device, const char* what, std::function<void()> target) {
    // The task owns the target, since the caller's arguments may be gone when it runs. Only the
    // pointer `what` is copied, so it must outlive the task, as the string literals passed here
    // do. The component is looked up inside the task because the posting thread has no current
    // device.
    device.workQueue().Post([what, target = std::move(target)] {
        MainThreadHandleWork* work = instance();
        // A component on an inactive object is treated like a missing one, and the target is
        // called inline so that the report is not lost.
        if (work == nullptr || !work->gameObject().activeInHierarchy()) {
            Log::Warning("{}: no main-thread hand-off component; run directly", what);
            target();
            return;
        }
        ++work->routinesStarted_;
        // RunOnce takes its target by value, so the coroutine keeps its own copy; a reference
        // would dangle once the posted task is destroyed.
        work->StartCoroutine(work->RunOnce(target));
    });
}

Routine MainThreadHandleWork::RunOnce(std::function<void()> target) {
    // Called before the wait, so the extra frame delays only the routine's end, not the delivery.
    target();
    co_await NextFrame{};
}

void MainThreadHandleWork::GiveReward(Device& device, std::string rewardType, int reward) {
    HandOff(device, "GiveReward", [rewardType = std::move(rewardType), reward] {
        // The port is asked at delivery, not when the report came in.
        rewardPort.Get().RewardedAd(rewardType, reward);
    });
}

void MainThreadHandleWork::RewardedShowFailed(Device& device, std::string rewardType, int reward,
                                              bool userClosedAd) {
    HandOff(device, "RewardedShowFailed",
            [rewardType = std::move(rewardType), reward, userClosedAd] {
                rewardPort.Get().RewardedAdFailedShow(rewardType, reward, userClosedAd);
            });
}

void MainThreadHandleWork::RequestInterstitialOnMain(Device& device) {
    HandOff(device, "RequestInterstitialOnMain", [] {
        WithAdsManager("RequestInterstitialOnMain", &AdsManager::RequestAndLoadInterstitialAd);
    });
}

void MainThreadHandleWork::RequestRewardedOnMain(Device& device) {
    HandOff(device, "RequestRewardedOnMain",
            [] { WithAdsManager("RequestRewardedOnMain", &AdsManager::RequestAndLoadRewardedAd); });
}

void MainThreadHandleWork::RequestAndLoadRewardedInterstitialAd(Device& device) {
    HandOff(device, "RequestAndLoadRewardedInterstitialAd", [] {
        WithAdsManager("RequestAndLoadRewardedInterstitialAd",
                       &AdsManager::RequestAndLoadRewardedInterstitialAd);
    });
}

}  // namespace pinehunt
