// The weapons file: the shipped one, and refusals that name the wrong field.

#include <gtest/gtest.h>

#include "content/WeaponsContent.h"

namespace pinehunt {
namespace {

TEST(WeaponsContent, TheShippedFileListsEmptyHandsGrenadesAndADropForEveryDroppableWeapon) {
    WeaponsContentLoad load = LoadWeaponsContent(WeaponsContent::DefaultPath());
    // Stops the test on a failed load, because content is dereferenced on the next line.
    ASSERT_TRUE(load) << load.error;
    const WeaponsContent& w = *load.content;
    ASSERT_GT(w.slots.size(), 12u);
    EXPECT_TRUE(w.slots[0].unarmed);
    EXPECT_EQ(w.slots[WeaponsContent::kGrenadeSlot].name, "Grenade");
    EXPECT_FALSE(w.slots[WeaponsContent::kGrenadeSlot].nonReloadWeapon)
        << "a lost grenade slot comes back with rewarded grenades";
    // Starts at 1 because slot 0 is the bare hands, which have nothing to drop.
    for (size_t slot = 1; slot < w.slots.size(); ++slot) {
        if (w.slots[slot].droppable) {
            EXPECT_FALSE(w.slots[slot].weaponDropObj.empty()) << slot;
        }
    }
    EXPECT_EQ(w.slots[1].weaponNumber, 1) << "slot 1 is the default match weapon";
}

// Builds a weapons file of eleven slots, 0 to 10, the fewest the parser accepts, with the given
// text standing in for slot 3. The other ten are valid, so a refusal has to point at weapons[3].
std::string Wrap(const std::string& weapon) {
    std::string slots = R"({"name":"Hands","weaponNumber":0,"unarmed":true,"droppable":false})";
    for (int i = 1; i <= 10; ++i) {
        // Every entry after the hands brings its own leading comma. For i = 4 the text added is
        // ,{"name":"W4","weaponNumber":4,"weaponDropObj":"D4"}; droppable is left out, which
        // counts as droppable, so the drop template is required.
        slots += i == 3 ? "," + weapon
                        : R"(,{"name":"W)" + std::to_string(i) + R"(","weaponNumber":)" +
                              std::to_string(i) + R"(,"weaponDropObj":"D)" + std::to_string(i) +
                              R"("})";
    }
    return R"({"maxWeapons":2,"weapons":[)" + slots + "]}";
}

TEST(WeaponsContent, RefusalsNameTheFileAndTheField) {
    const struct {
        std::string json;
        std::string message;
    } cases[] = {
        {"{", "weapons.json: not valid JSON"},
        {R"({"weapons":[]})", "weapons.json: maxWeapons: expected a whole number, found nothing"},
        {R"({"maxWeapons":2,"weapons":[]})", "weapons.json: weapons: expected at least 11 entries, found 0"},
        {Wrap(R"({"weaponNumber":3})"), "weapons.json: weapons[3].name: expected a text, found nothing"},
        {Wrap(R"({"name":"X","weaponNumber":"3"})"),
         "weapons.json: weapons[3].weaponNumber: expected a whole number from 0 to 1000, found \"3\""},
        {Wrap(R"({"name":"X","weaponNumber":3,"maxAmmo":-1,"startAmmo":0,"weaponDropObj":"D"})"),
         "weapons.json: weapons[3].maxAmmo: expected a whole number from 0 to 100000, found -1"},
        {Wrap(R"({"name":"X","weaponNumber":3})"), "weapons.json: weapons[3].weaponDropObj: expected a drop template for a droppable weapon, "
         "found nothing"},
        {Wrap(R"({"name":"X","weaponNumber":3,"ammo":4,"weaponDropObj":"D"})"),
         "weapons.json: weapons[3].ammo: expected one of the known fields (addsToTotalWeaps, "
         "autoReload, bulletsPerClip, damage, droppable, fireRate, fireSound, firesRay, "
         "fpZoomForTp, maxAmmo, name, nonReloadWeapon, range, reloadSound, reloadTime, "
         "removeWhenEmpty, startAmmo, startBulletsLeft, startOwned, unarmed, weaponDropObj, "
         "weaponNumber), found an unknown field"},
        {Wrap(R"({"name":"X","weaponNumber":3,"range":"far","weaponDropObj":"D"})"),
         "weapons.json: weapons[3].range: expected a number from 0 to 10000, found \"far\""},
    };
    for (const auto& c : cases) {
        WeaponsContentLoad load = ParseWeaponsContent(c.json);
        EXPECT_FALSE(load) << c.json;
        // Looks for the message anywhere in the error, so the parser may add text around it.
        EXPECT_NE(load.error.find(c.message), std::string::npos) << load.error;
        // rfind with position 0 can only match at the very start, which makes this a starts-with
        // test: the error opens with the file name, whatever else it says.
        EXPECT_EQ(load.error.rfind("weapons.json: ", 0), 0u) << load.error;
    }
    // The control for the cases above: it shows that the frame built by Wrap is accepted, so those
    // refusals come from the changed entry and not from the frame.
    EXPECT_TRUE(ParseWeaponsContent(Wrap(R"({"name":"X","weaponNumber":3,"weaponDropObj":"D"})")))
        << "the same file with the field right loads";
}

}  // namespace
}  // namespace pinehunt
