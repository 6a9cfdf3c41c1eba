// Spawning, the revive position rule, equipping after spawn and revive.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "support/MatchWorld.h"

namespace pinehunt::testing {
namespace {

// These tests start a match on one or more simulated phones, act on one phone's manager or avatar,
// and read the result from the avatars, the weapon sets and the manager's spawn list. Weapons are
// granted about a second after an avatar appears, so the equipping tests look once before that
// moment and once after it. A revival makes a new avatar, so pointers to the avatar and its
// weapons must be fetched again afterwards.
constexpr float kNear = 1e-3f;

// Compares each axis separately, so a failure names the axis that is off.
void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, kNear);
    EXPECT_NEAR(actual.y, expected.y, kNear);
    EXPECT_NEAR(actual.z, expected.z, kNear);
}

TEST(Spawning, BeforeTheTutorialEveryPlayerSpawnsAtTheFirstPoint) {
    MatchWorld world(MatchWorldOptions::With(3, false));
    world.StartMatch();
    for (size_t i = 0; i < world.size(); ++i) {
        GameManager* manager = world.manager(i);
        ASSERT_NE(manager, nullptr);
        // With at least two points in the list, standing on the first is a real choice and not the
        // only possibility.
        ASSERT_GE(manager->FPSSpawnPoint.size(), 2u);
        ASSERT_NE(world.body(i), nullptr);
        ExpectNear(world.body(i)->transform().position(), manager->FPSSpawnPoint[0]);
    }
}
}  // namespace
}  // namespace pinehunt::testing

