#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PlayerKitTestSupport.h"
#include "platform/kits/player/WeaponSet.h"
#include "platform/kits/player/WeaponSetBuilder.h"

namespace pinehunt::testing {
namespace {

using ::testing::ElementsAre;

// Slots: 0 hands, 1 pistol (owned), 2 rifle, 3 shotgun, 4 grenades.
class WeaponSetTest : public ::testing::Test {
  protected:
    WeaponSetTest() {
        device->Service<PhysicsWorld>();
        hunter.setTag("Player");
        hunter.AddComponent<CapsuleCollider>(0.4f, 2.0f);  // the shooter's own capsule
        const std::vector<WeaponDefinition> slots = {
            Unarmed(), Gun("Pistol", 1, true), Gun("Rifle", 7), Gun("Shotgun", 3), Grenades()};
        set = &BuildWeaponSet(hunter, slots);
        set->shooterActor = 5;
        set->ammoDisplay.AddListener([this](int loaded, int total) {
            shownLoaded = loaded;
            shownTotal = total;
        });
    }

    std::vector<bool> Owned() const {
        std::vector<bool> out;
        for (const auto& w : set->weaponOrder)
            out.push_back(w->haveWeapon);
        return out;
    }
    // Waits out the fire rate between shots.
    void NextShotAllowed() { device.Advance(0.3); }

    TestDevice device;
    GameObject& hunter = device.world().Create("Hunter");
    WeaponSet* set = nullptr;
    int shownLoaded = -1;
    int shownTotal = -1;
};

TEST_F(WeaponSetTest, BuildingPutsTheFirstOwnedWeaponInHandAndCounts) {
    EXPECT_EQ(set->slotCount(), 5);
    EXPECT_EQ(set->currentWeapon, 1);
    EXPECT_EQ(set->totalWeapons, 1);  // hands and grenades take no room
    EXPECT_THAT(Owned(), ElementsAre(true, true, false, false, false));
    EXPECT_TRUE(set->weaponOrder[1]->gameObject().activeSelf());
    EXPECT_FALSE(set->weaponOrder[2]->gameObject().activeSelf());
    EXPECT_EQ(set->FindByNumber(7), set->weaponOrder[2].get());
    EXPECT_EQ(set->SlotOfNumber(99), -1);
}

TEST_F(WeaponSetTest, SelectTakesOnlyOwnedSlotsOrEmptyHands) {
    std::vector<int> selected;
    set->weaponSelected.AddListener([&](int slot) { selected.push_back(slot); });

    EXPECT_FALSE(set->SelectWeapon(2));  // not owned
    EXPECT_FALSE(set->SelectWeapon(9));  // no such slot
    EXPECT_EQ(set->currentWeapon, 1);

    set->SetOwned(2, true);
    EXPECT_TRUE(set->SelectWeapon(2));
    EXPECT_EQ(set->currentWeaponBehaviour()->definition().name, "Rifle");
    EXPECT_TRUE(set->weaponOrder[2]->gameObject().activeSelf());
    EXPECT_FALSE(set->weaponOrder[1]->gameObject().activeSelf());
    EXPECT_EQ(shownLoaded, 10);
    EXPECT_EQ(shownTotal, 20);

    set->SetOwned(0, false);  // the shop gives up the empty-hands slot
    EXPECT_TRUE(set->SelectWeapon(0));
    EXPECT_THAT(selected, ElementsAre(2, 0));
    EXPECT_TRUE(device->log().Contains("not owned", LogLevel::Warning));
    EXPECT_TRUE(device->log().Contains("no weapon slot 9", LogLevel::Error));
}

TEST_F(WeaponSetTest, RecountCountsOwnedWeaponsThatTakeRoom) {
    // The equip after a revive with two kept weapons: slot 1 taken away, 2 and 3 given.
    set->SetOwned(1, false);
    set->SetOwned(2, true);
    set->SetOwned(3, true);
    set->SetOwned(4, true);
    EXPECT_TRUE(set->SelectWeapon(2));
    set->RecountWeapons();
    EXPECT_EQ(set->totalWeapons, 2);
    EXPECT_TRUE(set->isFull());
    EXPECT_THAT(Owned(), ElementsAre(true, false, true, true, true));
}

TEST_F(WeaponSetTest, DropTakesTheWeaponOutAndSelectsAnother) {
    set->SetOwned(2, true);
    set->SetOwned(3, true);
    set->SelectWeapon(3);
    set->RecountWeapons();
    std::vector<std::string> dropped;
    set->dropped.AddListener([&](Weapon& w) { dropped.push_back(w.definition().name); });

    // In hand: the nearest owned slot below takes over.
    EXPECT_TRUE(set->DropWeapon(3));
    EXPECT_EQ(set->currentWeapon, 2);
    EXPECT_EQ(set->totalWeapons, 2);

    // Not in hand: the hand stays.
    EXPECT_TRUE(set->DropWeapon(1));
    EXPECT_EQ(set->currentWeapon, 2);

    // The last one: empty hands.
    EXPECT_TRUE(set->DropWeapon(2));
    EXPECT_EQ(set->currentWeapon, 0);
    EXPECT_EQ(set->totalWeapons, 0);
    EXPECT_THAT(dropped, ElementsAre("Shotgun", "Pistol", "Rifle"));

    // Refused: not owned, not droppable.
    EXPECT_FALSE(set->DropWeapon(2));
    EXPECT_FALSE(set->DropWeapon(0));
    EXPECT_EQ(dropped.size(), 3u);
}

TEST_F(WeaponSetTest, DropOfTheLowestSlotFallsBackUpwards) {
    set->SetOwned(3, true);
    set->RecountWeapons();
    EXPECT_TRUE(set->DropWeapon(1));
    EXPECT_EQ(set->currentWeapon, 3);
}

TEST_F(WeaponSetTest, ReleaseGivesUpAnySlotWithoutADropEvent) {
    int drops = 0;
    set->dropped.AddListener([&](Weapon&) { ++drops; });
    // The tutorial's disarm: empty hands, every slot from 1 released.
    EXPECT_TRUE(set->SelectWeapon(0));
    for (int slot = 1; slot < set->slotCount(); ++slot)
        EXPECT_TRUE(set->ReleaseWeapon(slot));
    set->RecountWeapons();
    EXPECT_THAT(Owned(), ElementsAre(true, false, false, false, false));
    EXPECT_EQ(set->totalWeapons, 0);
    EXPECT_EQ(drops, 0);
}

TEST_F(WeaponSetTest, ShotsUseTheClipThenReloadFromTheReserve) {
    Weapon& pistol = *set->currentWeaponBehaviour();
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(set->FireCurrent(), FireOutcome::Fired) << i;
        NextShotAllowed();
        if (i < 9) {
            EXPECT_EQ(pistol.bulletsLeft, 9 - i);
        }
    }
    // The clip emptied with the tenth shot and the reload started by itself: 1 s.
    EXPECT_TRUE(pistol.doReload());
    EXPECT_EQ(pistol.bulletsLeft, 0);
    device.Advance(1.0);
    EXPECT_FALSE(pistol.doReload());
    EXPECT_EQ(pistol.bulletsLeft, 10);
    EXPECT_EQ(pistol.ammo, 10);
    EXPECT_EQ(shownLoaded, 10);
    EXPECT_EQ(shownTotal, 10);

