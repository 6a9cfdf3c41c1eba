// Every content file refuses the same three kinds of damage the same way: a key given twice,
// a member no loader knows, and a number out of its range. The message names the file and
// the field's path, so the author can find the line.

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "content/BotContent.h"
#include "content/CreatureContent.h"
#include "content/ForestMap.h"
#include "content/PickupContent.h"
#include "content/MenuContent.h"
#include "content/QuestContent.h"
#include "content/ShopContent.h"
#include "content/WeaponsContent.h"
#include "lobby/GameDataLoader.h"
#include "support/ShippedContent.h"

namespace pinehunt::testing {
namespace {

using Json = nlohmann::json;
using Loader = std::function<std::string(const std::string& text, const std::string& file)>;

// Each loader wrapper gives its parser one common signature and keeps just the error text,
// dropping the parsed content. An empty string means the text loaded, so a single test body can
// drive them all.
std::string LoadGameData(const std::string& text, const std::string& file) {
    return ParseGameData(text, file).error;
}
std::string LoadQuests(const std::string& text, const std::string& file) {
    return ParseQuestContent(text, file).error;
}
std::string LoadWeapons(const std::string& text, const std::string& file) {
    return ParseWeaponsContent(text, file).error;
}
std::string LoadBots(const std::string& text, const std::string& file) {
    return ParseBotContent(text, file).error;
}
std::string LoadCreatures(const std::string& text, const std::string& file) {
    return ParseCreatureContent(text, file).error;
}
std::string LoadMenu(const std::string& text, const std::string& file) {
    return ParseMenuContent(text, file).error;
}
std::string LoadForest(const std::string& text, const std::string& file) {
    return ForestMap::Parse(text, file).error;
}
// The pickups parser also takes the weapons content. It comes from the shared instance and not
// from the case, so the damage made to weapons.json in other cases does not reach it.
std::string LoadPickups(const std::string& text, const std::string& file) {
    return ParsePickupContent(text, *WeaponsContent::Shared(), file).error;
}

std::string LoadShop(const std::string& text, const std::string& file) {
    return ParseShopContent(text, file, *WeaponsContent::Shared()).error;
}

// Selects how Damaged edits the member: DuplicateKey needs one that exists, UnknownMember adds one
// with the value 1, OutOfRange overwrites one with the case's value. A new kind needs its own
// branch in that switch.
enum class Damage { DuplicateKey, UnknownMember, OutOfRange };

// One row of the table below. Rows are aggregate-initialised, so the order of these fields is the
// order of the values in each row, and moving a field means changing all the rows.
struct ContentCase {
    const char* name;
    const char* file;
    Loader load;
    Damage damage;
    const char* pointer;  // the member damaged, as a JSON pointer
    Json value;           // the out-of-range value (OutOfRange only)
    // A prefix is enough: the QuestsRange row ends at "from 0 to" and so leaves the upper bound
    // untested.
    const char* message;  // what the error must start with, after "<file>: "
};

// The shipped file, damaged. A duplicate key cannot live in a parsed document, so it is made
// in the text: the member is marked, written out, and the mark replaced by the key twice.
std::string Damaged(const ContentCase& c) {
    Json j = ShippedJson(c.file);
    const Json::json_pointer member(c.pointer);
    switch (c.damage) {
        case Damage::OutOfRange:
            // The pointer must name a member the file really has. For a missing key operator[]
            // would create one, and the loader could then complain about an unknown field instead
            // of the range.
            j[member] = c.value;
            return j.dump();
        case Damage::UnknownMember:
            // Here operator[] is used because it creates the missing key: for /trap/colour, the
            // object trap gains "colour":1.
            j[member] = 1;
            return j.dump();
        case Damage::DuplicateKey: {
            // at() throws when the member is missing, where operator[] would add a null, so a
            // stale pointer fails the case. The value has to be saved before the mark overwrites
            // it.
            const std::string original = j.at(member).dump();
            // The last step of the pointer, "damage" for /weapons/1/damage. It must be an object's
            // key: a list index is not written in the text, so the mark would not be found.
            const std::string key = member.back();
            // The same key can occur in many list entries, so a search for the key alone could hit
            // the wrong one. The marked value singles out the member the pointer names.
            j[member] = "@@twice@@";
            std::string text = j.dump();
            // Dumping the key adds the quotes and escapes just as the document's own dump does. No
            // space follows the colon because dump() without an indent writes compact text.
            const std::string mark = Json(key).dump() + ":\"@@twice@@\"";
            const size_t at = text.find(mark);
            if (at == std::string::npos) throw std::logic_error("mark not written");
            // Both copies hold the original value, so the repetition is the one thing wrong. If
            // prices.trap were 50, "trap":"@@twice@@" would become "trap":50,"trap":50.
            const std::string once = Json(key).dump() + ":" + original;
            text.replace(at, mark.size(), once + "," + once);
            return text;
        }
    }
    return {};
}

class ContentFileDamage : public ::testing::TestWithParam<ContentCase> {};

TEST_P(ContentFileDamage, IsRefusedNamingTheFileAndTheField) {
    const ContentCase& c = GetParam();
    // The undamaged file must load first, or the later error might have nothing to do with the
    // damage. ASSERT_EQ ends the case here if it does not.
    ASSERT_EQ(c.load(ShippedText(c.file), c.file), "") << "the shipped file loads";
    const std::string error = c.load(Damaged(c), c.file);
    // rfind with start 0 can match only at index 0, so this is a starts-with test. It gives npos
    // for any other error, including the empty one from a loader that accepted the damage.
    EXPECT_EQ(error.rfind(std::string(c.file) + ": " + c.message, 0), 0u) << error;
}

// This is 9223372036854775808, one more than the largest int64_t. It fits in uint64_t, so the JSON
// holds it exactly, but a loader that turned it into a signed 64-bit integer before checking the
// range could see a negative number.
const Json kTwoTo63 = Json(uint64_t{1} << 63);

// Each of the nine files has at least one row for each kind of damage. The range rows miss on both
// sides: 256 and 5000 lie above maximums of 255 and 4097, while 0 and -1 lie below minimums of 1
// and 0. Pointers hold indexes into the shipped lists, so shortening a list can break a row.
// GoogleTest needs the names returned by the lambda to be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    EveryFile, ContentFileDamage,
    ::testing::Values(
        // gamedata.json
        ContentCase{"GameDataDuplicate", "gamedata.json", LoadGameData, Damage::DuplicateKey,
                    "/ShowBlood", nullptr,
                    "ShowBlood: expected each field once, found it a second time"},
        ContentCase{"GameDataUnknown", "gamedata.json", LoadGameData, Damage::UnknownMember,
                    "/GameTeam/0/Nickname", nullptr,
                    "GameTeam[0].Nickname: expected one of the known fields"},
        ContentCase{"GameDataRange", "gamedata.json", LoadGameData, Damage::OutOfRange,
                    "/maxPlayersInRoom", 256,
                    "maxPlayersInRoom: expected a whole number from 0 to 255, found 256"},
        // quests.json
        ContentCase{"QuestsDuplicate", "quests.json", LoadQuests, Damage::DuplicateKey,
                    "/GameQuestData/questInfo/2/Rewardcash", nullptr,
                    "GameQuestData.questInfo[2].Rewardcash: expected each field once"},
        ContentCase{"QuestsUnknown", "quests.json", LoadQuests, Damage::UnknownMember,
                    "/killRewards/dragonKillReward", nullptr,
                    "killRewards.dragonKillReward: expected one of the known fields"},
        ContentCase{"QuestsRange", "quests.json", LoadQuests, Damage::OutOfRange,
                    "/killRewards/monsterKillReward", kTwoTo63,
                    "killRewards.monsterKillReward: expected a whole number from 0 to"},
        // weapons.json
        ContentCase{"WeaponsDuplicate", "weapons.json", LoadWeapons, Damage::DuplicateKey,
                    "/weapons/1/damage", nullptr, "weapons[1].damage: expected each field once"},
        ContentCase{"WeaponsUnknown", "weapons.json", LoadWeapons, Damage::UnknownMember,
                    "/weapons/2/recoil", nullptr,
                    "weapons[2].recoil: expected one of the known fields"},
        ContentCase{
            "WeaponsDamageOf2To63", "weapons.json", LoadWeapons, Damage::OutOfRange,
            "/weapons/1/damage", kTwoTo63,
            "weapons[1].damage: expected a number from 0 to 1000000, found 9223372036854775808"},
        ContentCase{"WeaponsCountOfABillion", "weapons.json", LoadWeapons, Damage::OutOfRange,
                    "/maxWeapons", 1000000000,
                    "maxWeapons: expected a whole number from 1 to 1000, found 1000000000"},
        // bots.json
        ContentCase{"BotsDuplicate", "bots.json", LoadBots, Damage::DuplicateKey,
                    "/bots/0/weapon/damage", nullptr,
                    "bots[0].weapon.damage: expected each field once"},
        ContentCase{"BotsUnknown", "bots.json", LoadBots, Damage::UnknownMember,
                    "/bots/0/sounds/laugh", nullptr,
                    "bots[0].sounds.laugh: expected one of the known fields"},
        ContentCase{"BotsRange", "bots.json", LoadBots, Damage::OutOfRange, "/bots/0/hitPoints",
                    1e7, "bots[0].hitPoints: expected a number from 1 to 1000000, found 10000000"},
        // creatures.json
        ContentCase{"CreaturesDuplicate", "creatures.json", LoadCreatures, Damage::DuplicateKey,
                    "/creatures/3/health", nullptr,
                    "creatures[3].health: expected each field once"},
        ContentCase{"CreaturesUnknown", "creatures.json", LoadCreatures, Damage::UnknownMember,
                    "/trap/colour", nullptr, "trap.colour: expected one of the known fields"},
        ContentCase{"CreaturesRange", "creatures.json", LoadCreatures, Damage::OutOfRange,
                    "/creatures/0/meleeDamage", kTwoTo63,
                    "creatures[0].meleeDamage: expected a whole number from 0 to 1000000, found "
                    "9223372036854775808"},
        // forest.json
        ContentCase{"ForestDuplicate", "forest.json", LoadForest, Damage::DuplicateKey,
                    "/merchant/yaw", nullptr, "merchant.yaw: expected each field once"},
        ContentCase{"ForestUnknown", "forest.json", LoadForest, Damage::UnknownMember,
                    "/trees/4/species", nullptr,
                    "trees[4].species: expected one of the known fields"},
        ContentCase{"ForestRange", "forest.json", LoadForest, Damage::OutOfRange,
                    "/terrain/columns", 5000,
                    "terrain.columns: expected a whole number from 2 to 4097, found 5000"},
        // pickups.json
        ContentCase{"PickupsDuplicate", "pickups.json", LoadPickups, Damage::DuplicateKey,
                    "/itemPickups/2/itemCount", nullptr,
                    "itemPickups[2].itemCount: expected each field once"},
        ContentCase{"PickupsUnknown", "pickups.json", LoadPickups, Damage::UnknownMember,
                    "/mapWeapons/1/camo", nullptr,
                    "mapWeapons[1].camo: expected one of the known fields"},
        ContentCase{"PickupsRange", "pickups.json", LoadPickups, Damage::OutOfRange,
                    "/ammoBox/ammoToAdd", 0,
                    "ammoBox.ammoToAdd: expected a whole number from 1 to 1000, found 0"},
        // menu.json
        ContentCase{"MenuDuplicate", "menu.json", LoadMenu, Damage::DuplicateKey,
                    "/connection/PendingRegion", nullptr,
                    "connection.PendingRegion: expected each field once"},
        ContentCase{"MenuUnknown", "menu.json", LoadMenu, Damage::UnknownMember, "/windows/3/icon",
                    nullptr, "windows[3].icon: expected one of the known fields"},
        ContentCase{"MenuRange", "menu.json", LoadMenu, Damage::OutOfRange,
                    "/connection/maxPlayers/2", 256,
                    "connection.maxPlayers[2]: expected a whole number from 1 to 255, found 256"},
        // shop.json
        ContentCase{"ShopDuplicate", "shop.json", LoadShop, Damage::DuplicateKey, "/prices/trap",
                    nullptr, "prices.trap: expected each field once"},
        ContentCase{"ShopUnknown", "shop.json", LoadShop, Damage::UnknownMember,
                    "/weapons/0/discount", nullptr,
                    "weapons[0].discount: expected one of the known fields"},
        ContentCase{"ShopNegativePrice", "shop.json", LoadShop, Damage::OutOfRange,
                    "/weapons/1/price", -1,
                    "weapons[1].price: expected a whole number from 0 to 1000000000, found -1"},
        ContentCase{"ShopNegativeItemPrice", "shop.json", LoadShop, Damage::OutOfRange,
                    "/prices/medkit", -20,
                    "prices.medkit: expected a whole number from 0 to 1000000000, found -20"}),
    [](const ::testing::TestParamInfo<ContentCase>& info) { return std::string(info.param.name); });

TEST(ContentFileText, ADuplicateAtTheTopAndInAListItemIsNamedByItsPath) {
    // At the top level the path is the bare key. The repeat is reported although the two values
    // differ, and the whole message is compared here, not just its start.
    EXPECT_EQ(LoadBots(R"({"bots": [{"name": "A"}], "bots": []})", "bots.json"),
              "bots.json: bots: expected each field once, found it a second time");
    // The name in item 0 does not count against item 1: a key may recur in separate objects, and
    // the index in the path tells which item repeats it.
    EXPECT_EQ(LoadBots(R"({"bots": [{"name": "A"}, {"name": "B", "name": "C"}]})", "bots.json"),
              "bots.json: bots[1].name: expected each field once, found it a second time");
}

}  // namespace
}  // namespace pinehunt::testing
