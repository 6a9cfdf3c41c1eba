// Item and ammunition pickups: the count drawn after the tutorial, a full carrier, bullets
// by weapon number, the master's count with a taker on another phone, the grenade slot, the
// goggles in the tutorial hunt, the ammunition box and the HUD's ammunition counter.

#include <gtest/gtest.h>

#include <set>

#include "PickupMatch.h"
#include "combat/AmmoPickup.h"
#include "combat/AmmoText.h"
#include "combat/PickupTally.h"
#include "match/TutorialPort.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"
#include "support/TestDevice.h"

namespace pinehunt::testing {
namespace {

// Phone 0 is the master and phone 1 mostly the taker. googletest builds a new fixture for each
// test, so every test starts from its own match with its own counts and sounds.
class ItemPickups : public ::testing::Test {
  protected:
    PickupMatch world;
};

TEST_F(ItemPickups, AfterTheTutorialAKitPickupHoldsOneOrTwoAndAGogglePickupOne) {
    std::set<int> kits;
    std::set<int> goggles;
    // The count is drawn, so one pickup could not show both values. If the draw were even and
    // independent, twelve kits would all agree about once in 2048 runs (2 / 2^12).
    for (int n = 0; n < 12; ++n) {
        world.On(0, [&](NetworkClient& c) {
            c.InstantiateRoomObject("MedKitItem", world.Spot(float(n)), Math::Identity());
            c.InstantiateRoomObject("GoggleItem", world.Spot(float(n)), Math::Identity());
        });
        world.Advance(0.1);
        world.On(0, [&](NetworkClient&) {
            // A pickup left from an earlier round is read again here; the sets drop the repeats,
            // so no round has to clear up after itself.
            for (HealthPickup* p : world.device(0).world().FindObjectsOfType<HealthPickup>(true))
                (p->Goggle ? goggles : kits).insert(p->itemCount);
        });
    }
    // The sets must match exactly: the check fails when 1 or 2 never came up, and also when a
    // stray count such as 0 or 3 did.
    EXPECT_EQ(kits, (std::set<int>{1, 2}));
    EXPECT_EQ(goggles, (std::set<int>{1}));
    // The other phone follows the master's count.
    world.Advance(0.5);
    for (HealthPickup* p : world.device(0).world().FindObjectsOfType<HealthPickup>(true)) {
        // A pickup is matched to its copy by object name, so the name has to be the same on both
        // phones and different for each pickup.
        HealthPickup* copy = world.Find<HealthPickup>(1, p->gameObject().name());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->itemCount, p->itemCount);
    }
}

TEST_F(ItemPickups, ATutorialHuntKitPickupKeepsItsOneKit) {
    // The flag is cleared on phone 0, which creates the pickups, and before the first one is made.
    // Six kits are used because a draw of one or two could give a single 1 by luck.
    world.On(0, [&](NetworkClient&) { Constants::IsGameplayTutorialComplete(false); });
    for (int n = 0; n < 6; ++n) {
        world.On(0, [&](NetworkClient& c) {
            c.InstantiateRoomObject("MedKitItem", world.Spot(float(n)), Math::Identity());
        });
    }
    world.Advance(0.1);
    for (HealthPickup* p : world.device(0).world().FindObjectsOfType<HealthPickup>(true))
        EXPECT_EQ(p->itemCount, 1);
}

TEST_F(ItemPickups, FullTrapsPlayTheFullSoundAndKeepTheCount) {
    const std::string traps = world.DropItem("TrapItem", world.Spot(), 2);
    // The carrier is filled from maxTraps rather than a fixed number, so the test holds when the
    // limit changes.
    world.On(1, [&](NetworkClient&) { world.manager(1)->trapInHand = world.manager(1)->maxTraps; });
    world.TakeItem(1, traps);
    // The checks that follow expect nothing to have changed. The wait gives a wrongly sent taking
    // time to reach the master, which it would not have if they ran at once.
    world.Advance(0.5);
    EXPECT_EQ(world.Plays(1, "pickup_full"), 1);
    EXPECT_EQ(world.Plays(1, "pickup_trap"), 0);
    EXPECT_EQ(world.manager(1)->trapInHand, world.manager(1)->maxTraps);
    // Both phones are asked, because a refused taking must leave the master's count and the
    // taker's own copy alone.
    EXPECT_EQ(world.Find<HealthPickup>(0, traps)->itemCount, 2);
    EXPECT_EQ(world.Find<HealthPickup>(1, traps)->itemCount, 2);
}

TEST_F(ItemPickups, ANonMasterTakesTheLastKitOnceAndThePickupGoesWhenTheMasterCounts) {
    const std::string kit = world.DropItem("MedKitItem", world.Spot(), 1);
    world.TakeItem(1, kit);
    // No time is advanced between the two calls, so the taker's phone has to refuse the second one
    // by itself. Without that local guard the hunter would hold two kits from a pickup of one.
    world.TakeItem(1, kit);  // before the master has counted: the pickup is empty here
    EXPECT_EQ(world.manager(1)->healthkitInHand, 1) << "added at once, and only once";
    EXPECT_EQ(world.Plays(1, "pickup_medkit"), 1);
    EXPECT_TRUE(world.Everywhere(kit, true)) << "the master has not counted yet";
    // The removal has to travel to both phones, so the test polls for it instead of trusting a
    // fixed wait.
    ASSERT_TRUE(world.AdvanceUntil([&] { return world.Everywhere(kit, false); }));
    // The master does the counting but did not take the kit, so its own hunter stays without one.
    EXPECT_EQ(world.manager(0)->healthkitInHand, 0);
}

TEST_F(ItemPickups, TwoKitsGoToTwoTakingsAndTheMastersCountDecides) {
    const std::string kit = world.DropItem("MedKitItem", world.Spot(), 2);
    world.TakeItem(1, kit);
    // After this wait both phones must have gone from 2 to 1. The second taking then brings the
    // count to 0, which removes the object everywhere.
    world.Advance(0.5);
    EXPECT_TRUE(world.Everywhere(kit, true));
    EXPECT_EQ(world.Find<HealthPickup>(0, kit)->itemCount, 1);
    EXPECT_EQ(world.Find<HealthPickup>(1, kit)->itemCount, 1);
    world.TakeItem(0, kit);  // the master's own hunter takes the last
    world.Advance(0.5);
    EXPECT_TRUE(world.Everywhere(kit, false));
    EXPECT_EQ(world.manager(0)->healthkitInHand, 1);
    EXPECT_EQ(world.manager(1)->healthkitInHand, 1);
}

// One row of the weapon table: the bullets in `slot` before and after one taking. An `expected`
// equal to `ammo` means the pickup is refused. `name` becomes part of the test's name, so it must
// be unique and use only letters, digits and underscores.
struct BulletCase {
    const char* name;
    int slot;
    int ammo;
    int expected;
};

// Adds the parameter to the item fixture, so each row runs in a match of its own.
class Bullets : public ItemPickups, public ::testing::WithParamInterface<BulletCase> {};

TEST_P(Bullets, TheWeaponInHandGetsItsGroupsAmountCappedAtItsMaximum) {
    const BulletCase& c = GetParam();
    world.Carry(1, {c.slot}, c.slot);
    // The start value is set after the weapon is given, so that the pickup meets exactly the row's
    // number.
    world.On(1, [&](NetworkClient&) { world.weapons(1)->weapon(c.slot)->ammo = c.ammo; });
    // The box holds two so that one taking leaves it standing. With one it would be removed, and
    // there would be no count left to read below.
    const std::string box = world.DropItem("AmmoItem", world.Spot(), 2);
    world.TakeItem(1, box);
    // The bullets are read before time advances: the taker has them at once, while the master's
    // count is read only after the wait.
    world.On(
        1, [&](NetworkClient&) { EXPECT_EQ(world.weapons(1)->weapon(c.slot)->ammo, c.expected); });
    world.Advance(0.5);
    // A capped filling still uses up one item: 250 of 270 has room for only 20 of the 30 bullets,
    // yet the box goes from 2 to 1. At 90 of 90 nothing fits, the box keeps 2 and the full sound
    // plays.
    const bool filled = c.expected > c.ammo;
    EXPECT_EQ(world.Find<HealthPickup>(0, box)->itemCount, filled ? 1 : 2);
    EXPECT_EQ(world.Plays(1, filled ? "pickup_ammo" : "pickup_full"), 1);
}

// weapons.json: 7 (BrushSmg) holds 270, 1 (HunterRifle) 90, 6 (DoubleBarrel) 24.
INSTANTIATE_TEST_SUITE_P(ByWeapon, Bullets,
                         ::testing::Values(BulletCase{"ThirtyForSevenCappedAtItsMaximum", 7, 250,
                                                      270},
                                           BulletCase{"ThirtyForSeven", 7, 50, 80},
                                           BulletCase{"TwelveForOne", 1, 50, 62},
                                           BulletCase{"ThePickupsOwnAmountForSix", 6, 5, 17},
                                           BulletCase{"AFullWeaponTakesNothing", 1, 90, 90}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BulletGroups, TwelveOrThirtyByWeaponNumberAndNoneForTheRest) {
    for (int n : {1, 2, 3, 4, 5, 8, 13, 14, 15, 17, 20})
        EXPECT_EQ(HealthPickup::BulletsFor(n), 12) << n;
    for (int n : {7, 9, 16, 18, 19})
        EXPECT_EQ(HealthPickup::BulletsFor(n), 30) << n;
    // No value is different from zero bullets: weapon 6 is in this list and still goes from 5 to
    // 17 in the table above, by the pickup's own amount. The numbers just outside the range, 21
    // and -1, must give no value too.
    for (int n : {0, 6, 10, 11, 12, 21, -1})
        EXPECT_EQ(HealthPickup::BulletsFor(n), std::nullopt) << n;
}

TEST_F(ItemPickups, EmptyHandsTakeNoBullets) {
    // The hunter owns weapon 1 but holds slot 0. The bullets must not go to the weapon that is
    // only carried, nor may the pickup draw it.
    world.Carry(1, {1}, 0);
    const std::string box = world.DropItem("AmmoItem", world.Spot(), 1);
    world.TakeItem(1, box);
    world.Advance(0.5);
    EXPECT_EQ(world.Plays(1, "pickup_full"), 1);
    // The box holds a single item, so it would have vanished if the taking had counted.
    EXPECT_TRUE(world.Everywhere(box, true));
    EXPECT_EQ(world.weapons(1)->currentWeapon, 0);
}

TEST_F(ItemPickups, AGrenadePickupFillsTheGrenadeSlotByOne) {
    // The slot is set directly and no weapon is put in hand first, since grenades go to their own
    // slot. Starting from 3 shows that one is added rather than the slot being set to one.
    world.On(
        1, [&](NetworkClient&) { world.weapons(1)->weapon(HealthPickup::kGrenadeSlot)->ammo = 3; });
    const std::string grenades = world.DropItem("GrenadeDrop", world.Spot(), 1);
    world.TakeItem(1, grenades);
    world.On(1, [&](NetworkClient&) {
        EXPECT_EQ(world.weapons(1)->weapon(HealthPickup::kGrenadeSlot)->ammo, 4);
    });
}

TEST_F(ItemPickups, FoodAndDrinkFillTheirCarriers) {
    const std::string food = world.DropItem("FoodItem", world.Spot(), 1);
    // A different spot from the food's, so the two pickups do not lie on top of each other.
    const std::string drink = world.DropItem("DrinkItem", world.Spot(1), 1);
    world.TakeItem(1, food);
    world.TakeItem(1, drink);
    EXPECT_EQ(world.manager(1)->hungerItemInHand, 1);
    EXPECT_EQ(world.manager(1)->thirstItemInHand, 1);
}

// Stands in for the tutorial manager: its interface objects and the steps reported.
struct TutorialStandIn final : Object, TutorialPort {
    std::vector<Ref<GameObject>> ui;
    void StartGameplayTutorial() override {}
    void NextTutorial(float, int) override {}
    GameObject* TutorialUi(int index) override {
        // The size is cast to int to keep the comparison signed. An index of -1 or one past the
        // end gives null instead of reading outside the vector.
        return index >= 0 && index < static_cast<int>(ui.size())
                   ? ui[static_cast<size_t>(index)].get()
                   : nullptr;
    }
};

TEST_F(ItemPickups, GogglesInTheTutorialHuntHideTheirHintAndAreStepSix) {
    TutorialRecorder steps;
    TutorialStandIn tutorial;
    world.On(1, [&](NetworkClient&) {
        // The flags are set on the taker's phone, as are the two ports below.
        Constants::IsGameplayTutorialComplete(false);
        Constants::PlayTutorialHuntOnline(true);
        // Twenty objects make index 19, the hint, the last one. Its neighbour 18 serves as the
        // control that must stay visible.
        for (int i = 0; i < 20; ++i)
            tutorial.ui.push_back(world.device(1).world().Create("ui" + std::to_string(i)));
        gameplayTutorialPort.Bind(steps, steps);
        tutorialPort.Bind(tutorial, tutorial);
    });
    const std::string goggles = world.DropItem("GoggleItem", world.Spot(), 1);
    world.TakeItem(1, goggles);
    EXPECT_FALSE(tutorial.ui[19]->activeSelf());
    EXPECT_TRUE(tutorial.ui[18]->activeSelf());
    // The whole list is compared, so a step reported twice fails as well as a wrong one.
    EXPECT_EQ(steps.steps, (std::vector<std::pair<float, int>>{{0.0f, 6}}));
    world.On(1, [&](NetworkClient&) {
        // Both ports refer to locals of this test and must be released before it returns. The
        // checks above are EXPECTs, so a failure there still reaches this point.
        gameplayTutorialPort.Unbind(steps);
        tutorialPort.Unbind(tutorial);
    });
}

TEST_F(ItemPickups, TheTallyCountsWhatWasTaken) {
    // Only differences are compared, so whatever was counted earlier does not matter.
    const PickupTally before = world.On(1, [](NetworkClient&) { return PickupTally::Current(); });
    world.TakeItem(1, world.DropItem("MedKitItem", world.Spot(), 1));
    world.Carry(1, {1}, 1);
    // The rifle is emptied so that the bullets are accepted; a full one would refuse them and the
    // ammunition tally would not move.
    world.On(1, [&](NetworkClient&) { world.weapons(1)->weapon(1)->ammo = 0; });
    world.TakeItem(1, world.DropItem("AmmoItem", world.Spot(1), 1));
    const PickupTally after = world.On(1, [](NetworkClient&) { return PickupTally::Current(); });
    EXPECT_EQ(after.items - before.items, 1);
    EXPECT_EQ(after.ammo - before.ammo, 1);
}

// --- The ammunition box -------------------------------------------------------------------

TEST_F(ItemPickups, TheAmmunitionBoxRefillsTheWeaponInHandAndStays) {
    world.Carry(1, {1}, 1);
    world.On(1, [&](NetworkClient&) {
        AmmoPickup* box = world.device(1).world().FindObjectOfType<AmmoPickup>(true);
        // A failed ASSERT leaves only this lambda, so the sound checks after it still run.
        ASSERT_NE(box, nullptr) << "the map places ammunition boxes";
        Weapon& rifle = *world.weapons(1)->weapon(1);
        rifle.ammo = 50;
        // Three uses from 50: the first adds 30 and gives 80, the second has room for 10 and stops
        // at 90, the third finds the rifle full. That makes two ammunition sounds and one full
        // sound.
        box->PickUpItem();
        EXPECT_EQ(rifle.ammo, 80);
        box->PickUpItem();
        EXPECT_EQ(rifle.ammo, 90) << "capped";
        box->PickUpItem();
        EXPECT_EQ(rifle.ammo, 90);
        EXPECT_FALSE(box->gameObject().destroyRequested());
    });
    EXPECT_EQ(world.Plays(1, "pickup_ammo"), 2);
    EXPECT_EQ(world.Plays(1, "pickup_full"), 1);
}

// --- The ammunition counter ---------------------------------------------------------------

TEST(AmmoCounter, ShowsLoadedAndReserveOrTheReserveAlone) {
    TestDevice device;
    GameObject& label = device.world().Create("weaponAmmo");
    Text& text = label.AddComponent<Text>();
    AmmoText& counter = label.AddComponent<AmmoText>();
    counter.uiTextComponent = text;
    counter.ammoleft = 12;
    counter.ammoTotal = 90;
    counter.UpdateAmo();
    EXPECT_EQ(text.text, "12 / 90");

    // The foreign text shows whether the counter writes: a second update with the same 12 and 90
    // must leave it standing.
    text.text = "written elsewhere";
    counter.UpdateAmo();
    EXPECT_EQ(text.text, "written elsewhere") << "unchanged values are not written again";

    counter.showMags = false;
    // The numbers have not changed, so the label is switched off and on to make the next update
    // write in the new form.
    label.SetActive(false);
    label.SetActive(true);  // enabling forgets what was shown
    counter.UpdateAmo();
    EXPECT_EQ(text.text, "90");
}

TEST_F(ItemPickups, TheHudCounterFollowsTheWeaponInHand) {
    world.Carry(1, {1}, 1);
    world.On(1, [&](NetworkClient&) {
        Weapon& rifle = *world.weapons(1)->weapon(1);
        // The reserve comes first here and the loaded rounds second, the reverse of the label. Two
        // different numbers make a swap show up.
        rifle.SetAmmunition(42, 17);
        world.weapons(1)->UpdateAmmoDisplay();
    });
    world.Advance(0.1);
    Text* counter = world.hud(1)->weaponAmmo.get();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->text, "17 / 42");
}

}  // namespace
}  // namespace pinehunt::testing