    // Empty the rest: 10 shots, reload, 10 shots; then nothing is left.
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(set->FireCurrent(), FireOutcome::Fired);
        NextShotAllowed();
    }
    device.Advance(1.0);
    EXPECT_EQ(pistol.bulletsLeft, 10);
    EXPECT_EQ(pistol.ammo, 0);
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(set->FireCurrent(), FireOutcome::Fired);
        NextShotAllowed();
    }
    EXPECT_EQ(set->FireCurrent(), FireOutcome::OutOfAmmo);
    EXPECT_FALSE(pistol.doReload());
    EXPECT_TRUE(pistol.haveWeapon);  // an empty gun is kept
}

TEST_F(WeaponSetTest, FireRateReloadAndSwitchingGateTheShots) {
    Weapon& pistol = *set->currentWeaponBehaviour();
    EXPECT_EQ(set->FireCurrent(), FireOutcome::Fired);
    EXPECT_EQ(set->FireCurrent(), FireOutcome::TooSoon);
    EXPECT_EQ(pistol.bulletsLeft, 9);
    NextShotAllowed();

    EXPECT_TRUE(set->ReloadCurrent());
    EXPECT_EQ(set->FireCurrent(), FireOutcome::Reloading);
    EXPECT_FALSE(set->ReloadCurrent());  // one at a time

    // Switching away cancels the reload; nothing moved from the reserve.
    set->SelectWeapon(0);
    device.Advance(1.2);
    EXPECT_FALSE(pistol.doReload());
    EXPECT_EQ(pistol.bulletsLeft, 9);
    EXPECT_EQ(pistol.ammo, 20);
    EXPECT_EQ(set->FireCurrent(), FireOutcome::NoWeapon);

    // A full clip does not reload.
    set->SelectWeapon(1);
    pistol.bulletsLeft = 10;
    EXPECT_FALSE(set->ReloadCurrent());
}

