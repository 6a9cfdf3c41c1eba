// Automatic fire at what the crosshair covers, and its switch.

#include "CombatMatch.h"
#include "platform/engine/ui/Image.h"
#include "platform/kits/player/Weapon.h"
#include "support/TestDevice.h"

namespace pinehunt::testing {
namespace {

TEST(AutoShoot, FiresAtABearInRangeUnderTheCrosshairAsOftenAsTheWeaponAllows) {
    CombatMatch match;
    CreatureAI& bear = match.CreatureAhead(0, "Bear", 20);
    Weapon* weapon =
        match.On(0, [&](NetworkClient&) { return match.weapons(0)->currentWeaponBehaviour(); });
    ASSERT_NE(weapon, nullptr);
    ASSERT_FALSE(weapon->unarmed());
    // Read before any time runs, so the drop in bulletsLeft afterwards is what automatic fire
    // used.
    const int loaded = weapon->bulletsLeft;
    const double fireRate = weapon->fireRate();
    match.Advance(1.0);
    // The bound on shots allows one at once and one more per full interval: a fireRate of 0.3 s
    // would give int(3.33) + 1 = 4 for this second.
    const int shots = match.Aim(0).autoShots();
    EXPECT_GT(shots, 0);
    // Never faster than the kit's rate of fire: at most one shot per fireRate seconds.
    EXPECT_LE(shots, static_cast<int>(1.0 / fireRate) + 1);
    // One bullet goes per shot, and the floor at zero covers a magazine that runs empty. The
    // equality also needs a second without a reload, which would put bullets back.
    EXPECT_EQ(weapon->bulletsLeft, std::max(0, loaded - shots));
    EXPECT_EQ(match.On(0, [](NetworkClient&) { return Marker::Aim().markerObject.get(); }),
              &bear.gameObject());
}

TEST(AutoShoot, WithAutomaticFireOffOnlyTheMarkerDataChanges) {
    CombatMatch match;
    // Switched off before the bear is placed, so not even the first frame with a target can fire.
    match.On(0, [](NetworkClient&) {
        ToggleAutoshoot::SetAutoShoot(false);
        return 0;
    });
    CreatureAI& bear = match.CreatureAhead(0, "Bear", 20);
    Weapon* weapon =
        match.On(0, [&](NetworkClient&) { return match.weapons(0)->currentWeaponBehaviour(); });
    const int loaded = weapon->bulletsLeft;
    match.Advance(1.0);
    EXPECT_EQ(match.Aim(0).autoShots(), 0);
    EXPECT_EQ(weapon->bulletsLeft, loaded);
    const MarkerAim aim = match.On(0, [](NetworkClient&) { return Marker::Aim(); });
    EXPECT_EQ(aim.markerObject.get(), &bear.gameObject());
    // The marker holds the point where the aim meets the box, not the centre of the object: 20
    // units ahead less the 1 unit the box reaches towards the eye gives 19.
    EXPECT_NEAR(aim.markerPosition.z, match.Eye(0).z + 19, 0.05f) << "the box's near face";
}

TEST(AutoShoot, ACreatureBeyondTheWeaponsRangeIsNeitherCoveredNorShot) {
    CombatMatch match;
    const float range = match.On(
        0, [&](NetworkClient&) { return match.weapons(0)->currentWeaponBehaviour()->range(); });
    // The margin has to exceed the box's reach towards the eye. With the near face 1 unit closer
    // than the centre, the bear still begins 4 units out of range.
    CreatureAI& bear = match.CreatureAhead(0, "Bear", range + 5);
    match.Advance(0.5);
    EXPECT_EQ(match.Aim(0).autoShots(), 0);
    // (The forest's scenery may be covered; the bear is not.)
    EXPECT_NE(match.On(0, [](NetworkClient&) { return Marker::Aim().markerObject.get(); }),
              &bear.gameObject());
}

TEST(AutoShoot, AnUntaggedObjectIsCoveredButNotShot) {
    CombatMatch match;
    CreatureAI& rock = match.CreatureAhead(0, "Rock", 10);
    match.On(0, [&](NetworkClient&) {
        // Only the tag changes. The object keeps its creature component and its place under the
        // crosshair, so the tag alone decides that no shot is fired.
        rock.gameObject().setTag("Untagged");
        return 0;
    });
    match.Advance(0.5);
    EXPECT_EQ(match.Aim(0).autoShots(), 0);
    EXPECT_EQ(match.On(0, [](NetworkClient&) { return Marker::Aim().markerObject.get(); }),
              &rock.gameObject());
}

TEST(ToggleAutoshoot, AFreshInstallHasAutomaticFireOnAndATogglStoresZero) {
    TestDevice device;
    EXPECT_TRUE(ToggleAutoshoot::AutoShoot());
    // Reading the setting must not write it: a missing key means on, and it stays missing until
    // the player chooses.
    EXPECT_FALSE(device->prefs().HasKey("AutoShoot"));
    GameObject& button = GameObject::Create("btnAutoshoot");
    Image& image = button.AddComponent<Image>();
    GameObject& switchObject = GameObject::Create("switch");
    ToggleAutoshoot& toggle = switchObject.AddComponent<ToggleAutoshoot>();
    toggle.btnAutoshoot = image;
    // This brings the sprite in line with the setting and leaves the setting alone. Had it flipped
    // the value, the ToggleAutoShoot below would store 1 instead of 0.
    toggle.ToggleButton();
    EXPECT_EQ(image.sprite, toggle.On);

    toggle.ToggleAutoShoot();
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(device->prefs().GetInt("AutoShoot", -1), 0);
    EXPECT_FALSE(ToggleAutoshoot::AutoShoot());
    EXPECT_EQ(image.sprite, toggle.off);

    // The call is static and names no button, so the sprite can only change through the toggle
    // that registered itself earlier.
    ToggleAutoshoot::SetAutoShoot(true);
    EXPECT_EQ(device->prefs().GetInt("AutoShoot", -1), 1);
    EXPECT_EQ(image.sprite, toggle.On) << "setting refreshes the registered button";
}

TEST(ToggleAutoshoot, AStoredValueOtherThanOneReadsOff) {
    TestDevice device;
    // Two is not zero, so a reader that took any nonzero value as on would fail here.
    device->prefs().SetInt("AutoShoot", 2);
    EXPECT_FALSE(ToggleAutoshoot::AutoShoot());
}

}  // namespace
}  // namespace pinehunt::testing
