// The rewarded-ad dispatch of Constants: what each reward type grants and tells.

#include <string>

#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"
#include "profile/CoinLedger.h"
#include "profile/Constants.h"
#include "profile/RewardPorts.h"
#include "services/GenericPopup.h"

namespace pinehunt {

namespace {

constexpr const char* kWindow = "popup";
constexpr const char* kSmallWindow = "smallPopup";
constexpr const char* kCongratulations = "CONGRATULATIONS";

// Without a popup service only the message is lost: the heading is logged and the call returns, so
// a reward granted beforehand still stands.
void Show(const char* window, const std::string& heading, const std::string& text, bool autoClose) {
    GenericPopup* popups = GenericPopup::instance();
    if (popups == nullptr) {
        Log::Warning("no popup service to show \"{}\" in {}", heading, window);
        return;
    }
    popups->ShowPopup(window, heading, text, autoClose);
}

}  // namespace

// Exactly one branch runs. In branches that both grant and show a popup, the grant comes first, so
// a missing popup cannot stop it. "free_coins" and "FreeCoins" are separate rewards: the first is
// left to the main menu, the second pays a fixed sum through the ledger.
void Constants::RewardedAd(const std::string& _rewardType, int _reward) {
    if (_rewardType == "continue") {
        matchRewardsPort.Get().ReviveMe();
        hudRewardsPort.Get().HideHealOffers();
    } else if (_rewardType == "EventReward") {
        run().onRewardComplete.Invoke();
        Show(kWindow, kCongratulations, "Reward Given Successfully.", false);
    } else if (_rewardType == "free_coins") {
        menuRewardsPort.Get().OnFreeCoins();
    } else if (_rewardType == "FreeCoins") {
        CoinLedger::Change(kInMatchFreeCoins, CoinReason::FreeCoins);
        Show(kWindow, kCongratulations,
             std::to_string(kInMatchFreeCoins) + " Extra Coins Given Successfully.", false);
    } else if (_rewardType == "doubleReward") {
        // The one branch that uses `_reward`. With 500, the ledger is asked for a change of 500
        // and the popup reads "500 Extra Coins Given Successfully."
        CoinLedger::Change(_reward, CoinReason::DoubleReward);
        Show(kWindow, kCongratulations,
             std::to_string(_reward) + " Extra Coins Given Successfully.", false);
    } else if (_rewardType == "rewardedAmo") {
        matchRewardsPort.Get().RewardedAmo(false);
        Show(kSmallWindow, kCongratulations, "Bullets Are Rewarded", true);
    } else if (_rewardType == "rewardedGernade") {
        matchRewardsPort.Get().RewardedAmo(true);
        Show(kSmallWindow, kCongratulations, "Grenades Are Rewarded", true);
    } else if (_rewardType == "rewardedHealth") {
        // The amount is fixed here whatever `_reward` holds. The offers are hidden through a
        // second port, so an unbound HUD does not prevent the heal.
        healRewardPort.Get().HealPlayer(300);
        hudRewardsPort.Get().HideHealOffers();
        Show(kSmallWindow, kCongratulations, "Health Refill completely", true);
    } else if (_rewardType == "TestWeapon") {
        weaponTestRewardPort.Get().UseTestingWeapon();
        menuRewardsPort.Get().ShowTestWeaponUnlocked();
    }
}

void Constants::RewardedAdFailedShow(const std::string& _rewardType, int /*_reward*/,
                                     bool UserClosedAd) {
    if (_rewardType == "cash") {
        Show(kWindow, "Oops",
             UserClosedAd ? "Watch complete Ad To Get Reward" : "Ads Not Avaiable Try Agiain Later",
             false);
    }
    // Kept outside the branch: a failed "continue" ad shows no popup but still needs normal time.
    Time::setTimeScale(1);
}

}  // namespace pinehunt
