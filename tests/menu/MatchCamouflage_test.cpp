// What the loadout sends into a match: a weapon bought and dressed in the menu is carried,
// kept over a revive and dropped in its camouflage; the trial weapon is the one the match
// equips. The match reaches the camouflages and the trial through its ports, which the
// match scene binds.

#include <algorithm>

#include "../support/MatchWorld.h"
#include "LoadoutTestSupport.h"
#include "combat/WeaponPickup.h"
#include "content/LoadoutMatchBinding.h"
#include "menu/MatchWeaponCamo.h"
#include "platform/kits/player/Weapon.h"
#include "platform/kits/player/WeaponSet.h"

namespace pinehunt::testing {
namespace {

constexpr int kBoughtWeapon = 2;  // menu weapon 2 is match slot 2
constexpr int kCamo = 3;          // "camo_snow"

// Reads the first material of the first camouflage entry, which is what gets drawn, so it can
// disagree with the number AppliedCamo reports. The bracketed answers keep a weapon without the
// component apart from an empty material slot in a failed comparison.
std::string BodyMaterial(Weapon& weapon) {
    WeaponCamoApplyInfo* info = weapon.GetComponent<WeaponCamoApplyInfo>();
    if (info == nullptr) return "(no applier)";
    const MaterialRef& m = info->weaponCamosinfo[0].rendrer->sharedMaterials()[0];
    return m ? m->name : "(none)";
}

// In the menu on this device: what `shop` does, with the panels of a fresh menu.
template <typename Fn>
void InTheMenu(Device& d, Fn&& shop) {
    GameObject& host = d.world().Create("MenuStandIns");
    host.AddComponent<MenuStandIns>();
    LoadoutPanels panels = BuildLoadoutPanels(d.world(), SharedLoadoutContent());
    // One frame runs between building the panels and handing them to shop, so purchases are made
    // on a menu that has already been updated once.
    d.Frame(1.0f / 60);
    shop(panels);
}

// A match of two devices in which only device 1 went shopping. Device 0 is the control: it shows
// what a weapon looks like without a bought camouflage, and how device 1 looks from another phone.
class LoadoutInTheMatch : public ::testing::Test {
  protected:
    void Start() {
        world.StartMatch();
        world.Advance(1.1);  // weapons equipped
    }
    // Finds the weapon through the set's own currentWeapon, so a wrongly equipped slot also shows
    // up as a wrong camouflage. It is called inside world.On for the same index, after Start.
    Weapon& Held(size_t i) {
        WeaponSet& set = *world.weapons(i);
        return *set.weapon(set.currentWeapon);
    }

