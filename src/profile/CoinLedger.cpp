/*
 * Changes to the balance pass through Store, which writes the key, reads it back and hands the
 * real difference to Tell. Tell calls the device's listeners with the telling flag raised, and
 * while it is up a further change or a wipe is fatal, so entries cannot nest or arrive out of
 * order. A wipe bypasses Store, so WipeWatch compares the balance before and after it and calls
 * Tell itself. Subscriptions and the flag are kept per device, so the right device must be
 * current.
 */
#include "profile/CoinLedger.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/engine/Device.h"
#include "platform/engine/DeviceLocal.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SaturatingMath.h"
#include "profile/StoredKeys.h"

namespace pinehunt {

namespace {

struct Subscription {
    Ref<Object> owner;
    const Object* ownerAddress = nullptr;  // to match Unsubscribe, also after destruction
    CoinListener* listener = nullptr;
};

class WipeWatch;

struct LedgerState {
    std::vector<Subscription> subscriptions;
    bool telling = false;
    // Watches the device's store for a wipe once somebody listens.
    std::shared_ptr<WipeWatch> wipeWatch;
};

const DeviceLocal<LedgerState> g_ledger;

void Tell(const CoinChange& change);

// A wipe of the device's store takes the balance back to the key's default: an entry with
// reason Set, like any value set outright, so the listeners' views stay true.
class WipeWatch final : public PrefsWipeObserver {
  public:
    explicit WipeWatch(Device& device) : device_(device) {}
    void BeforeDeleteAll(Prefs&) override {
        // The ledger state and the coin key are looked up through the current device, which need
        // not be the wiped one when this is called.
        DeviceScope scope(device_);
        if (g_ledger.get().telling) {
            Fatal("the device's store was wiped while the coin ledger was telling its listeners");
        }
        before_ = ProfileKeys::Coins.Read();
    }
    void AfterDeleteAll(Prefs&) override {
        DeviceScope scope(device_);
        const int32_t after = ProfileKeys::Coins.Read();
        // The subtraction is done in 64 bits so that it cannot overflow on the way.
        const int32_t applied = static_cast<int32_t>(static_cast<int64_t>(after) - before_);
        if (applied != 0) Tell(CoinChange{applied, after, CoinReason::Set});
    }

  private:
    Device& device_;
    int32_t before_ = 0;
};

void Tell(const CoinChange& change) {
    LedgerState& state = g_ledger.get();
    // Subscriptions of destroyed owners are dropped here, when the next entry is told, since
    // destruction itself does not remove them.
    std::erase_if(state.subscriptions,
                  [](const Subscription& s) { return s.owner.get() == nullptr; });
    // A copy: a listener may subscribe or unsubscribe while it is told.
    const std::vector<Subscription> listeners = state.subscriptions;
    state.telling = true;
    for (const Subscription& s : listeners) {
        // An owner unsubscribed or destroyed by an earlier listener is not told.
        const bool still = std::any_of(
            state.subscriptions.begin(), state.subscriptions.end(), [&](const Subscription& t) {
                // Both fields must match: an owner that an earlier listener resubscribed with
                // another listener is not told through the old one, and the new one hears only
                // later entries.
                return t.ownerAddress == s.ownerAddress && t.listener == s.listener;
            });
        if (still && s.owner.get() != nullptr) s.listener->OnCoinsChanged(change);
    }
    state.telling = false;
}

// The balance is read back because the key may store something other than the target. With 30
// coins, a change of -50 gives the target -20, the key holds 0, and the entry and the return value
// are -30.
int32_t Store(int32_t target, CoinReason reason) {
    if (g_ledger.get().telling) {
        Fatal("coins changed while the coin ledger was telling its listeners");
    }
    const int32_t before = ProfileKeys::Coins.Read();
    ProfileKeys::Coins.Write(target);
    const int32_t after = ProfileKeys::Coins.Read();
    const int32_t applied = static_cast<int32_t>(static_cast<int64_t>(after) - before);
    if (applied != 0) Tell(CoinChange{applied, after, reason});
    return applied;
}

}  // namespace

std::string_view CoinReasonName(CoinReason reason) {
    switch (reason) {
        case CoinReason::Kill:
            return "kill";
        case CoinReason::Assistance:
            return "assistance";
        case CoinReason::Quest:
            return "quest";
        case CoinReason::Reward:
            return "reward";
        case CoinReason::DoubleReward:
            return "double-reward";
        case CoinReason::FreeCoins:
            return "free-coins";
        case CoinReason::Revive:
            return "revive";
        case CoinReason::Heal:
            return "heal";
        case CoinReason::Ammunition:
            return "ammunition";
        case CoinReason::Grenades:
            return "grenades";
        case CoinReason::Purchase:
            return "purchase";
        case CoinReason::Shop:
            return "shop";
        case CoinReason::Set:
            return "set";
    }
    return "unknown";
}

int32_t CoinLedger::Balance() {
    return ProfileKeys::Coins.Read();
}

int32_t CoinLedger::Change(int32_t amount, CoinReason reason) {
    return Store(SaturatingAdd(Balance(), amount), reason);
}

bool CoinLedger::Spend(int32_t price, CoinReason reason) {
    // A negative price would pass the balance test and add coins.
    if (price < 0) {
        Log::Error("a price of {} coins ({}) is refused", price, CoinReasonName(reason));
        return false;
    }
    if (Balance() < price) return false;
    // Here 0 <= price <= balance, so the subtraction cannot overflow or go below 0. A price of 0
    // succeeds without an entry, because nothing was applied.
    Store(Balance() - price, reason);
    return true;
}

void CoinLedger::Set(int32_t value) {
    Store(value, CoinReason::Set);
}

void CoinLedger::Subscribe(CoinListener& listener, const Object& owner) {
    // An owner has one subscription at most; subscribing again also moves it to the end of the
    // telling order.
    Unsubscribe(owner);
    LedgerState& state = g_ledger.get();
    // One watch per device is enough, so it is registered at the first subscription and kept when
    // the listeners leave.
    if (!state.wipeWatch) {
        Device& device = Device::current();
        state.wipeWatch = std::make_shared<WipeWatch>(device);
        device.prefs().AddWipeObserver(state.wipeWatch);
    }
    state.subscriptions.push_back(
        Subscription{Ref<Object>(const_cast<Object*>(&owner)), &owner, &listener});
}

void CoinLedger::Unsubscribe(const Object& owner) {
    // Comparing addresses works even when the owner's Ref already reads as null.
    std::erase_if(g_ledger.get().subscriptions,
                  [&](const Subscription& s) { return s.ownerAddress == &owner; });
}

}  // namespace pinehunt
