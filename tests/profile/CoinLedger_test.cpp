// The coin ledger: the one writer of the balance, saturating, telling its listeners every
// entry with its reason, and refusing a purchase the balance cannot pay.

#include "profile/CoinLedger.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "profile/Constants.h"
#include "support/TestDevice.h"

namespace pinehunt {
namespace {

using testing::TestDevice;

// Records the entries it is told of. Being a component as well as a listener, it can be passed to
// Subscribe twice, once as the owner whose life bounds the subscription and once as the receiver.
struct Entries final : Component, CoinListener {
    std::vector<CoinChange> told;
    void OnCoinsChanged(const CoinChange& change) override { told.push_back(change); }
    int64_t Sum() const {
        // Summed in 64 bits, because single entries can come close to INT_MAX and an int total
        // could overflow.
        int64_t sum = 0;
        for (const CoinChange& c : told)
            sum += c.amount;
        return sum;
    }
};

TEST(CoinLedger, EveryEntryIsToldWithWhatWasAppliedAndTheBalanceAfter) {
    TestDevice t;
    Constants::Coins(1000);
    Entries& entries = t.world().Create("entries").AddComponent<Entries>();
    // Subscribed after the balance was set to 1000, so that first write is not among the entries.
    CoinLedger::Subscribe(entries, entries);

    // The balance runs 1000, 1500, 300, then stays at 300 for the refused purchase, rises to
    // INT_MAX, stays there, and ends at 40. Four of the six calls change it, hence four entries.
    CoinLedger::Change(500, CoinReason::Kill);
    EXPECT_TRUE(CoinLedger::Spend(1200, CoinReason::Revive));
    EXPECT_FALSE(CoinLedger::Spend(2000, CoinReason::Heal)) << "300 coins cannot pay 2000";
    CoinLedger::Change(INT_MAX, CoinReason::Quest);  // saturates
    CoinLedger::Change(INT_MAX, CoinReason::Quest);  // changes nothing: not told
    Constants::Coins(40);

    ASSERT_EQ(entries.told.size(), 4u);
    EXPECT_EQ(entries.told[0].amount, 500);
    EXPECT_EQ(entries.told[0].balance, 1500);
    EXPECT_EQ(entries.told[0].reason, CoinReason::Kill);
    EXPECT_EQ(entries.told[1].amount, -1200);
    EXPECT_EQ(entries.told[1].balance, 300);
    EXPECT_EQ(entries.told[1].reason, CoinReason::Revive);
    // The entry carries the amount applied, not the amount asked for: from 300 there is room for
    // INT_MAX - 300.
    EXPECT_EQ(entries.told[2].amount, INT_MAX - 300);
    EXPECT_EQ(entries.told[2].balance, INT_MAX);
    EXPECT_EQ(entries.told[3].reason, CoinReason::Set);
    EXPECT_EQ(entries.told[3].balance, 40);
    // Each entry is the difference between two successive balances, so the sum collapses to last
    // minus first: 40 - 1000 = -960. A change that bypassed the listeners would break this.
    EXPECT_EQ(entries.Sum(), 40 - 1000) << "the entries add up to the change of the balance";
}

TEST(CoinLedger, APriceIsPaidOnlyWhenTheBalanceHoldsItAndNeverBelowZero) {
    TestDevice t;
    Constants::Coins(2000);
    // A price equal to the balance is still payable and leaves exactly 0.
    EXPECT_TRUE(CoinLedger::Spend(2000, CoinReason::Ammunition));
    EXPECT_EQ(CoinLedger::Balance(), 0);
    EXPECT_FALSE(CoinLedger::Spend(1, CoinReason::Ammunition));
    EXPECT_EQ(CoinLedger::Balance(), 0);
    // Subtracting -500 would add 500 coins, so the price is refused and logged as an error.
    EXPECT_FALSE(CoinLedger::Spend(-500, CoinReason::Heal)) << "a negative price pays nobody";
    EXPECT_EQ(CoinLedger::Balance(), 0);
    EXPECT_TRUE(t->log().Contains("price of -500", LogLevel::Error));
}

TEST(CoinLedger, AListenerIsToldWhileItsOwnerLivesAndUntilItUnsubscribes) {
    TestDevice t;
    Entries& kept = t.world().Create("kept").AddComponent<Entries>();
    GameObject& leaving = t.world().Create("leaving");
    Entries& gone = leaving.AddComponent<Entries>();
    Entries& quiet = t.world().Create("quiet").AddComponent<Entries>();
    CoinLedger::Subscribe(kept, kept);
    CoinLedger::Subscribe(gone, gone);
    CoinLedger::Subscribe(quiet, quiet);
    CoinLedger::Subscribe(quiet, quiet);  // again: still told once
    CoinLedger::Change(10, CoinReason::Reward);
    EXPECT_EQ(quiet.told.size(), 1u);

    // The two ways out are tested together: quiet unsubscribes but lives on, while gone is
    // destroyed with its object without unsubscribing.
    CoinLedger::Unsubscribe(quiet);
    Destroy(leaving);
    // A frame passes before the next change so that the destruction has taken effect; gone must
    // not be read from here on.
    t.Frame();
    CoinLedger::Change(10, CoinReason::Reward);
    EXPECT_EQ(kept.told.size(), 2u);
    EXPECT_EQ(quiet.told.size(), 1u);
}

TEST(CoinLedger, EachPhoneHasItsOwnBalanceAndListeners) {
    DeviceRunner runner;
    Device& a = runner.AddDevice("a");
    Device& b = runner.AddDevice("b");
    // Kept as a pointer because the component is created inside device a's scope and inspected
    // after that scope has ended.
    Entries* onA = nullptr;
    {
        DeviceScope scope(a);
        onA = &a.world().Create("entries").AddComponent<Entries>();
        CoinLedger::Subscribe(*onA, *onA);
    }
    {
        DeviceScope scope(b);
        // The ledger calls take no device argument; they act on whichever device the innermost
        // scope makes current.
        CoinLedger::Change(300, CoinReason::Kill);
        EXPECT_EQ(CoinLedger::Balance(), Constants::defaultCoins + 300);
    }
    EXPECT_TRUE(onA->told.empty());
    DeviceScope scope(a);
    EXPECT_EQ(CoinLedger::Balance(), Constants::defaultCoins);
}

TEST(CoinLedger, AWipeOfTheStoreIsToldAsTheBalanceSetBackToItsDefault) {
    DeviceRunner runner;
    Device& a = runner.AddDevice("a");
    Device& b = runner.AddDevice("b");
    DeviceScope scope(a);
    // Set before subscribing, so the list starts empty and the wipe will be the first entry told.
    Constants::Coins(250);
    Entries& entries = a.world().Create("entries").AddComponent<Entries>();
    CoinLedger::Subscribe(entries, entries);
    {
        // Another phone's wipe is not this phone's.
        DeviceScope other(b);
        b.prefs().DeleteAll();
    }
    EXPECT_TRUE(entries.told.empty());

    // The wipe runs with another device current: the store's own device is told.
    {
        DeviceScope other(b);
        a.prefs().DeleteAll();
    }
    ASSERT_EQ(entries.told.size(), 1u);
    // The wipe is told as a difference like any other entry: with a default of 10000 the amount is
    // 10000 - 250 = 9750, with the reason Set.
    EXPECT_EQ(entries.told[0].amount, Constants::defaultCoins - 250);
    EXPECT_EQ(entries.told[0].balance, Constants::defaultCoins);
    EXPECT_EQ(entries.told[0].reason, CoinReason::Set);
    EXPECT_EQ(CoinLedger::Balance(), Constants::defaultCoins);
    EXPECT_EQ(entries.Sum(), CoinLedger::Balance() - 250) << "the entries add up to the balance";

    // A wipe that leaves the balance where it was is not told.
    a.prefs().DeleteAll();
    // The balance already sits at its default, so the second wipe makes a difference of 0 and adds
    // no entry.
    EXPECT_EQ(entries.told.size(), 1u);
}

TEST(CoinLedger, EveryReasonHasAName) {
    // These strings also appear in the reward tests, whose probe prints the reason of each coin
    // entry, so a renamed reason has to change in both places.
    const std::vector<std::pair<CoinReason, std::string>> names = {
        {CoinReason::Kill, "kill"},
        {CoinReason::Assistance, "assistance"},
        {CoinReason::Quest, "quest"},
        {CoinReason::Reward, "reward"},
        {CoinReason::DoubleReward, "double-reward"},
        {CoinReason::FreeCoins, "free-coins"},
        {CoinReason::Revive, "revive"},
        {CoinReason::Heal, "heal"},
        {CoinReason::Ammunition, "ammunition"},
        {CoinReason::Grenades, "grenades"},
        {CoinReason::Set, "set"}};
    for (const auto& [reason, name] : names)
        EXPECT_EQ(CoinReasonName(reason), name);
}

}  // namespace
}  // namespace pinehunt
