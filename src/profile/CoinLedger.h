#pragma once
// The device's coin ledger: the one writer of the stored balance ("Coins"). Every change of
// the balance (a kill, an assistance, a quest reward, a purchase, a revive, an ad reward,
// free coins, a profile value set outright) is one entry with its amount and its reason,
// and every listener of the device is told about it.
//
// Contract:
// - Change(amount, reason) adds `amount` with SaturatingAdd and stores the result, never
//   below 0 (the stored key's rule); the entry carries what was really applied, so the sum
//   of a device's entries always equals the change of its balance. An entry that changes
//   nothing (0, or a balance already at its limit) is not told.
// - Spend(price, reason) takes `price` only when the balance holds it; otherwise nothing
//   changes and it answers false.
// - Set(value) stores `value` (below 0 as 0) as a change with reason `Set`: the profile's
//   own setter, for the settings screen, a reset and tests.
// - A wipe of the device's store (Prefs::DeleteAll) takes the balance back to the key's
//   default; once the device's ledger has a listener it is told as an entry with reason
//   `Set`, with the store's device current, like any other.
// - Listeners are told in the order they subscribed, after the balance is stored, on the
//   main loop with the device current. A listener may subscribe or unsubscribe (itself or
//   others) while it is told, but must not change coins: that is a programming error and
//   stops the program. A listener's subscription ends when its owner object is destroyed.

#include <cstdint>
#include <string_view>

namespace pinehunt {

class Object;

enum class CoinReason {
    Kill,          // the kill value of a creature or a hunter
    Assistance,    // a share of a main monster's death
    Quest,         // a completed quest's reward
    Reward,        // coins given by the match ("coins have been rewarded")
    DoubleReward,  // the rewarded ad that doubles the match summary
    FreeCoins,     // the rewarded ad for free coins
    Revive,        // bought in the match
    Heal,          // bought in the match
    Ammunition,    // bought in the match
    Grenades,      // bought in the match
    Purchase,      // bought in the menu: a character, a weapon or a camouflage
    Shop,          // bought from the match's merchant: field items, weapons, ammunition
    Set,           // the stored value set outright
};

// The reason as the simulator prints it ("revive", "double-reward", ...).
std::string_view CoinReasonName(CoinReason reason);

struct CoinChange {
    int32_t amount = 0;   // what was applied to the balance
    int32_t balance = 0;  // the balance after it
    CoinReason reason = CoinReason::Set;
};

class CoinListener {
  public:
    virtual ~CoinListener() = default;
    virtual void OnCoinsChanged(const CoinChange& change) = 0;
};

namespace CoinLedger {

int32_t Balance();
// The applied change.
int32_t Change(int32_t amount, CoinReason reason);
bool Spend(int32_t price, CoinReason reason);
void Set(int32_t value);

// `listener` is told about every later entry on the current device while `owner` lives
// (or until Unsubscribe(owner)). Subscribing an owner again replaces its listener.
void Subscribe(CoinListener& listener, const Object& owner);
void Unsubscribe(const Object& owner);

}  // namespace CoinLedger

}  // namespace pinehunt