namespace pinehunt::testing {
namespace {

TEST_F(ItemPickups, TheHudsPickUpButtonShowsForAPickupInReachAndTakesIt) {
    GameObject* button = world.hud(1)->weaponPickUpButtton.get();
    ASSERT_NE(button, nullptr);
    world.Advance(0.1);
    EXPECT_FALSE(button->activeSelf()) << "nothing in reach";
    // The point is 1.5 units along the hunter's own view and slightly below the eye, so the kit is
    // in reach whichever way the hunter faces.
    const Vector3 ahead = world.On(1, [&](NetworkClient&) {
        const Transform& eye = world.local(1)->fpsCamera->transform();
        return eye.position() + eye.forward() * 1.5f - Vector3(0, 0.1f, 0);
    });
    const std::string kit = world.DropItem("MedKitItem", ahead, 1);
    world.Advance(0.1);
    ASSERT_TRUE(button->activeSelf());
    world.On(1, [&](NetworkClient&) { EXPECT_TRUE(button->GetComponent<Button>()->Click()); });
    EXPECT_EQ(world.manager(1)->healthkitInHand, 1);
    ASSERT_TRUE(world.AdvanceUntil([&] { return world.Everywhere(kit, false); }));
    // The button is refreshed as time advances, so it gets one more step after the pickup has
    // gone.
    world.Advance(0.1);
    EXPECT_FALSE(button->activeSelf());
}

}  // namespace
}  // namespace pinehunt::testing