    // The options are put together by a lambda that runs on the spot, because the world needs
    // them, hook included, at the moment the member is constructed.
    MatchWorld world{[] {
        MatchWorldOptions o = MatchWorldOptions::With(2, true);
        o.coins = 20000;
        o.loadout = true;
        o.beforeMatch = [](Device& d, int index) {
            if (index != 1) return;
            InTheMenu(d, [](LoadoutPanels& p) {
                // Each purchase acts on what was previewed just before it, so the order matters:
                // weapon 2 is bought for 2500, then camouflage 3 for 3000 while that weapon is on
                // show.
                p.weapons->PreviewWeapon(kBoughtWeapon);
                p.weapons->BuyWeaponCoins();
                p.camos->PrevieCamo(kCamo);
                p.camos->BuyChemoCoins();
            });
        };
        return o;
    }()};
};

TEST_F(LoadoutInTheMatch, AWeaponBoughtAndDressedInTheMenuIsCarriedInItsCamouflage) {
    Start();
    // Constants takes no device argument, so device 1's coins are read inside On(1).
    world.On(1, [&](NetworkClient&) {
        EXPECT_EQ(Constants::Coins(), 20000 - 2500 - 3000);
        EXPECT_EQ(world.weapons(1)->currentWeapon, kBoughtWeapon);
        Weapon& held = Held(1);
        // The number and the material are checked separately: the number could be recorded without
        // the model being painted.
        EXPECT_EQ(MatchWeaponCamo::AppliedCamo(held), kCamo);
        EXPECT_EQ(BodyMaterial(held), "camo_snow");
    });
    world.On(0, [&](NetworkClient&) {
        EXPECT_EQ(world.weapons(0)->currentWeapon, 1) << "its stored slot, in its own look";
        EXPECT_EQ(MatchWeaponCamo::AppliedCamo(Held(0)), 0);
    });
}

TEST_F(LoadoutInTheMatch, AnotherPhoneSeesTheWeaponInItsCamouflage) {
    Start();
    // Gives device 1's choice a further 0.6 s to reach device 0, whose copy of that hunter is
    // examined next.
    world.Advance(0.6);
    NetworkPlayer* seen = world.avatarOf(0, 1);
    ASSERT_NE(seen, nullptr);
    world.On(0, [&](NetworkClient&) {
        Weapon& copy = *seen->weapons()->weapon(kBoughtWeapon);
        EXPECT_EQ(MatchWeaponCamo::AppliedCamo(copy), kCamo);
        EXPECT_EQ(BodyMaterial(copy), "camo_snow");
        // Camouflage belongs to one slot. Painting the whole set with camouflage 3 would pass the
        // checks above and fail here.
        EXPECT_EQ(BodyMaterial(*seen->weapons()->weapon(1)), "hunterrifle_body")
            << "what device 1 does not carry keeps its own look";
    });
    EXPECT_EQ(world.Property(0, 1, LoadoutMatchBinding::CamoKey(kBoughtWeapon)), kCamo);
}

TEST_F(LoadoutInTheMatch, TheDeadHuntersWeaponIsDroppedAndGivenBackInItsCamouflage) {
    Start();
    world.On(1, [&](NetworkClient&) { world.local(1)->resetfpsPlayer(); });
    // The map's own weapons lie in the forest before anyone dies.
    const std::vector<WeaponPickup*> before =
        world.device(0).world().FindObjectsOfType<WeaponPickup>(true);
    // The hit is dealt on device 0 to its copy of the hunter, so the death has to travel to device
    // 1 before its manager can remember the camouflage.
    world.On(0, [&](NetworkClient&) { world.avatarOf(0, 1)->GetDamage(100000, std::nullopt, -1); });
    world.Advance(0.5);
    std::vector<WeaponPickup*> drops;
    for (WeaponPickup* p : world.device(0).world().FindObjectsOfType<WeaponPickup>(true)) {
        // Pickups are told apart by pointer: whatever was already lying there before the death is
        // not counted as a drop.
        if (std::find(before.begin(), before.end(), p) == before.end()) drops.push_back(p);
    }
    // Stops the test unless there is exactly one drop, since drops[0] is read next and a second
    // copy of the weapon would be an error too.
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0]->myCamoIndex, kCamo);
    EXPECT_EQ(world.manager(1)->weaponCamo0, kCamo);

    // Each client paints the dropped model with its local player's camouflage table.
    world.On(0, [&](NetworkClient&) {
        GameObject& model = world.device(0).world().Create("DroppedModel");
        WeaponCamoApplyInfo& info = model.AddComponent<WeaponCamoApplyInfo>();
        GameObject& body = world.device(0).world().Create("Body");
        body.transform().SetParent(&model.transform(), false);
        Renderer& r = body.AddComponent<MeshRenderer>();
        // The renderer starts with scoutrifle_body, so finding camo_snow on it afterwards can only
        // be the work of ApplyCamoWeaponOnItemDrop. Device 0 bought no camouflage, so painting a
        // drop does not depend on owning one.
        r.setSharedMaterials({MakeMaterial("scoutrifle_body")});
        info.weaponCamosinfo.push_back({r, {0}, {MakeMaterial("scoutrifle_body")}});
        info.ApplyCamoWeaponOnItemDrop(drops[0]->myCamoIndex);
        EXPECT_EQ(r.sharedMaterials()[0]->name, "camo_snow");
        EXPECT_EQ(info.GetCamoNumber(), kCamo);
    });

    world.On(1, [&](NetworkClient&) { world.manager(1)->ReviveMe(); });
    world.Advance(1.5);
    world.On(1, [&](NetworkClient&) {
        // The set and its weapon are looked up again after the revive; nothing found before the
        // death is reused.
        EXPECT_EQ(world.weapons(1)->currentWeapon, kBoughtWeapon);
        EXPECT_EQ(MatchWeaponCamo::AppliedCamo(Held(1)), kCamo);
        EXPECT_EQ(BodyMaterial(Held(1)), "camo_snow");
    });
}

