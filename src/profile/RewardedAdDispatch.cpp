/*
 * Passes rewards and failed shows unchanged to the static functions of Constants, so a caller
 * holding only a RewardPort needs no knowledge of them.
 */
#include "profile/RewardedAdDispatch.h"

#include "profile/Constants.h"

namespace pinehunt {

void RewardedAdDispatch::RewardedAd(const std::string& rewardType, int reward) {
    Constants::RewardedAd(rewardType, reward);
}

void RewardedAdDispatch::RewardedAdFailedShow(const std::string& rewardType, int reward,
                                              bool userClosedAd) {
    Constants::RewardedAdFailedShow(rewardType, reward, userClosedAd);
}

}  // namespace pinehunt
