// What the HUD sells for coins, the ammunition rewards and the coin grants.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "platform/engine/ui/Text.h"
#include "profile/CoinLedger.h"
#include "support/MatchWorld.h"
#include "support/TestNames.h"

namespace pinehunt::testing {
namespace {

// Coins are spent and granted on a single simulated phone, and the results are read from the
// balance, the weapons, the ledger and the HUD. The fixture starts a match, waits until a weapon
// is in hand and lifts spawn protection, so that tests can wound the player at once. Purchases
// enter through coinPurchase with a product string; rewards enter through the manager's methods or
// the reward dispatch. Parameter tables cover the price limit and the rounds for each weapon
// number, and the tests after them check caps, ledger order and popup texts.
class MatchCoins : public ::testing::Test {
  protected:
    void SetUp() override {
        world.StartMatch();
        world.Advance(1.1);  // slot 1 (weapon number 1) equipped
        world.On(0, [&](NetworkClient&) { world.local(0)->resetfpsPlayer(); });
    }
    // Runs fn as device 0 and hands it that phone's manager and weapon set, looked up at the time
    // of the call.
    template <typename Fn>
    void OnPhone(Fn&& fn) {
        world.On(0, [&](NetworkClient&) { fn(*world.manager(0), *world.weapons(0)); });
    }
    // GoogleTest builds a new fixture for each test, so no balance or ammunition carries over from
    // one case to the next.
    MatchWorld world{MatchWorldOptions::With(1, true)};
};

struct PurchaseCase {
    // Passed to coinPurchase exactly as spelled; the match is case-sensitive, and "Gernade" is the
    // spelling it knows.
    const char* type;
    int coins;
    bool paid;
};

// MatchCoins already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class Purchases : public MatchCoins, public ::testing::WithParamInterface<PurchaseCase> {};

TEST_P(Purchases, CostTwoThousandAndChangeNothingWithoutThem) {
    const PurchaseCase& c = GetParam();
    const std::string type = c.type;
    WeaponSet& weapons = *world.weapons(0);
    FirstPersonBody& body = *world.body(0);
    Weapon& rifle = *weapons.weapon(1);
    Weapon& grenades = *weapons.weapon(10);
    // With 70 in reserve the cap becomes visible: 30 more would make 100, but 90 is expected.
    rifle.SetAmmunition(70, 10);
    grenades.SetAmmunition(1, 0);
    weapons.SetOwned(10, true);
    // Brings health down to exactly 100 before it is sampled, which leaves room for the whole 300
    // of a heal.
    world.On(0, [&](NetworkClient&) { body.ApplyDamage(body.hitPoints - 100); });
    const float health = body.hitPoints;
    world.On(0, [&](NetworkClient&) {
        Constants::Coins(c.coins);
        world.manager(0)->coinPurchase(type);
    });
    world.Advance(0.2);
    EXPECT_EQ(world.Coins(0), c.paid ? c.coins - 2000 : c.coins);
    // A paid revive replaces the avatar, so body, rifle and grenades refer to objects that no
    // longer exist. Only the address of body is compared, and the test returns before the checks
    // that would read them. A refused revive goes on to those checks, as nothing may have changed.
    if (type == "Revive" && c.paid) {
        EXPECT_NE(world.local(0)->body(), &body) << "a new avatar";
        EXPECT_FALSE(world.body(0)->isDead());
        return;  // the old avatar, and its weapons, are gone
    }
    EXPECT_EQ(rifle.ammo, c.paid && type == "Ammo" ? 90 : 70) << "30 more, capped at 90";
    EXPECT_EQ(grenades.ammo, c.paid && type == "Gernade" ? 3 : 1);
    if (type == "Health") {
        EXPECT_EQ(body.hitPoints, c.paid ? health + 300 : health);
    }
    if (!c.paid) {
        EXPECT_TRUE(world.LogHas(0, "not enough coins", LogLevel::Warning));
    }
}

// Each product is tried one coin short of the price and at exactly the price, which must be enough
// and leave 0.
INSTANTIATE_TEST_SUITE_P(
    Coins, Purchases,
    ::testing::Values(PurchaseCase{"Ammo", 1999, false}, PurchaseCase{"Ammo", 2000, true},
                      PurchaseCase{"Gernade", 1999, false}, PurchaseCase{"Gernade", 2000, true},
                      PurchaseCase{"Health", 1999, false}, PurchaseCase{"Health", 2000, true},
                      PurchaseCase{"Revive", 1999, false}, PurchaseCase{"Revive", 2000, true}),
    [](const auto& info) {
        // Joins product and coins, as in "Ammo1999", which is unique for each case and contains
        // only characters GoogleTest accepts in a name.
        return std::string(info.param.type) + std::to_string(info.param.coins);
    });

// Every coin change the match makes, as the ledger tells it.
struct LedgerEntries final : Object, CoinListener {
    // Amount and reason become one string, such as "-2000 ammunition", so a single comparison
    // checks values, reasons and order.
    std::vector<std::string> told;
    void OnCoinsChanged(const CoinChange& c) override {
        told.push_back(std::to_string(c.amount) + " " + std::string(CoinReasonName(c.reason)));
    }
};

// The balance has to start at 10000 for this sequence: three purchases leave 4000, the grant makes
// 4250, and two revives leave 250, too little for the third. A different default would change
// which call is refused.
TEST_F(MatchCoins, EveryPurchaseAndGrantIsALedgerEntryAndTheHudShowsTheBalance) {
    LedgerEntries entries;
    world.On(0, [&](NetworkClient&) {
        // Subscribed before the first purchase, so no entry is missed. The object is passed twice
        // because it is both an Object and the CoinListener.
        CoinLedger::Subscribe(entries, entries);
        GameManager& m = *world.manager(0);
        m.coinPurchase("Ammo");
        m.coinPurchase("Gernade");
        m.coinPurchase("Health");
        m.GiveCoinsToPlayer(250);
        m.coinPurchase("Revive");
        m.coinPurchase("Revive");
        m.coinPurchase("Revive");  // 250 left: refused, no entry
    });
    EXPECT_EQ(entries.told,
              (std::vector<std::string>{"-2000 ammunition", "-2000 grenades", "-2000 heal",
                                        "250 reward", "-2000 revive", "-2000 revive"}));
    EXPECT_EQ(world.Coins(0), Constants::defaultCoins - 5 * 2000 + 250);
    const Text* coinsText = world.hud(0)->CoinsText.get();
    const Text* shopText = world.hud(0)->shopCoinsText.get();
    ASSERT_NE(coinsText, nullptr);
    ASSERT_NE(shopText, nullptr);
    EXPECT_EQ(coinsText->text, std::to_string(world.Coins(0))) << "the HUD listens to the ledger";
    EXPECT_EQ(shopText->text, std::to_string(world.Coins(0)));
}

// The lower-case string differs from the real product "Ammo" only in its first letter, and it must
// not be charged.
TEST_F(MatchCoins, AnUnknownPurchaseTakesNothing) {
    OnPhone([](GameManager& m, WeaponSet&) { m.coinPurchase("ammo"); });
    EXPECT_EQ(world.Coins(0), Constants::defaultCoins);
}

// Worked out by hand from data/weapons.json and the reward rule: rifles and carbines get 30
// rounds, the fast guns (SMGs, minigun, LMG) 90, everything else, and any number past the
// list, 12.
struct AmmoRewardCase {
    std::string weapon;
    int number;
    int rounds;
};

// AmmoRewardFor is static and depends on the number alone, so these cases need no match and do not
// use the fixture.
class AmmoRewardTable : public ::testing::TestWithParam<AmmoRewardCase> {};

TEST_P(AmmoRewardTable, RoundsByWeaponKind) {
    EXPECT_EQ(GameManager::AmmoRewardFor(GetParam().number), GetParam().rounds);
}

INSTANTIATE_TEST_SUITE_P(
    Weapons, AmmoRewardTable,
    ::testing::Values(AmmoRewardCase{"Hands", 0, 12}, AmmoRewardCase{"HunterRifle", 1, 30},
                      AmmoRewardCase{"ScoutRifle", 2, 30}, AmmoRewardCase{"PumpCarbine", 3, 30},
                      AmmoRewardCase{"BushRifle", 4, 30}, AmmoRewardCase{"TrailRifle", 5, 30},
                      AmmoRewardCase{"DoubleBarrel", 6, 12}, AmmoRewardCase{"BrushSmg", 7, 90},
                      AmmoRewardCase{"LeverAction", 8, 30}, AmmoRewardCase{"Minigun", 9, 90},
                      AmmoRewardCase{"Grenade", 10, 12}, AmmoRewardCase{"HuntingKnife", 11, 12},
                      AmmoRewardCase{"FlareGun", 12, 12}, AmmoRewardCase{"MarshCarbine", 13, 30},
                      AmmoRewardCase{"RidgeRifle", 14, 30}, AmmoRewardCase{"TimberRifle", 15, 30},
                      AmmoRewardCase{"StormSmg", 16, 90}, AmmoRewardCase{"AlpineRifle", 17, 30},
                      AmmoRewardCase{"ThunderLmg", 18, 90}, AmmoRewardCase{"GaleSmg", 19, 90},
                      AmmoRewardCase{"SnowRifle", 20, 30},
                      AmmoRewardCase{"past the list 21", 21, 12},
                      AmmoRewardCase{"past the list 25", 25, 12},
                      AmmoRewardCase{"negative", -1, 12}),
    NameBy(&AmmoRewardCase::weapon));

TEST_F(MatchCoins, RewardedAmmunitionGoesToTheWeaponInHandCappedAtItsMaximum) {
    // Worked out from data/weapons.json: 30, 90 or 12 rounds by weapon number, capped at
    // the weapon's maxAmmo (the knife carries none, the flare gun at most 12).
    const std::map<std::string, int> expected = {
        {"HunterRifle", 30}, {"ScoutRifle", 30},   {"PumpCarbine", 30}, {"BushRifle", 30},
        {"TrailRifle", 30},  {"DoubleBarrel", 12}, {"BrushSmg", 90},    {"LeverAction", 30},
        {"Minigun", 90},     {"HuntingKnife", 0},  {"FlareGun", 12},    {"MarshCarbine", 30},
        {"RidgeRifle", 30},  {"TimberRifle", 30},  {"StormSmg", 90},    {"AlpineRifle", 30},
        {"ThunderLmg", 90},  {"GaleSmg", 90},      {"SnowRifle", 30}};
    WeaponSet& weapons = *world.weapons(0);
    size_t checked = 0;
    // Starts at 1 to leave out the bare hands. Slot 10 is passed over because grenades have their
    // own reward, checked in the next test.
    for (int slot = 1; slot < weapons.slotCount(); ++slot) {
        if (slot == 10) continue;
        Weapon& w = *weapons.weapon(slot);
        OnPhone([&](GameManager& m, WeaponSet& set) {
            set.SetOwned(slot, true);
            // A failed ASSERT inside the lambda leaves only the lambda; the loop continues with
            // the checks for this slot.
            ASSERT_TRUE(set.SelectWeapon(slot));
            // Emptied first, so the count afterwards is the reward itself after the cap: the knife
            // would get 12 but can hold 0.
            w.SetAmmunition(0, 0);
            m.RewardedAmo(false);
        });
        const auto it = expected.find(w.definition().name);
        ASSERT_NE(it, expected.end()) << w.definition().name;
        EXPECT_EQ(w.ammo, it->second) << w.definition().name;
        ++checked;
    }
    // Catches a weapon that is listed above but was never reached by the loop, which the lookups
    // alone would miss.
    EXPECT_EQ(checked, expected.size());
}

// The reward adds two grenades, marks the slot as owned again and puts it in hand. The amount
// passed is 0, so the two do not come from that argument.
TEST_F(MatchCoins, RewardedGrenadesGiveTwoAndBringBackALostGrenadeSlot) {
    WeaponSet& weapons = *world.weapons(0);
    Weapon& grenades = *weapons.weapon(10);
    grenades.SetAmmunition(0, 0);
    weapons.SetOwned(10, false);
    // Through the reward dispatch, as a completed rewarded ad delivers it.
    world.On(0, [](NetworkClient&) { Constants::RewardedAd("rewardedGernade", 0); });
    EXPECT_EQ(grenades.ammo, 2);
    EXPECT_TRUE(grenades.haveWeapon);
    EXPECT_EQ(weapons.currentWeapon, 10);
}

TEST_F(MatchCoins, RewardedAdButtonsAskTheAdManagerWithAmountZero) {
    OnPhone([](GameManager& m, WeaponSet&) { m.RewardedAd("continue"); });
    EXPECT_EQ(world.providers(0).rewardedAds,
              (std::vector<std::pair<std::string, int>>{{"continue", 0}}));
}

TEST_F(MatchCoins, CoinGrantsAddAndTheTwoPopupFormsShowTheirTexts) {
    GameManager& m = *world.manager(0);
    const struct {
        std::function<void()> grant;
        const char* text;  // null: no text
    } cases[] = {{[&] { m.GiveCoinsToPlayer(250); }, nullptr},
                 {[&] { m.GiveCoinsToPlayerWithPopup(250); }, "250 coins have been rewarded"},
                 {[&] { m.AddCoinsToAllPlayers(250); }, "congrats! 250 coins have been rewarded"}};
    int expected = Constants::defaultCoins;
    for (const auto& c : cases) {
        // Hides the panel left by the previous grant, so that its state afterwards tells only
        // about this one. It may not exist yet, hence the null check.
        if (GameObject* panel = m.coinupdateTextPanel.get()) panel->SetActive(false);
        world.On(0, [&](NetworkClient&) { c.grant(); });
        // The grants add up on one balance, so the last case expects 750 more than the start.
        expected += 250;
        EXPECT_EQ(world.Coins(0), expected);
        ASSERT_NE(m.coinupdateTextPanel.get(), nullptr);
        EXPECT_EQ(m.coinupdateTextPanel->activeSelf(), c.text != nullptr);
        if (c.text != nullptr) {
            EXPECT_EQ(m.coinupdateText->text, c.text);
        }
    }
}

}  // namespace
}  // namespace pinehunt::testing
