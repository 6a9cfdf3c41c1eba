#pragma once
// The main-loop hand-off of the advertising service's reports. The service reports
// rewards, closes and failures on its own thread, where game state must not be touched;
// each operation here turns one report into a short routine of the device's
// MainThreadHandleWork component that runs on the main loop on a following frame: it calls
// its target once, then waits one frame and ends.
//
// Each report carries its own values into its routine, so two reports that arrive before
// either routine runs are both delivered, each once, with its own reward type and amount,
// in the order they arrived.
//
// Threads: the static operations may be called from any thread; they only copy their
// arguments and post to `device`'s work queue (the reporting thread has no current
// device, so the caller names it). Everything else runs on the main loop. When the device
// has no MainThreadHandleWork when a routine is due, the target still runs once (logged).

#include <functional>
#include <string>

#include "platform/engine/Component.h"

namespace pinehunt {

class Device;

class MainThreadHandleWork : public Component {
  public:
    // The device's hand-off component, or nullptr. Main loop.
    static MainThreadHandleWork* instance();

    void Awake() override;
    void OnDestroy() override;

    // Reward earned on a rewarded ad or rewarded interstitial: the reward dispatch
    // RewardedAd(rewardType, reward).
    static void GiveReward(Device& device, std::string rewardType, int reward);
    // A rewarded show failed: the dispatch's RewardedAdFailedShow.
    static void RewardedShowFailed(Device& device, std::string rewardType, int reward,
                                   bool userClosedAd);
    // Reloads through the ad manager.
    static void RequestInterstitialOnMain(Device& device);
    static void RequestRewardedOnMain(Device& device);
    static void RequestAndLoadRewardedInterstitialAd(Device& device);

    // Routines started by this component (tests).
    int routinesStarted() const { return routinesStarted_; }

  private:
    static void HandOff(Device& device, const char* what, std::function<void()> target);
    Routine RunOnce(std::function<void()> target);

    int routinesStarted_ = 0;
};

}  // namespace pinehunt
