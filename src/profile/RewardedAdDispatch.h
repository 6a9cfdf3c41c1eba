#pragma once
// The profile's side of the reward port: hands the ad hand-off's rewards and failed shows
// to Constants.RewardedAd and Constants.RewardedAdFailedShow. A component so that it lives
// with the ad manager's object; the splash scene's builder adds it and binds `rewardPort`.

#include "platform/engine/Component.h"
#include "services/RewardPort.h"

namespace pinehunt {

class RewardedAdDispatch : public Component, public RewardPort {
  public:
    void RewardedAd(const std::string& rewardType, int reward) override;
    void RewardedAdFailedShow(const std::string& rewardType, int reward,
                              bool userClosedAd) override;
};

}  // namespace pinehunt
