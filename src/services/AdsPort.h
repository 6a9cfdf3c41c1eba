#pragma once
// What the game asks of the ad manager, which lives in the splash scene and may be missing
// (a test, a scene opened on its own). Every Part that shows an ad reaches it through
// `adsPort`; the ad manager binds it when it starts and unbinds it when it is destroyed.
//
// Calls run on the main loop with the device current. A call may lead, on a later frame,
// to a reward through the profile's reward dispatch (never inside the call itself), so a
// caller may hold its own state across the call.

#include <string>

#include "platform/engine/Port.h"

namespace pinehunt {

class AdsPort {
  public:
    virtual ~AdsPort() = default;

    // ShowAds(showDelayPopup): the interstitial, when one is ready (the argument is unused).
    virtual void ShowAds(bool showDelayPopup) = 0;
    // ShowRewardedAd(rewardType, reward): false when no rewarded ad is ready. The reward is
    // captured for this show; it reaches the reward dispatch once, on the main loop.
    virtual bool ShowRewardedAd(const std::string& rewardType, int reward) = 0;
    // IsRewardedAd(requestAd): a rewarded ad can be shown now; with `requestAd`, a missing
    // one is requested.
    virtual bool IsRewardedAd(bool requestAd) = 0;
};

// No ad manager: nothing is shown and no rewarded ad is ever ready.
class NullAdsPort final : public AdsPort {
  public:
    void ShowAds(bool) override {}
    bool ShowRewardedAd(const std::string&, int) override { return false; }
    bool IsRewardedAd(bool) override { return false; }
};

inline const Port<AdsPort, NullAdsPort> adsPort{"ad manager"};

}  // namespace pinehunt
