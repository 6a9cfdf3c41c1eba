// The loadout content files: the shipped files load, and broken ones are refused with the
// file and the field named.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "content/LoadoutContent.h"
#include "platform/engine/ContentPaths.h"

namespace pinehunt::testing {
namespace {

// Returns the whole text of a file in the data folder. A file that cannot be opened gives an empty
// string, which BrokenLoadout then reports as a pattern that was not found.
std::string Shipped(const char* file) {
    std::ifstream in(ContentPaths::DefaultRoot() / "data" / file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(LoadoutContent, TheShippedFilesLoadAndKeepTheirNumbersAsPositions) {
    const LoadoutContentLoad load = LoadLoadoutContent(ContentPaths::DefaultRoot() / "data");
    ASSERT_TRUE(load) << load.error;
    const LoadoutData& c = *load.content;
    // These two asserts guard the fixed positions 9 and 6 read below.
    ASSERT_GE(c.characters.size(), 10u);
    ASSERT_GE(c.weapons.size(), 7u);
    EXPECT_TRUE(c.characters[9].OwnedFromStart());
    EXPECT_TRUE(c.weapons[6].OwnedFromStart());
    for (size_t i = 0; i < c.weapons.size(); ++i) {
        // A weapon's number has to equal its place in the list, because the menu reaches weapons
        // by indexing with that number.
        EXPECT_EQ(c.weapons[i].weaponIndex, static_cast<int>(i));
        // Goes from the weapon to its match slot and back. If two weapons shared a slot, one of
        // them would come back as the other and fail here.
        EXPECT_EQ(c.MenuWeaponOfSlot(c.weapons[i].weaponIndexInInventory), static_cast<int>(i));
        EXPECT_EQ(c.weapons[i].CamoSetting.front().camoIndex, 0) << "the own look first";
    }
    // Camouflage 0 is the weapon's own look, so it names no material to swap in.
    EXPECT_TRUE(c.camouflages[0].material.empty());
    EXPECT_FALSE(c.trialWeapons.empty());
}

// One edit to a shipped file and the refusal it must cause. Starting from the shipped text keeps
// everything else valid, so a case needs to state just the part it breaks.
struct BrokenCase {
    const char* name;
    const char* file;  // "characters", "weapons" or "camouflages"
    std::string from;  // replaced once in the shipped text
    std::string to;
    std::string message;  // expected in the error
};

class BrokenLoadout : public ::testing::TestWithParam<BrokenCase> {};

// Edits one of the three texts and parses all three together. The other two go in as shipped, so
// the refusal can only come from the edit.
TEST_P(BrokenLoadout, IsRefusedNamingTheFileAndTheField) {
    const BrokenCase& c = GetParam();
    std::string characters = Shipped("characters.json");
    std::string weapons = Shipped("menuweapons.json");
    std::string camouflages = Shipped("camouflages.json");
    // A reference and not a copy, so that the replacement below reaches the string handed to the
    // parser. A name other than "characters" or "weapons" selects the camouflages.
    std::string& text = std::string(c.file) == "characters" ? characters
                        : std::string(c.file) == "weapons"  ? weapons
                                                            : camouflages;
    // Finds the first occurrence, so the order of entries in the shipped file decides which one is
    // broken. The price pattern, for example, is expected to hit characters[0].
    const size_t at = text.find(c.from);
    // If a shipped file is edited so that the pattern is gone, the case stops here and prints the
    // pattern, instead of going on to parse an unbroken file.
    ASSERT_NE(at, std::string::npos) << c.from;
    text.replace(at, c.from.size(), c.to);
    const LoadoutContentLoad load = ParseLoadoutContent({characters, weapons, camouflages});
    EXPECT_FALSE(load);
    EXPECT_NE(load.error.find(c.message), std::string::npos) << load.error;
}

// Patterns that span lines contain the shipped files' exact indentation, so reformatting those
// files means updating them here. Two cases edit the same camouflage entry: changing its index 5
// to 8 leaves the range 0 to 7, while changing it to 3 stays in range but repeats a number offered
// earlier. A price of -2 is the first value below the lowest one allowed, -1. In MissingDefaults
// one material index is left without a default, hence "needs 1". Messages may be fragments, since
// the test searches for them within the error.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenLoadout,
    ::testing::Values(
        BrokenCase{"NotJson", "characters", "{", "{{", "characters.json: not valid JSON"},
        BrokenCase{"UnknownMember", "characters", "\"characterIndex\": 0,",
                   "\"characterIndex\": 0, \"colour\": 1,",
                   "characters.json: characters[0].colour: expected one of the known fields"},
        BrokenCase{"RepeatedKey", "characters", "\"characterIndex\": 0,",
                   "\"characterIndex\": 0, \"characterIndex\": 0,",
                   "characters.json: characters[0].characterIndex: given twice"},
        BrokenCase{
            "RepeatedKeyDeepInAList", "weapons",
            "\"meshEffects\": [\n          {\n            \"camoIndex\": 5,",
            "\"meshEffects\": [\n          {\n            \"camoIndex\": 5, \"particle\": \"a\",",
            "menuweapons.json: weapons[5].model.meshEffects[0].particle: given twice"},
        BrokenCase{"OutOfOrder", "characters", "\"characterIndex\": 1,", "\"characterIndex\": 2,",
                   "characters[1].characterIndex: must be 1"},
        BrokenCase{
            "PriceBelowMinusOne", "characters", "\"coinPrice\": 2000", "\"coinPrice\": -2",
            "characters[0].coinPrice: expected a whole number from -1 to 10000000, found -2"},
        BrokenCase{"MissingModel", "characters", "\"model\": \"Hunter0\"", "\"modl\": \"x\"",
                   "characters[0].model: expected a text, found nothing"},
        BrokenCase{"CamoZeroWithMaterial", "camouflages", "\"material\": \"\"",
                   "\"material\": \"x\"",
                   "camouflages.json: camouflages[0].material: must be empty"},
        BrokenCase{"CamoPastTheTable", "weapons",
                   "\"camoIndex\": 5,\n          \"camoPrice\": 6000",
                   "\"camoIndex\": 8,\n          \"camoPrice\": 6000",
                   "menuweapons.json: weapons[0].CamoSetting[5].camoIndex: expected a whole number "
                   "from 0 to 7, "
                   "found 8"},
        BrokenCase{"CamoOfferedTwice", "weapons",
                   "\"camoIndex\": 5,\n          \"camoPrice\": 6000",
                   "\"camoIndex\": 3,\n          \"camoPrice\": 6000",
                   "CamoSetting[5].camoIndex: offered twice"},
        BrokenCase{"ExternalWithoutHint", "weapons",
                   "\"UnlockDescription\": \"Complete the game quests to unlock this camouflage\"",
                   "\"UnlockDescription\": \"\"", "weapons[0].CamoSetting[4].UnlockDescription"},
        BrokenCase{"SlotOutOfRenderer", "weapons", "\"materialIndexs\": [\n              0",
                   "\"materialIndexs\": [\n              4",
                   "weapons[0].model.renderers[0].materialIndexs[0]: expected a number"},
        BrokenCase{"MissingDefaults", "weapons",
                   "\"defualtMaterial\": [\n              \"marshcarbine_body\"\n            ]",
                   "\"defualtMaterial\": []",
                   "weapons[0].model.renderers[0].defualtMaterial: needs 1"},
        BrokenCase{"SharedMatchSlot", "weapons", "\"weaponIndexInInventory\": 13",
                   "\"weaponIndexInInventory\": 1", "weapons[1].weaponIndexInInventory: another"},
        BrokenCase{"TrialWrongSlot", "weapons", "\"weaponIndexGameplay\": 9",
                   "\"weaponIndexGameplay\": 8", "testWeapons[0].weaponIndexGameplay: must be"},
        BrokenCase{"TrialCamoPastTheTable", "weapons", "\"camoindexs\": [\n        3",
                   "\"camoindexs\": [\n        30", "testWeapons[0].camoindexs[0]"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pinehunt::testing
