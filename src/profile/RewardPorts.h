#pragma once
// Where the rewarded-ad dispatch (Constants::RewardedAd) delivers the rewards that belong
// to other components: the match manager, the local networked player, the match HUD, the
// main menu and the weapon-test offer (coin displays listen to the coin ledger instead).
// Each of those binds its port for itself while it is enabled and unbinds it when disabled
// (the port refuses another component's unbind, and a destroyed binder reads as unbound).
// With a port unbound the dispatch skips that part of the reward; the absence is logged
// once per device.
//
// Calls run on the main loop with the device current, from the reward dispatch only. A
// provider may unbind or rebind any port during its call.

#include "platform/engine/Port.h"

namespace pinehunt {

// The match manager.
class MatchRewardsPort {
  public:
    virtual ~MatchRewardsPort() = default;
    // Revive the local player after a "continue" ad.
    virtual void ReviveMe() = 0;
    // Refill the bullets of the weapon in hand (false) or add grenades (true).
    virtual void RewardedAmo(bool isGernade) = 0;
};

class NullMatchRewardsPort final : public MatchRewardsPort {
  public:
    void ReviveMe() override {}
    void RewardedAmo(bool) override {}
};

inline const Port<MatchRewardsPort, NullMatchRewardsPort> matchRewardsPort{
    "match manager for rewards"};

// The local networked player.
class HealRewardPort {
  public:
    virtual ~HealRewardPort() = default;
    // Heal by the amount.
    virtual void HealPlayer(int amount) = 0;
};

class NullHealRewardPort final : public HealRewardPort {
  public:
    void HealPlayer(int) override {}
};

inline const Port<HealRewardPort, NullHealRewardPort> healRewardPort{"local player to heal"};

// The match HUD.
class HudRewardsPort {
  public:
    virtual ~HudRewardsPort() = default;
    // Hide the health offers rewardedButtonHeal and coinButtonHeal.
    virtual void HideHealOffers() = 0;
};

class NullHudRewardsPort final : public HudRewardsPort {
  public:
    void HideHealOffers() override {}
};

inline const Port<HudRewardsPort, NullHudRewardsPort> hudRewardsPort{"match HUD for rewards"};

// The main menu.
class MenuRewardsPort {
  public:
    virtual ~MenuRewardsPort() = default;
    // The free-coins grant, which shows its own popup.
    virtual void OnFreeCoins() = 0;
    // Show its testWeaponUnlocked object.
    virtual void ShowTestWeaponUnlocked() = 0;
};

class NullMenuRewardsPort final : public MenuRewardsPort {
  public:
    void OnFreeCoins() override {}
    void ShowTestWeaponUnlocked() override {}
};

inline const Port<MenuRewardsPort, NullMenuRewardsPort> menuRewardsPort{"main menu for rewards"};

// The weapon-test offer.
class WeaponTestRewardPort {
  public:
    virtual ~WeaponTestRewardPort() = default;
    // Set UseTestingWeapon.
    virtual void UseTestingWeapon() = 0;
};

class NullWeaponTestRewardPort final : public WeaponTestRewardPort {
  public:
    void UseTestingWeapon() override {}
};

inline const Port<WeaponTestRewardPort, NullWeaponTestRewardPort> weaponTestRewardPort{
    "weapon-test offer for rewards"};

}  // namespace pinehunt
