// The autopilot buys from the match's merchant through the shop's buttons.

#include <gtest/gtest.h>

#include "content/ShopContent.h"
#include "match/shop/ShopHandler.h"
#include "platform/kits/player/Weapon.h"
#include "profile/CoinLedger.h"
#include "sim/Autopilot.h"
#include "support/FieldItemsWorld.h"

namespace pinehunt::testing {
namespace {

// Gives a lone hunter a set number of coins, lets it play for 1.5 seconds, and compares the
// counted purchases with the coin balance. One test leaves it short of three things it can pay
// for, the other with too few coins to spend. The counters and the balance belong to a device, so
// they are read inside world.On, and each test clears the counters before it adds the Autopilot.
AutopilotStats Stats(FieldItemsWorld& world) {
    return world.On(0, [](NetworkClient&) { return Autopilot::DeviceStats(); });
}

TEST(AutopilotShop, ShortOfTrapsAKitAndAmmunitionItBuysThemAndClosesTheShop) {
    MatchWorldOptions options = MatchWorldOptions::With(1);
    options.coins = 3000;
    FieldItemsWorld world(options);
    GameManager& m = *world.manager(0);
    world.On(0, [&](NetworkClient&) {
        Constants::SetWeaponPurchaseStatus(world.weapons(0)->currentWeapon, 1);
        Weapon& held = *world.weapons(0)->currentWeaponBehaviour();
        held.ammo = 0;
        held.bulletsLeft = held.bulletsPerClip();  // low on reserve, not empty
        // One below the maximum, so a single trap fills the bag and the count of exactly 1 holds.
        m.trapInHand = m.maxTraps - 1;
        Autopilot::DeviceStats() = {};
        world.local(0)->gameObject().AddComponent<Autopilot>();
    });
    world.Advance(1.5);
    const AutopilotStats stats = Stats(world);
    EXPECT_EQ(stats.shopPurchases.at("Trap"), 1);
    EXPECT_EQ(stats.shopPurchases.at("Medkit"), 1);
    EXPECT_EQ(stats.shopPurchases.at("Ammo"), 1);
    EXPECT_EQ(m.trapInHand, m.maxTraps);
    EXPECT_EQ(m.healthkitInHand, 1);
    const ShopContent& c = SharedShopContent();
    // Stays -1 when no entry sells the held weapon's slot; the ASSERT_GE then stops the test
    // before -1 can enter the sum.
    int32_t ammoPrice = -1;
    for (const ShopWeaponEntry& e : c.weapons) {
        if (e.slot == world.weapons(0)->currentWeapon) ammoPrice = e.ammoPrice;
    }
    ASSERT_GE(ammoPrice, 0) << "the weapon in hand is sold";
    // Prices come from the shop's content, so a changed price needs no edit here while 3000 coins
    // still cover the purchases and the reserve.
    const int32_t spent = c.trapPrice + c.medkitPrice + ammoPrice;
    EXPECT_EQ(stats.coinsSpent, spent);
    EXPECT_EQ(world.On(0, [](NetworkClient&) { return CoinLedger::Balance(); }), 3000 - spent);
    EXPECT_FALSE(world.On(0, [](NetworkClient&) { return ShopHandler::isShopOpen(); }));
}

TEST(AutopilotShop, ItKeepsTheCoinsOfARevive) {
    MatchWorldOptions options = MatchWorldOptions::With(1);
    options.coins = 2010;  // above the reserve, but not by a trap's price
    FieldItemsWorld world(options);
    world.On(0, [&](NetworkClient&) {
        Autopilot::DeviceStats() = {};
        world.local(0)->gameObject().AddComponent<Autopilot>();
    });
    world.Advance(1.5);
    // The balance is checked as well, to catch coins spent without a counted purchase.
    EXPECT_TRUE(Stats(world).shopPurchases.empty());
    EXPECT_EQ(world.On(0, [](NetworkClient&) { return CoinLedger::Balance(); }), 2010);
}

}  // namespace
}  // namespace pinehunt::testing
