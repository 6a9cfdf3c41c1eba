// The autopilot uses what it carries.

#include <gtest/gtest.h>

#include "sim/Autopilot.h"
#include "support/FieldItemsWorld.h"

namespace pinehunt::testing {
namespace {

TEST(AutopilotItems, EatsDrinksHealsAndUsesTheGogglesWhenTheyAreReady) {
    MatchWorldOptions options = MatchWorldOptions::With(1);
    options.coins = 0;  // it buys no heal for coins: only its kits heal it
    FieldItemsWorld world(options);
    GameManager& m = *world.manager(0);
    FirstPersonBody& body = *world.body(0);
    world.On(0, [&](NetworkClient&) {
        m.PickupHungerItem();
        m.PickupThirstItem();
        m.PickUpHealthKit();
        m.PickUpHealthKit();
        m.PickupGoggle();
        body.hungerPoints = 60;
        body.thirstPoints = 10;                 // not thirsty enough to drink
        body.ApplyDamage(body.hitPoints - 80);  // below the heal mark; one kit lifts it above
        Autopilot::DeviceStats() = {};
        world.local(0)->gameObject().AddComponent<Autopilot>();
    });
    world.Advance(1);
    EXPECT_EQ(m.hungerItemInHand, 0);
    EXPECT_EQ(m.thirstItemInHand, 1);
    EXPECT_EQ(m.healthkitInHand, 1) << "one kit lifts it above the heal mark";
    world.Advance(20);  // the goggle power fills
    const int used = world.On(0, [](NetworkClient&) { return Autopilot::DeviceStats().itemsUsed; });
    EXPECT_EQ(used, 3) << "food, a kit and one goggle power";
}

}  // namespace
}  // namespace pinehunt::testing
