// The merchant reports each sale to a bound observer, after the coins were taken: its item
// and its price, once; a refused purchase reports nothing, and an unbound port is skipped.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "match/Shop_TestSupport.h"
#include "match/shop/ShopSalesPort.h"

namespace pinehunt::testing {
namespace {

// Each test opens the shop in a one-phone match, sets the balance and then presses buttons by
// name, so a purchase takes the player's route down to the port call. The observer stores the
// reported pair together with the balance at that moment, which lets the order of charge and
// report be checked as well as the result. The parameterised cases cover the items of the tools
// tab at the default price, and the later tests cover a weapon, an ammunition pack and the unbound
// port.
constexpr int kRifleSlot = 1;  // the equipped weapon of a new profile
constexpr int kScoutSlot = 2;

struct Sales final : ShopSalesPort {
    std::vector<std::pair<std::string, int32_t>> seen;
    std::vector<int32_t> balanceAtSale;
    void OnShopSale(std::string_view item, int32_t price) override {
        // The item arrives as a view, so it is copied into an owned string that can be compared
        // after the call has ended.
        seen.emplace_back(std::string(item), price);
        // Reading the balance inside the callback proves the order: a report sent before the
        // charge would record the full 100 coins.
        balanceAtSale.push_back(CoinLedger::Balance());
    }
};

// The observer bound on the shop's phone for the life of the fixture.
struct SalesWorld {
    // Members are destroyed in reverse order: the binder goes first, then the observer, and the
    // world last.
    ShopWorld world;
    Sales sales;
    Object binder;
    SalesWorld() {
        world.On(0, [&](NetworkClient&) { shopSalesPort.Bind(sales, binder); });
    }
};

struct SaleCase {
    const char* name;
    const char* button;
    const char* item;
};

void PrintTo(const SaleCase& c, std::ostream* os) {
    *os << c.name;
}

class ShopSale : public ::testing::TestWithParam<SaleCase> {};

TEST_P(ShopSale, IsReportedOnceWithItsItemAndPriceAfterTheCoinsWereTaken) {
    const SaleCase& c = GetParam();
    SalesWorld w;
    w.world.OpenShop();
    w.world.SetCoins(100);
    // Press returns false for a button that is absent or unusable, so the tab and the purchase are
    // each asserted before the report is examined.
    ASSERT_TRUE(w.world.Press(ShopObjects::kToolsTab));
    ASSERT_TRUE(w.world.Press(c.button));
    ASSERT_EQ(w.sales.seen.size(), 1u);
    EXPECT_EQ(w.sales.seen[0].first, c.item);
    EXPECT_EQ(w.sales.seen[0].second, ShopHandler::kDefaultPrice);
    EXPECT_EQ(w.sales.balanceAtSale[0], 100 - ShopHandler::kDefaultPrice);
}

TEST_P(ShopSale, ARefusedPurchaseReportsNothing) {
    const SaleCase& c = GetParam();
    SalesWorld w;
    w.world.OpenShop();
    // One coin below the price is the highest balance that must still be refused.
    w.world.SetCoins(ShopHandler::kDefaultPrice - 1);
    ASSERT_TRUE(w.world.Press(ShopObjects::kToolsTab));
    // The click itself succeeds even here. The refusal comes from the shop, so a false result
    // would mean that the purchase was never tried.
    ASSERT_TRUE(w.world.Press(c.button));
    EXPECT_TRUE(w.sales.seen.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Items, ShopSale,
    ::testing::Values(SaleCase{"HungerItem", ShopObjects::kBuyHungerItem, ShopSales::kHungerItem},
                      SaleCase{"ThirstItem", ShopObjects::kBuyThirstItem, ShopSales::kThirstItem},
                      SaleCase{"Trap", ShopObjects::kBuyTrap, ShopSales::kTrap},
                      SaleCase{"MeatBait", ShopObjects::kBuyMeatBait, ShopSales::kMeatBait},
                      SaleCase{"Medkit", ShopObjects::kBuyMedkit, ShopSales::kMedkit},
                      SaleCase{"Goggles", ShopObjects::kBuyGoggles, ShopSales::kGoggles}),
    [](const ::testing::TestParamInfo<SaleCase>& info) { return std::string(info.param.name); });

TEST(ShopSales, AWeaponIsReportedByItsNameAndAnAmmunitionPackAsAmmo) {
    SalesWorld w;
    // The ammunition button shows only for an owned weapon, so the rifle is marked as purchased
    // before the shop opens.
    w.world.On(0, [](NetworkClient&) { Constants::SetWeaponPurchaseStatus(kRifleSlot, 1); });
    w.world.OpenShop();
    w.world.SetCoins(100000);
    // Giving up slot 0 leaves room for the scout, so buying it opens no swap panel ahead of the
    // ammunition purchase.
    w.world.On(0, [&](NetworkClient&) { w.world.weapons(0)->ReleaseWeapon(0); });
    ASSERT_TRUE(w.world.PressInEntry(kScoutSlot, ShopObjects::kBuyWeapon));
    ASSERT_TRUE(w.world.PressInEntry(kRifleSlot, ShopObjects::kBuyAmmo));
    ShopWeapon& scout = *w.world.Entry(kScoutSlot);
    ShopWeapon& rifle = *w.world.Entry(kRifleSlot);
    const std::string scoutName = w.world.weapons(0)->weaponOrder[kScoutSlot]->gameObject().name();
    ASSERT_EQ(w.sales.seen.size(), 2u);
    EXPECT_EQ(w.sales.seen[0], std::make_pair(ShopSales::kWeapon + scoutName, scout.weaponPrice));
    EXPECT_EQ(w.sales.seen[1], std::make_pair(std::string(ShopSales::kAmmo), rifle.ammoPrice));
    EXPECT_EQ(w.world.Coins(), 100000 - scout.weaponPrice - rifle.ammoPrice);
}

TEST(ShopSales, WithNoObserverASaleGoesThroughAndNothingIsLogged) {
    ShopWorld world;
    world.OpenShop();
    world.SetCoins(100);
    ASSERT_TRUE(world.Press(ShopObjects::kToolsTab));
    ASSERT_TRUE(world.Press(ShopObjects::kBuyTrap));
    EXPECT_EQ(world.Coins(), 100 - ShopHandler::kDefaultPrice);
    EXPECT_FALSE(world.device(0).log().Contains("shop sales observer"));
}

}  // namespace
}  // namespace pinehunt::testing
