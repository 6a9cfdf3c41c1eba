// The autopilot walks to a pickup it needs and takes it through the HUD's pick-up button.

#include <gtest/gtest.h>

#include "combat/HealthPickup.h"
#include "combat/PickupTally.h"
#include "sim/Autopilot.h"
#include "support/FieldItemsWorld.h"

namespace pinehunt::testing {
namespace {

// Sets a hunter with one kit and no reserve ammunition between two spawned pickups, and checks
// that it fetches the bullets and leaves the kit lying. The Autopilot is added last, once the
// pickups are placed and the counters cleared, so that it finds the finished scene. Afterwards the
// world is searched by the pickups' names.
TEST(AutopilotPickups, WithAnEmptyReserveItFetchesBulletsAndWithAKitLeavesTheKitsAlone) {
    MatchWorldOptions options = MatchWorldOptions::With(1);
    options.coins = 0;  // it cannot buy ammunition: only a pickup helps
    FieldItemsWorld world(options);
    GameManager& m = *world.manager(0);
    Weapon* weapon = nullptr;
    std::string bullets, kit;
    world.On(0, [&](NetworkClient& c) {
        m.PickUpHealthKit();  // a kit carried: no kit is needed
        WeaponSet& set = *world.weapons(0);
        weapon = set.currentWeaponBehaviour();
        ASSERT_NE(weapon, nullptr);
        ASSERT_FALSE(weapon->unarmed());
        weapon->SetAmmunition(0, weapon->bulletsPerClip());
        const Vector3 at = world.local(0)->transform().position();
        // The bullets lie 6 metres off and the kit only 3, on the other side, so a hunter that
        // simply took the nearest pickup would fail.
        GameObject* b =
            c.InstantiateRoomObject("AmmoItem", at + Vector3(6, 0.2f, 0), Math::Identity());
        GameObject* k =
            c.InstantiateRoomObject("MedKitItem", at + Vector3(-3, 0.2f, 0), Math::Identity());
        ASSERT_TRUE(b != nullptr && k != nullptr);
        b->GetComponent<HealthPickup>()->doRandom = false;
        k->GetComponent<HealthPickup>()->doRandom = false;
        PickupTally::Current() = {};
        Autopilot::DeviceStats() = {};
        world.local(0)->gameObject().AddComponent<Autopilot>();
    });
    world.Advance(0.1);
    world.On(0, [&](NetworkClient&) {
        // Index 0 is taken to be the bullets and 1 the kit, as they were spawned. The names are
        // copied, since a taken object can no longer be asked.
        bullets =
            world.device(0).world().FindObjectsOfType<HealthPickup>(true)[0]->gameObject().name();
        kit = world.device(0).world().FindObjectsOfType<HealthPickup>(true)[1]->gameObject().name();
    });
    ASSERT_TRUE(world.AdvanceUntil([&] { return weapon->ammo > 0; }, 30)) << "no bullets fetched";
    EXPECT_EQ(weapon->ammo, 12) << "one bullet pickup for this weapon";
    // The extra second gives it time to go for the kit too, if it wanted to.
    world.Advance(1);
    EXPECT_EQ(world.device(0).world().Find(bullets), nullptr) << "its one item was taken";
    EXPECT_NE(world.device(0).world().Find(kit), nullptr) << "a kit was not needed";
    const PickupTally taken = world.On(0, [](NetworkClient&) { return PickupTally::Current(); });
    EXPECT_EQ(taken.ammo, 1);
    EXPECT_EQ(taken.items, 0);
}

}  // namespace
}  // namespace pinehunt::testing
