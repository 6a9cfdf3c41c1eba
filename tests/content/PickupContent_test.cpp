// The pickups' content: every pickup the match creates by name has a template, the file's
// own rules are enforced, and the map's weapons and ammunition boxes are laid out.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "combat/AmmoPickup.h"
#include "combat/HealthPickup.h"
#include "combat/WeaponPickup.h"
#include "content/BotContent.h"
#include "content/CreatureContent.h"
#include "content/GamePlayScene.h"
#include "content/PickupContent.h"
#include "content/WeaponsContent.h"
#include "platform/kits/player/UsableObject.h"
#include "platform/net/NetworkView.h"
#include "support/MatchWorld.h"
#include "support/ShippedContent.h"
#include "support/TestDevice.h"

namespace pinehunt::testing {
namespace {

// Gathers template names from the scene's items, the loot of creatures and bots, and the weapon
// drops, then creates each one. The set merges names that occur in several sources, so each is
// tried once.
TEST(PickupTemplates, EveryPickupTheMatchCreatesByNameIsRegistered) {
    TestDevice device;
    RegisterPickupTemplates(device.device());
    // The two iterators come from separate calls, which is valid only as long as both calls refer
    // to the same container.
    std::set<std::string> used(GamePlayScene::ItemTemplates().begin(),
                               GamePlayScene::ItemTemplates().end());
    for (const CreatureTemplate& c : CreatureContent::Shared()->creatures)
        used.insert(c.loot.begin(), c.loot.end());
    for (const BotTemplate& b : BotContent::Shared()->bots)
        used.insert(b.loot.begin(), b.loot.end());
    for (const std::string& drop : WeaponsContent::Shared()->DropTemplates())
        used.insert(drop);
    // Keeps the loop from passing on an empty or nearly empty set.
    ASSERT_GT(used.size(), 10u);
    for (const std::string& name : used) {
        EXPECT_TRUE(device->templates().Has(name)) << name;
        GameObject* made = device->templates().Instantiate(name, Vector3(0), Math::Identity());
        ASSERT_NE(made, nullptr) << name;
        // Either kind of pickup will do, since item names and weapon drops are mixed in the set.
        const bool pickup = made->GetComponent<HealthPickup>() != nullptr ||
                            made->GetComponent<WeaponPickup>() != nullptr;
        EXPECT_TRUE(pickup) << name;
        EXPECT_TRUE(made->CompareTag("Usable")) << name;
        EXPECT_NE(made->GetComponent<NetworkView>(), nullptr) << name;
    }
}

TEST(PickupTemplates, AWeaponDropGivesItsWeaponWithItsStartAmmunition) {
    TestDevice device;
    RegisterPickupTemplates(device.device());
    // The expected numbers are read from the weapon's definition, so retuning the weapon does not
    // break the test.
    const WeaponDefinition& rifle = WeaponsContent::Shared()->slots[1];
    GameObject* made =
        device->templates().Instantiate(rifle.weaponDropObj, Vector3(0), Math::Identity());
    ASSERT_NE(made, nullptr);
    const WeaponPickup& pickup = *made->GetComponent<WeaponPickup>();
    EXPECT_EQ(pickup.weaponNumber, rifle.weaponNumber);
    EXPECT_EQ(pickup.ammo, rifle.startAmmo);
    EXPECT_EQ(pickup.bulletLeft, rifle.startBulletsLeft);
    EXPECT_EQ(pickup.myCamoIndex, -1);
    EXPECT_TRUE(pickup.removeOnUse);
}

// A whole file as text, with the start of the error it should cause, without the "pickups.json: "
// in front.
struct BadPickups {
    const char* name;
    std::string text;
    std::string message;
};

// Three fields shared by item pickups, weapon drops and the ammunition box. There are no braces
// around them, so they can be spliced into any of these objects.
const std::string kLooks = R"("pickupSound": "a", "fullSound": "b", "reticle": "c")";
// Wraps the given entries in an otherwise complete file. Several items are passed as one string
// joined by commas, and the map's weapons default to an empty list.
std::string File(const std::string& items, const std::string& mapWeapons = "[]") {
    return R"({"itemPickups": [)" + items + R"(], "weaponDrops": {)" + kLooks +
           R"(}, "ammoBox": {"ammoToAdd": 30, )" + kLooks + R"(}, "mapWeapons": )" + mapWeapons +
           R"(, "mapAmmoBoxes": []})";
}
// The kinds are raw JSON, not a list of names, so a case can pass an unknown kind or an empty list
// while the rest of the item stays the same.
std::string Item(const std::string& name, const std::string& kinds) {
    return R"({"template": ")" + name + R"(", "kinds": )" + kinds +
           R"(, "doRandom": true, "itemCount": 1, "ammoToAdd": 1, )" + kLooks + "}";
}

class PickupFile : public ::testing::TestWithParam<BadPickups> {};

TEST_P(PickupFile, IsRefusedNamingTheField) {
    // Parsed against the real weapon set, because whether a map weapon is droppable depends on the
    // weapons and not on this file.
    const PickupContentLoad load = ParsePickupContent(GetParam().text, *WeaponsContent::Shared());
    EXPECT_FALSE(load);
    // A prefix test: the error must begin with the file and the field, and may say more after the
    // expected text.
    EXPECT_EQ(load.error.rfind("pickups.json: " + GetParam().message, 0), 0u) << load.error;
}

// Indices in the messages count from 0. For the repeated template the second entry,
// itemPickups[1], is blamed, as the first use of a name is fine. Broken JSON is refused before
// there is a field to name.
INSTANTIATE_TEST_SUITE_P(
    Refusals, PickupFile,
    ::testing::Values(
        BadPickups{"UnknownKind", File(Item("A", R"(["Rocket"])")),
                   "itemPickups[0].kinds[0]: expected one of HealKit, Trap"},
        BadPickups{"NoKind", File(Item("A", "[]")),
                   "itemPickups[0].kinds: expected at least 1 entry, found 0"},
        BadPickups{"TemplateTwice", File(Item("A", R"(["Trap"])") + "," + Item("A", R"(["Bait"])")),
                   "itemPickups[1].template: expected a template named once"},
        BadPickups{
            "MapWeaponNotDroppable",
            File(Item("A", R"(["Trap"])"), R"([{"weaponNumber": 11, "x": 0, "z": 0, "yaw": 0}])"),
            "mapWeapons[0].weaponNumber: expected the number of a droppable weapon, found 11"},
        BadPickups{"NotJson", "{", "not valid JSON"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PickupFile, TheShippedFileLoads) {
    const PickupContentLoad load =
        ParsePickupContent(ShippedText("pickups.json"), *WeaponsContent::Shared());
    ASSERT_TRUE(load) << load.error;
    EXPECT_FALSE(load.content->mapWeapons.empty());
    EXPECT_FALSE(load.content->mapAmmoBoxes.empty());
}

TEST(MapPickups, TheMasterLaysTheMapsWeaponsOutForEveryPhoneAndEachPlacesTheBoxes) {
    MatchWorld world(MatchWorldOptions::With(2));
    world.StartMatch();
    // Gives the second phone time to receive what the first one created.
    world.Advance(0.5);
    const PickupContent& content = SharedPickupContent();
    for (size_t i = 0; i < world.size(); ++i) {
        std::vector<WeaponPickup*> weapons =
            world.device(i).world().FindObjectsOfType<WeaponPickup>(true);
        // Fatal, because the loop below uses the same index for the content's list.
        ASSERT_EQ(weapons.size(), content.mapWeapons.size()) << "phone " << i;
        for (size_t k = 0; k < weapons.size(); ++k) {
            // Compares the k-th weapon found with the k-th entry in the file, so both phones must
            // list the weapons in the file's order.
            EXPECT_EQ(weapons[k]->weaponNumber, content.mapWeapons[k].weaponNumber);
            const Vector3 p = weapons[k]->transform().position();
            // The file gives x and z but no height, so the height is checked against the ground
            // under the weapon on that phone.
            EXPECT_NEAR(p.x, content.mapWeapons[k].place.x, 1e-3f);
            EXPECT_NEAR(p.z, content.mapWeapons[k].place.z, 1e-3f);
            EXPECT_GT(p.y, world.GroundAt(i, p.x, p.z)) << "lying on the ground";
            // The weapons belong to the room, not to the player whose phone laid them out.
            EXPECT_TRUE(weapons[k]->GetComponent<NetworkView>()->isRoomObject());
        }
        std::vector<AmmoPickup*> boxes =
            world.device(i).world().FindObjectsOfType<AmmoPickup>(true);
        // The count must match on each phone separately, so boxes that appear on one phone alone
        // would fail.
        EXPECT_EQ(boxes.size(), content.mapAmmoBoxes.size());
        // The use ray is cast only near a listed usable object: every pickup lists itself.
        world.On(i, [&](NetworkClient&) {
            // A radius of 0 asks for a usable object at exactly this position, so a neighbour
            // lying close by cannot stand in for a pickup that is not listed.
            for (WeaponPickup* w : weapons)
                EXPECT_TRUE(UsableObject::AnyWithin(w->transform().position(), 0))
                    << w->gameObject().name();
            for (AmmoPickup* b : boxes)
                EXPECT_TRUE(UsableObject::AnyWithin(b->transform().position(), 0))
                    << b->gameObject().name();
        });
    }
}

}  // namespace
}  // namespace pinehunt::testing