TEST_F(WeaponSetTest, RefillIsCappedAndBringsBackALostGrenadeSlot) {
    Weapon& pistol = *set->weaponOrder[1];
    EXPECT_EQ(set->RefillAmmo(pistol, 30), 30);
    EXPECT_EQ(pistol.ammo, 50);
    EXPECT_EQ(set->RefillAmmo(pistol, 30), 10);  // capped at maxAmmo 60
    EXPECT_EQ(pistol.ammo, 60);
    EXPECT_EQ(set->RefillAmmo(pistol, -5), 0);
    EXPECT_EQ(shownTotal, 60);

    // Use the grenades up: the slot is lost and the pistol comes back to hand.
    set->SetOwned(4, true);
    ASSERT_TRUE(set->SelectWeapon(4));
    Weapon& grenades = *set->weaponOrder[4];
    EXPECT_EQ(set->FireCurrent(), FireOutcome::Fired);
    device.Advance(1.1);  // reload of the second grenade, and the fire rate
    EXPECT_EQ(set->FireCurrent(), FireOutcome::Fired);
    EXPECT_TRUE(grenades.IsEmpty());
    EXPECT_FALSE(grenades.haveWeapon);
    EXPECT_EQ(set->currentWeapon, 1);

    // Two grenades from a reward: owned again and in hand.
    EXPECT_EQ(set->RefillAmmo(grenades, 2), 2);
    EXPECT_TRUE(grenades.haveWeapon);
    EXPECT_EQ(set->currentWeapon, 4);
    EXPECT_EQ(set->FireCurrent(), FireOutcome::StartedReload);

    // An owned weapon only gains ammunition; the hand stays.
    set->SelectWeapon(1);
    set->RefillAmmo(grenades, 1);
    EXPECT_EQ(set->currentWeapon, 1);
}

TEST_F(WeaponSetTest, PickupCountsAreTakenAndBadOnesBecomeZero) {
    Weapon& rifle = *set->weaponOrder[2];
    rifle.SetAmmunition(60, 20);
    EXPECT_EQ(rifle.ammo, 60);
    EXPECT_EQ(rifle.bulletsLeft, 20);
    rifle.SetAmmunition(-3, -1);
    EXPECT_EQ(rifle.ammo, 0);
    EXPECT_EQ(rifle.bulletsLeft, 0);
    EXPECT_TRUE(device->log().Contains("negative ammunition", LogLevel::Warning));
}

TEST_F(WeaponSetTest, RayShotDamagesATargetWithinRangeAndMissesBeyondIt) {
    // The hunter looks along +z from its eye; the pistol reaches 50.
    GameObject& eye = device.world().Create("Eye");
    eye.transform().SetParent(&hunter.transform(), false);
    eye.transform().setLocalPosition({0, 1.6f, 0});
    set->aimObject = eye;
    std::vector<ShotResult> landed;
    set->shotLanded.AddListener([&](const ShotResult& r) { landed.push_back(r); });

    GameObject& bear = TargetBox(device.world(), "Bear", {0, 1.6f, 30}, "Flesh");
    auto& log = bear.AddComponent<ShotLog>();
    ASSERT_EQ(set->FireCurrent(), FireOutcome::Fired);
    ASSERT_EQ(log.shots.size(), 1u);
    EXPECT_FLOAT_EQ(log.shots[0].damage, 25);
    EXPECT_EQ(log.shots[0].attacker, std::optional<int>(5));
    ASSERT_EQ(landed.size(), 1u);
    EXPECT_TRUE(landed[0].hit && landed[0].damagedTarget && landed[0].flesh);
    EXPECT_TRUE(landed[0].showHitMark);
    EXPECT_NEAR(landed[0].where.point.z, 29.5f, 1e-3);

    // Beyond the range: a miss, the ammunition is still spent.
    bear.transform().setPosition({0, 1.6f, 52});
    bear.GetComponent<BoxCollider>()->SyncTransform();
    NextShotAllowed();
    ASSERT_EQ(set->FireCurrent(), FireOutcome::Fired);
    EXPECT_EQ(log.shots.size(), 1u);
    ASSERT_EQ(landed.size(), 2u);
    EXPECT_FALSE(landed[1].hit);
    EXPECT_EQ(set->currentWeaponBehaviour()->bulletsLeft, 8);
}

