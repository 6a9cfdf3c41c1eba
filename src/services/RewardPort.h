#pragma once
// Where the ad hand-off delivers rewards and failed rewarded shows: the profile's reward
// dispatch (Constants.RewardedAd and Constants.RewardedAdFailedShow), which sits in a layer
// above the services. The splash scene's builder binds it (binder: the ad manager).
//
// Calls run on the main loop with the device current, once per report, never inside an
// ad call; the dispatch may show popups and change the match.

#include <string>

#include "platform/engine/Port.h"

namespace pinehunt {

class RewardPort {
  public:
    virtual ~RewardPort() = default;
    virtual void RewardedAd(const std::string& rewardType, int reward) = 0;
    virtual void RewardedAdFailedShow(const std::string& rewardType, int reward,
                                      bool userClosedAd) = 0;
};

class NullRewardPort final : public RewardPort {
  public:
    void RewardedAd(const std::string&, int) override {}
    void RewardedAdFailedShow(const std::string&, int, bool) override {}
};

inline const Port<RewardPort, NullRewardPort> rewardPort{"reward dispatch"};

}  // namespace pinehunt