// Other phones' camouflages are read from one walk over a player's properties, by the slot
// each key names: exactly the keys CamoKey writes for the set's slots, and nothing else.
TEST(CamouflageKeys, AKeyNamesTheSlotCamoKeyWritesAndNoOther) {
    // Twelve slots make the round trip cover one-digit and two-digit keys, 0 to 11, and make 12
    // the first number to be refused.
    constexpr int kSlots = 12;
    for (int slot = 0; slot < kSlots; ++slot)
        EXPECT_EQ(
            LoadoutMatchBinding::CamoSlotOf(Value(LoadoutMatchBinding::CamoKey(slot)), kSlots),
            slot);
    struct Case {
        Value key;
        const char* why;
    };
    // Many rows would pass a looser reader: converting the digits of "Camo01" gives 1, a valid
    // slot, yet the answer must be -1 because slot 1 has another key.
    const Case others[] = {
        {Value("Camo12"), "beyond the set's slots"},
        {Value("Camo120"), "far beyond"},
        {Value("Camo99999999999999999999"), "too long for a number"},
        {Value("Camo01"), "a leading zero is not what CamoKey writes"},
        {Value("Camo00"), "nor two zeros"},
        {Value("Camo-1"), "no sign"},
        {Value("Camo+1"), "no sign"},
        {Value("Camo"), "no slot"},
        {Value("camo1"), "another case"},
        {Value("Camo1 "), "a trailing space"},
        {Value(" Camo1"), "a leading space"},
        {Value("Camo1x"), "a trailing letter"},
        {Value("Cam1"), "another prefix"},
        {Value(int32_t{1}), "not a string"},
        {Value(true), "not a string"},
        {Value(), "null"},
    };
    for (const Case& c : others)
        EXPECT_EQ(LoadoutMatchBinding::CamoSlotOf(c.key, kSlots), -1)
            << c.key.ToString() << ": " << c.why;
    // A slot must be at least 0 and below the count, so with a count of 0 even the lowest slot is
    // refused.
    EXPECT_EQ(LoadoutMatchBinding::CamoSlotOf(Value("Camo0"), 0), -1) << "a set without slots";
}

TEST(LoadoutTrialInTheMatch, TheTrialWeaponIsEquippedInItsCamouflage) {
    MatchWorldOptions o = MatchWorldOptions::With(1, true);
    o.loadout = true;
    // Starting at -1 lets the check after the match has started catch a hook that did not get as
    // far as an offer.
    int offeredSlot = -1;
    int offeredCamo = -1;
    o.beforeMatch = [&](Device& d, int) {
        InTheMenu(d, [&](LoadoutPanels& p) {
            p.trial->popupShowRatio = 1;
            p.trial->EnableTestingPopup();
            // Reports the ad as watched without showing one. The offer must already have been
            // drawn, because the reward activates that offer.
            Constants::RewardedAd("TestWeapon", 0);
            // A failed ASSERT leaves only this lambda. offeredSlot then stays at -1, and the
            // ASSERT_GE below ends the test itself.
            ASSERT_TRUE(TestingWeapon::ActiveTrial());
            offeredSlot = TestingWeapon::gameplayWeaponIndex();
            offeredCamo = TestingWeapon::camoIndexToTest();
        });
    };
    MatchWorld world(o);
    world.StartMatch();
    world.Advance(1.1);
    ASSERT_GE(offeredSlot, 1);
    world.On(0, [&](NetworkClient&) {
        WeaponSet& set = *world.weapons(0);
        EXPECT_EQ(set.currentWeapon, offeredSlot);
        EXPECT_EQ(MatchWeaponCamo::AppliedCamo(*set.weapon(offeredSlot)), offeredCamo);
        // Ownership is kept by menu number, so the match slot is translated back before asking.
        EXPECT_FALSE(
            Constants::IsWeaponPurchased(SharedLoadoutContent().MenuWeaponOfSlot(offeredSlot)))
            << "tried, not owned";
    });
}

}  // namespace
}  // namespace pinehunt::testing