TEST_F(WeaponSetTest, AHunterIsHitThroughTheReceiverOnTheColliderParent) {
    set->aimObject = hunter;
    hunter.transform().setPosition({0, 1, 0});
    // Another hunter: the receiver sits on the avatar, the "Player" collider on a child.
    GameObject& avatar = device.world().Create("OtherAvatar");
    auto& log = avatar.AddComponent<ShotLog>();
    GameObject& model = TargetBox(device.world(), "Model", {0, 1, 10}, "Player");
    model.transform().SetParent(&avatar.transform());
    // A wall tagged "NoHitMark" in front of a second target.
    GameObject& glass = TargetBox(device.world(), "Glass", {3, 1, 10}, "NoHitMark");

    ASSERT_EQ(set->FireCurrent(), FireOutcome::Fired);
    ASSERT_EQ(log.shots.size(), 1u);
    EXPECT_EQ(log.shots[0].hit.gameObject.get(), &model);

    std::optional<ShotResult> last;
    set->shotLanded.AddListener([&](const ShotResult& r) { last = r; });
    hunter.transform().setRotation(Math::LookRotation({3, 0, 10}));
    NextShotAllowed();
    ASSERT_EQ(set->FireCurrent(), FireOutcome::Fired);
    ASSERT_TRUE(last && last->hit);
    EXPECT_EQ(last->where.gameObject.get(), &glass);
    EXPECT_FALSE(last->showHitMark);
    EXPECT_FALSE(last->damagedTarget);
    EXPECT_EQ(log.shots.size(), 1u);
}

TEST_F(WeaponSetTest, AvatarsUnderOneContainerStillHitEachOther) {
    // Content that keeps every avatar under one scene container: only the shooter's own
    // avatar is passed through, not the whole container.
    GameObject& container = device.world().Create("Players");
    hunter.transform().SetParent(&container.transform());
    hunter.transform().setPosition({0, 1, 0});
    set->shooter = hunter;
    GameObject& other = TargetBox(device.world(), "Other", {0, 1, 10}, "Player");
    other.transform().SetParent(&container.transform());
    auto& log = other.AddComponent<ShotLog>();
    ASSERT_EQ(set->FireCurrent(), FireOutcome::Fired);
    EXPECT_EQ(log.shots.size(), 1u);
}

TEST_F(WeaponSetTest, ADeadBodyOrEmptyHandsDoNotFire) {
    auto& body = hunter.AddComponent<FirstPersonBody>();
    set->body = body;
    body.hitPoints = 5;
    body.ApplyDamage(10);
    EXPECT_EQ(set->FireCurrent(), FireOutcome::OwnerDead);
    EXPECT_FALSE(set->ReloadCurrent());
    EXPECT_EQ(set->currentWeaponBehaviour()->bulletsLeft, 10);
}

TEST(WeaponDefinitionTest, ContentProblemsNameTheField) {
    struct Case {
        const char* label;
        void (*spoil)(WeaponDefinition&);
        const char* field;
    };
    const std::vector<Case> cases = {
        {"negative number", [](WeaponDefinition& d) { d.weaponNumber = -1; }, "weaponNumber"},
        {"ray without range", [](WeaponDefinition& d) { d.range = 0; }, "range"},
        {"start ammo above max", [](WeaponDefinition& d) { d.startAmmo = 500; }, "startAmmo"},
        {"clip of zero", [](WeaponDefinition& d) { d.bulletsPerClip = 0; }, "bulletsPerClip"},
        {"overfull clip", [](WeaponDefinition& d) { d.startBulletsLeft = 11; }, "startBulletsLeft"},
        {"negative fire rate", [](WeaponDefinition& d) { d.fireRate = -1; }, "fireRate"},
    };
    EXPECT_FALSE(Gun("Pistol", 1).Problem());
    EXPECT_FALSE(Unarmed().Problem());
    EXPECT_FALSE(Grenades().Problem());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        WeaponDefinition d = Gun("Pistol", 1);
        c.spoil(d);
        auto problem = d.Problem();
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->rfind(c.field, 0), 0u) << *problem;
    }
}

TEST(WeaponDefinitionDeathTest, ABadDefinitionStopsTheBuild) {
    TestDevice device;
    GameObject& owner = device.world().Create("Hunter");
    WeaponDefinition bad = Gun("Broken", 2);
    bad.range = -1;
    const std::vector<WeaponDefinition> slots = {Unarmed(), bad};
    EXPECT_DEATH(BuildWeaponSet(owner, slots), "Broken.*range");
}

}  // namespace
}  // namespace pinehunt::testing
