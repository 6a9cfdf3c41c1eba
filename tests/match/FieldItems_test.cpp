// Field items: carried counts and limits, medical kits, food and drink, trap and bait
// placement.

#include <gtest/gtest.h>

#include "creatures/PlacedTrap.h"
#include "support/FieldItemsWorld.h"

namespace pinehunt::testing {
namespace {

// Drives the carried field items on simulated devices built by FieldItemsWorld, each with its own
// manager, HUD, body and item placement. A test acts on one device through Press or On, lets
// timers and messages run with Advance, then reads the counters, texts and placement flags. The
// first suite runs one body over five items through member pointers; the later tests cover
// healing, food and drink, and the trap and bait modes. Those modes empty the hands and give the
// weapon back 0.2 s after leaving, so the size of each Advance decides which side of that delay is
// checked.
struct PickupCase {
    // Also becomes the suffix of the generated test name, so it must be unique in the list and
    // hold only letters, digits or underscores.
    const char* name;
    // Member pointers bind to no object here; the test applies them to the manager and HUD of the
    // world it builds, so one row serves any instance.
    bool (GameManager::*pickup)();
    int32_t GameManager::*carried;
    int32_t GameManager::*limit;
    Ref<Text> UIManager::*text;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of PickupCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const PickupCase& c, std::ostream* os) {
    *os << c.name;
}

class FieldItemPickup : public ::testing::TestWithParam<PickupCase> {};

TEST_P(FieldItemPickup, AtItsLimitAFurtherOneIsRefusedAndTheCountStays) {
    const PickupCase& c = GetParam();
    FieldItemsWorld world;
    GameManager& m = *world.manager(0);
    world.On(0, [&](NetworkClient&) {
        // Overrides the limit the scene has set, which differs between items (3 for traps, 5 for
        // medical kits), so the same loop fits every row.
        m.*c.limit = 3;
        // Counts from 1 so that i is also the text expected after the pickup: "1", "2", "3".
        for (int i = 1; i <= 3; ++i) {
            EXPECT_TRUE((m.*c.pickup)()) << i;
            EXPECT_EQ((world.hud(0)->*c.text)->text, std::to_string(i));
        }
        EXPECT_FALSE((m.*c.pickup)()) << "a fourth";
    });
    EXPECT_EQ(m.*c.carried, 3);
    EXPECT_EQ((world.hud(0)->*c.text)->text, "3");
}

INSTANTIATE_TEST_SUITE_P(
    Items, FieldItemPickup,
    ::testing::Values(
        PickupCase{"Trap", &GameManager::PickupTraps, &GameManager::trapInHand,
                   &GameManager::maxTraps, &UIManager::trapsInHandText},
        PickupCase{"Bait", &GameManager::PickupBait, &GameManager::baitInHand,
                   &GameManager::maxBait, &UIManager::baitInHandText},
        PickupCase{"MedicalKit", &GameManager::PickUpHealthKit, &GameManager::healthkitInHand,
                   &GameManager::maxHealthkit, &UIManager::healthkitsInHandText},
        PickupCase{"HungerItem", &GameManager::PickupHungerItem, &GameManager::hungerItemInHand,
                   &GameManager::maxHungerItem, &UIManager::hungerItemInHandText},
        PickupCase{"ThirstItem", &GameManager::PickupThirstItem, &GameManager::thirstItemInHand,
                   &GameManager::maxThirstItem, &UIManager::thirstItemInHandText}),
    [](const ::testing::TestParamInfo<PickupCase>& info) { return std::string(info.param.name); });

TEST(FieldItems, TheSceneSetsTheCarryingLimitsFromItsContent) {
    FieldItemsWorld world;
    GameManager& m = *world.manager(0);
    EXPECT_EQ(m.maxTraps, 3);
    EXPECT_EQ(m.maxBait, 3);
    EXPECT_EQ(m.maxHealthkit, 5);
    EXPECT_EQ(m.trapInHand, 0) << "nothing carried at the start";
}

// The kit is used twice: the first use at full health must cost nothing, so the same kit is still
// there for the second.
TEST(FieldItems, AMedicalKitAtFullHealthIsKeptAndBelowItHeals100) {
    FieldItemsWorld world;
    GameManager& m = *world.manager(0);
    FirstPersonBody& body = *world.body(0);
    world.Press(0, [](GameManager& g) { g.PickUpHealthKit(); });
    world.Press(0, [](GameManager& g) { g.AddHealth(); });
    EXPECT_EQ(m.healthkitInHand, 1) << "full health: kept";
    EXPECT_EQ(m.fieldItemsUsed, 0);

    world.On(0, [&](NetworkClient&) { body.ApplyDamage(150); });
    // Read after the damage, so the expected value is this plus 100 and does not depend on the
    // starting health. The damage of 150 exceeds what one kit restores.
    const float hurt = body.hitPoints;
    world.Press(0, [](GameManager& g) { g.AddHealth(); });
    EXPECT_EQ(m.healthkitInHand, 0);
    EXPECT_FLOAT_EQ(body.hitPoints, hurt + 100);
    EXPECT_EQ(world.hud(0)->healthkitsInHandText->text, "0");
    EXPECT_EQ(m.fieldItemsUsed, 1);
}

// The items are picked up while the body is alive, so after death each use has something to
// consume and an unchanged count of 1 means a refusal.
TEST(FieldItems, NoItemIsUsedUpWhileTheBodyIsDead) {
    FieldItemsWorld world;
    GameManager& m = *world.manager(0);
    world.Press(0, [](GameManager& g) {
        g.PickUpHealthKit();
        g.PickupHungerItem();
        g.PickupThirstItem();
        g.PickupTraps();
    });
    FirstPersonBody& body = *world.body(0);
    world.On(0, [&](NetworkClient&) {
        // Hunger and thirst are raised so that a refusal cannot come from having none, which would
        // also keep the items.
        body.hungerPoints = 50;
        body.thirstPoints = 50;
        body.ApplyDamage(100000);
    });
    ASSERT_TRUE(body.isDead());
    world.Press(0, [](GameManager& g) {
        g.AddHealth();
        g.UseHungerItem();
        g.UseThirstItem();
        // Entering the mode must fail first; SpawnTrap is then called outside placement and must
        // not take the carried trap either.
        g.SetPlayerTrapControl(true);
        g.SpawnTrap();
    });
    EXPECT_EQ(m.healthkitInHand, 1);
    EXPECT_EQ(m.hungerItemInHand, 1);
    EXPECT_EQ(m.thirstItemInHand, 1);
    EXPECT_EQ(m.trapInHand, 1);
    EXPECT_FALSE(world.placement(0)->isPlacingItem);
}

// Two devices are needed because the hunger value is also checked on the other device's copy of
// the body.
TEST(FieldItems, FoodAndDrinkTakeAwayHungerAndThirstOnlyWhenThereIsSome) {
    FieldItemsWorld world(MatchWorldOptions::With(2));
    GameManager& m = *world.manager(0);
    FirstPersonBody& body = *world.body(0);
    world.Press(0, [](GameManager& g) {
        g.PickupHungerItem();
        g.PickupThirstItem();
    });
    world.On(0, [&](NetworkClient&) {
        body.hungerPoints = 0;
        body.thirstPoints = 0;
    });
    world.Press(0, [](GameManager& g) {
        g.UseHungerItem();
        g.UseThirstItem();
    });
    EXPECT_EQ(m.hungerItemInHand, 1) << "not hungry: kept";
    EXPECT_EQ(m.thirstItemInHand, 1) << "not thirsty: kept";

    world.On(0, [&](NetworkClient&) {
        body.hungerPoints = 40;
        body.thirstPoints = 30;
    });
    // This copy is set by hand so that it starts above zero; the later 0 then shows that the meal
    // reached it.
    world.avatarOf(1, 0)->body()->hungerPoints = 40;
    world.Press(0, [](GameManager& g) {
        g.UseHungerItem();
        g.UseThirstItem();
    });
    // Gives the change time to travel to the other device before its copy is read.
    world.Advance(0.2);
    EXPECT_EQ(m.hungerItemInHand, 0);
    EXPECT_EQ(m.thirstItemInHand, 0);
    EXPECT_FLOAT_EQ(body.hungerPoints, 0);
    EXPECT_FLOAT_EQ(body.thirstPoints, 0);
    EXPECT_FLOAT_EQ(world.avatarOf(1, 0)->body()->hungerPoints, 0) << "every copy of the body";
}

TEST(FieldItems, EnteringTrapPlacementWithNothingCarriedChangesNothing) {
    FieldItemsWorld world;
    ItemPlacement& p = *world.placement(0);
    const int inHand = world.InHand(0);
    // InHand gives 0 for empty hands, so a weapon must be held here or the comparison below would
    // prove little.
    ASSERT_NE(inHand, 0);
    world.Press(0, [](GameManager& g) { g.SetPlayerTrapControl(true); });
    // Longer than the 0.2 s weapon return, so a delayed change of weapon would show up too.
    world.Advance(0.3);
    EXPECT_FALSE(p.isPlacingItem);
    EXPECT_FALSE(p.isPlacingTrap);
    EXPECT_FALSE(p.trapPlacer->activeSelf());
    EXPECT_TRUE(p.playerCrosshair->activeSelf());
    EXPECT_EQ(world.InHand(0), inHand);
    EXPECT_TRUE(world.hud(0)->buttonShoot->activeSelf());
}

TEST(FieldItems, PlacingTheLastTrapLeavesPlacementAndGivesTheWeaponBack02sLater) {
    FieldItemsWorld world(MatchWorldOptions::With(2));
    ItemPlacement& p = *world.placement(1);
    UIManager& hud = *world.hud(1);
    const int inHand = world.InHand(1);
    ASSERT_NE(inHand, 0);
    // Two traps, so the first SpawnTrap leaves one and the mode stays on, and the second brings
    // the count to 0 and ends it.
    world.Press(1, [](GameManager& g) {
        g.PickupTraps();
        g.PickupTraps();
        g.SetPlayerTrapControl(true);
    });
    EXPECT_TRUE(p.isPlacingItem);
    EXPECT_TRUE(p.isPlacingTrap);
    EXPECT_TRUE(p.trapPlacer->activeSelf());
    EXPECT_EQ(p.trapPlacerMats.front()->color, ItemPlacement::kPlacerColor);
    EXPECT_FALSE(p.playerCrosshair->activeSelf());
    EXPECT_EQ(world.InHand(1), 0) << "empty hands while placing";
    EXPECT_FALSE(hud.buttonShoot->activeSelf());
    EXPECT_FALSE(p.weaponController->activeSelf());
    EXPECT_TRUE(hud.buttonSwitchBackfromTrap->activeSelf());

    world.Press(1, [](GameManager& g) { g.SpawnTrap(); });
    EXPECT_TRUE(p.isPlacingTrap) << "a trap remains: still placing";
    world.Press(1, [](GameManager& g) { g.SpawnTrap(); });
    EXPECT_EQ(world.manager(1)->trapInHand, 0);
    EXPECT_FALSE(p.isPlacingItem);
    EXPECT_TRUE(p.playerCrosshair->activeSelf());
    EXPECT_TRUE(hud.buttonShoot->activeSelf());
    EXPECT_FALSE(hud.buttonSwitchBackfromTrap->activeSelf());
    world.Advance(0.1);
    EXPECT_EQ(world.InHand(1), 0) << "not yet";
    // 0.1 + 0.15 makes 0.25 s since the last trap, just past the 0.2 s delay.
    world.Advance(0.15);
    EXPECT_EQ(world.InHand(1), inHand);

    // The master created both traps as room objects, seen by every phone.
    world.Advance(0.3);
    for (size_t i = 0; i < 2; ++i) {
        // The search runs inside On and over that device's own world, so each device has to hold
        // both traps itself.
        const size_t traps = world.On(i, [&](NetworkClient&) {
            return world.device(i).world().FindObjectsOfType<PlacedTrap>().size();
        });
        EXPECT_EQ(traps, 2u) << "device " << i;
    }
}

TEST(FieldItems, ReenteringPlacementSoonAfterLeavingKeepsEmptyHands) {
    FieldItemsWorld world;
    ItemPlacement& p = *world.placement(0);
    const int inHand = world.InHand(0);
    // Entering and leaving in one press starts the delayed weapon return that the next entry has
    // to cancel.
    world.Press(0, [](GameManager& g) {
        g.PickupTraps();
        g.SetPlayerTrapControl(true);
        g.SetPlayerTrapControl(false);
    });
    world.Advance(0.1);
    world.Press(0, [](GameManager& g) { g.SetPlayerTrapControl(true); });
    // By now 0.6 s have passed since leaving, well beyond the moment the first return was due.
    world.Advance(0.5);
    EXPECT_TRUE(p.isPlacingTrap);
    EXPECT_EQ(world.InHand(0), 0) << "the pending weapon return was cancelled";
    world.Press(0, [](GameManager& g) { g.SetPlayerTrapControl(false); });
    world.Advance(0.25);
    EXPECT_EQ(world.InHand(0), inHand);
}

TEST(FieldItems, BaitPlacementEnteredFromTrapPlacementKeepsTheWeaponHeldBefore) {
    FieldItemsWorld world;
    ItemPlacement& p = *world.placement(0);
    const int inHand = world.InHand(0);
    ASSERT_NE(inHand, 0);
    world.Press(0, [](GameManager& g) {
        g.PickupTraps();
        g.PickupBait();
        g.SetPlayerTrapControl(true);
        // The hands are already empty when bait mode starts, so saving the held weapon again here
        // would store 0 and lose the real one.
        g.SetPlayerBaitControl(true);
    });
    EXPECT_EQ(p.weaponIndexInUse, inHand);
    // Switching trap mode off while bait mode is on must not start a weapon return; 0.3 s would be
    // enough for it to show.
    world.Press(0, [](GameManager& g) { g.SetPlayerTrapControl(false); });
    world.Advance(0.3);
    EXPECT_EQ(world.InHand(0), 0) << "still placing bait";
    world.Press(0, [](GameManager& g) { g.SpawnBait(); });
    EXPECT_EQ(world.manager(0)->baitInHand, 0);
    EXPECT_FALSE(p.isPlacingItem);
    world.Advance(0.25);
    EXPECT_EQ(world.InHand(0), inHand);
}

}  // namespace
}  // namespace pinehunt::testing