namespace pinehunt::testing {
namespace {

TEST(Spawning, AfterTheTutorialTheSequentialChoiceTurnsAndTheRandomOneStaysInTheList) {
    MatchWorld world(MatchWorldOptions::With(1, true));
    world.StartMatch();
    GameManager& manager = *world.manager(0);
    const size_t count = manager.FPSSpawnPoint.size();
    ASSERT_GE(count, 3u);
    world.On(0, [&](NetworkClient&) {
        // The sequential choice advances the index first and then returns that point, so from 0
        // the first call gives point 1.
        manager.currentFPSSpawnPoint = 0;
        // One call more than the list is long takes the index past its end: with three points it
        // runs 1, 2, 0, 1.
        for (size_t step = 1; step <= count + 1; ++step) {
            const std::optional<Vector3> p = manager.GetAnTeamSpawnPoint(Team::BIGFOOT, true);
            ASSERT_TRUE(p.has_value());
            EXPECT_EQ(manager.currentFPSSpawnPoint, static_cast<int>(step % count));
            ExpectNear(*p, manager.FPSSpawnPoint[step % count]);
        }
        std::set<size_t> drawn;
        // With three equally likely points, the chance that 200 draws miss a given one is
        // (2/3)^200, roughly 6e-36, so the test does not fail by luck.
        for (int draw = 0; draw < 200; ++draw) {
            const Vector3 p = *manager.GetAnTeamSpawnPoint(Team::None, false);
            auto it = std::find(manager.FPSSpawnPoint.begin(), manager.FPSSpawnPoint.end(), p);
            ASSERT_NE(it, manager.FPSSpawnPoint.end());
            // The set keeps indices, so repeated draws collapse into one. The points must be
            // distinct, because find returns the first match and a duplicate would never be
            // counted.
            drawn.insert(static_cast<size_t>(it - manager.FPSSpawnPoint.begin()));
        }
        EXPECT_EQ(drawn.size(), count) << "every point can be drawn";
    });
}

TEST(Spawning, AnEmptySpawnListIsAContentErrorAndNoAvatarIsMade) {
    MatchWorld world(MatchWorldOptions::With(1, true));
    world.StartMatch();
    GameManager& manager = *world.manager(0);
    world.On(0, [&](NetworkClient&) {
        // The list is emptied only after the match has started, since the first spawn still needs
        // a point.
        manager.FPSSpawnPoint.clear();
        EXPECT_FALSE(manager.GetAnTeamSpawnPoint(Team::FPS, false).has_value());
    });
    EXPECT_TRUE(world.LogHas(0, "no hunter spawn point", LogLevel::Error));
}

TEST(Spawning, ARevivalAppearsAboveWhereTheBodyFellAndMovesThatSpawnPoint) {
    MatchWorld world(MatchWorldOptions::With(2, false));
    world.StartMatch();
    GameManager& manager = *world.manager(1);
    const Vector3 fell(12, 0.5f, -7);
    NetworkPlayer* before = world.local(1);
    world.On(1, [&](NetworkClient&) {
        // The move and the revival share one call with no simulated time between them, so the body
        // is still at this position when it is read.
        world.body(1)->transform().setPosition(fell);
        manager.ReviveMe();
    });
    NetworkPlayer* after = world.local(1);
    ASSERT_NE(after, nullptr);
    // The pointer must differ: a revival replaces the avatar and does not reset the old one.
    EXPECT_NE(after, before);
    // The new avatar stands 2 up and 1 forward on z, so (12, 0.5, -7) becomes (12, 2.5, -6), and
    // the first spawn point is overwritten with the same value.
    ExpectNear(world.body(1)->transform().position(), fell + Vector3(0, 2, 1));
    ExpectNear(manager.FPSSpawnPoint[0], fell + Vector3(0, 2, 1));
    // The other phone needs some time to receive the removal of the old avatar and the creation of
    // the new one.
    world.Advance(0.5);
    // The old avatar is gone everywhere; one avatar per player remains.
    EXPECT_EQ(world.manager(1)->playersList.size(), 2u);
    EXPECT_EQ(world.manager(0)->playersList.size(), 2u);
    NetworkPlayer* remote = world.avatarOf(0, 1);
    ASSERT_NE(remote, nullptr);
    // Equal view ids show that the avatar seen by the other phone is the revived one and not a
    // leftover of the first.
    EXPECT_EQ(remote->PV->viewId(), after->PV->viewId());
}

TEST(Equipping, TheEquippedWeaponIsGivenOneSecondAfterTheSpawnWithItsStoredCamouflage) {
    MatchWorldOptions options = MatchWorldOptions::With(1, true);
    options.weaponEquipped = 4;
    MatchWorld world(options);
    // The stored camouflage is set before the match starts, so it is in place when the weapon is
    // granted.
    world.providers(0).storedCamo = 5;
    world.StartMatch();
    WeaponSet& weapons = *world.weapons(0);
    // StartMatch stops as soon as the avatar exists, well within the second.
    EXPECT_FALSE(weapons.weapon(4)->haveWeapon);
    world.Advance(1.1);
    EXPECT_TRUE(weapons.weapon(4)->haveWeapon);
    EXPECT_EQ(weapons.currentWeapon, 4);
    EXPECT_EQ(weapons.totalWeapons, 1);
    EXPECT_EQ(world.providers(0).camo[weapons.weapon(4)], 5);
}

TEST(Equipping, TheWeaponTestOfferWinsOverTheEquippedWeapon) {
    MatchWorld world(MatchWorldOptions::With(1, true));
    // Slot 7 with camouflage 3. The equipped weapon, slot 1, must then not be granted at all, not
    // merely be left out of the hand.
    world.providers(0).testWeapon = WeaponTestOfferPort::TestWeapon{7, 3};
    world.StartMatch();
    world.Advance(1.1);
    WeaponSet& weapons = *world.weapons(0);
    EXPECT_TRUE(weapons.weapon(7)->haveWeapon);
    EXPECT_FALSE(weapons.weapon(1)->haveWeapon);
    EXPECT_EQ(weapons.currentWeapon, 7);
    EXPECT_EQ(world.providers(0).camo[weapons.weapon(7)], 3);
}

// The order of the owned slots matters: the first is expected in hand after the revival. An
// expectedWeapon1 of -1 means that no second weapon was kept.
struct KeptWeaponsCase {
    const char* name;
    std::vector<std::pair<int, int>> owned;  // slot, camouflage at death
    int expectedWeapon0;
    int expectedWeapon1;
};

class EquippingAfterRevive : public ::testing::TestWithParam<KeptWeaponsCase> {};

TEST_P(EquippingAfterRevive, TheKeptWeaponsComeBackWithTheirCamouflagesAndTheFirstInHand) {
    const KeptWeaponsCase& c = GetParam();
    MatchWorld world(MatchWorldOptions::With(2, true));
    world.StartMatch();
    // The grant that follows the first spawn has to be over, or it could add its weapon on top of
    // the ones set below.
    world.Advance(1.1);
    ProviderRecorder& seams = world.providers(1);
    world.On(1, [&](NetworkClient&) {
        WeaponSet& weapons = *world.weapons(1);
        // The weapon given at the spawn is dropped, so that just the slots of the case are owned
        // at death.
        weapons.ReleaseWeapon(1);
        for (auto [slot, camo] : c.owned) {
            weapons.SetOwned(slot, true);
            seams.camo[weapons.weapon(slot)] = camo;
        }
        world.local(1)->resetfpsPlayer();
        world.body(1)->ApplyDamage(100000);
    });
    // The kept slots are read between the death and the revival, which shows that they are
    // recorded when the player dies.
    GameManager& manager = *world.manager(1);
    EXPECT_EQ(manager.weapon0, c.expectedWeapon0);
    EXPECT_EQ(manager.weapon1, c.expectedWeapon1);
    world.Advance(2.5);
    world.On(1, [&](NetworkClient&) { manager.ReviveMe(); });
    // Fetched again because the weapon set used before the death belonged to the old avatar.
    WeaponSet& revived = *world.weapons(1);
    EXPECT_FALSE(revived.weapon(c.owned[0].first)->haveWeapon) << "not before a second";
    world.Advance(1.1);
    // Slot 0 is left out, as the cases list only weapons from slot 1 upwards.
    for (int slot = 1; slot < revived.slotCount(); ++slot) {
        bool kept = false;
        for (auto [s, camo] : c.owned) {
            if (s != slot) continue;
            kept = true;
            EXPECT_EQ(seams.camo[revived.weapon(slot)], camo) << "slot " << slot;
        }
        // Slots outside the case must be empty, which also catches the equipped weapon being
        // handed out beside the kept ones.
        EXPECT_EQ(revived.weapon(slot)->haveWeapon, kept) << "slot " << slot;
    }
    EXPECT_EQ(revived.currentWeapon, c.owned[0].first);
    EXPECT_EQ(world.local(1)->isDead, 0);
}

// The last case keeps slot 1, the weapon also given at a normal spawn, with camouflage 6, so a
// plain spawn grant could not pass for it.
INSTANTIATE_TEST_SUITE_P(
    KeptWeapons, EquippingAfterRevive,
    ::testing::Values(KeptWeaponsCase{"OneWeapon", {{4, 2}}, 4, -1},
                      KeptWeaponsCase{"TwoWeapons", {{3, 2}, {5, 7}}, 3, 5},
                      KeptWeaponsCase{"SlotOneAmongThem", {{1, 6}, {8, 1}}, 1, 8}),
    [](const ::testing::TestParamInfo<KeptWeaponsCase>& info) { return info.param.name; });

}  // namespace
}  // namespace pinehunt::testing
