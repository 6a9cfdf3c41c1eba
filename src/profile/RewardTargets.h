#pragma once
// Where the rewarded-ad dispatch (Constants::RewardedAd) delivers the rewards that belong
// to other components: the match manager, the local networked player, the match HUD, the
// main menu, its coin display and the weapon-test offer. Each of those binds its slot when
// it is enabled and unbinds it when disabled; a slot whose owner is gone reads as absent,
// and the dispatch then skips that part of the reward.
//
// One set per device. Bind and Unbind may be called from any hook, also while a reward
// is being dispatched (the call in progress finishes with the function it started).

#include <functional>
#include <utility>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace pinehunt {

template <typename... Args>
class RewardTarget {
  public:
    void Bind(Component& owner, std::function<void(Args...)> fn) {
        owner_ = Ref<Component>(owner);
        fn_ = std::move(fn);
    }
    // Clears the slot only when `owner` bound it, so a later binder is not undone.
    void Unbind(const Component& owner) {
        if (owner_.get() == &owner) {
            owner_.reset();
            fn_ = nullptr;
        }
    }
    bool present() const { return owner_.get() != nullptr && fn_ != nullptr; }

    // Calls the bound function; false when the slot is absent.
    bool operator()(Args... args) const {
        if (!present()) return false;
        const auto fn = fn_;  // the call may rebind the slot
        fn(args...);
        return true;
    }

  private:
    Ref<Component> owner_;
    std::function<void(Args...)> fn_;
};

struct RewardTargets {
    // Match manager: revive the local player after a "continue" ad.
    RewardTarget<> ReviveMe;
    // Match manager: refill the bullets of the weapon in hand (false) or add grenades (true).
    RewardTarget<bool> RewardedAmo;
    // Local networked player: heal by the amount.
    RewardTarget<int> HealPlayer;
    // Match HUD: hide the health offers rewardedButtonHeal and coinButtonHeal.
    RewardTarget<> HideHealOffers;
    // Main menu: the free-coins grant, which shows its own popup.
    RewardTarget<> OnFreeCoins;
    // Main menu: show its testWeaponUnlocked object.
    RewardTarget<> ShowTestWeaponUnlocked;
    // Menu coin display: show the balance again.
    RewardTarget<> RefreshCoins;
    // Weapon-test offer: set UseTestingWeapon.
    RewardTarget<> UseTestingWeapon;

    // The current device's set.
    static RewardTargets& Current();
};

}  // namespace pinehunt
