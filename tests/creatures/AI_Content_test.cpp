// The bot templates of data/bots.json: the shipped file loads, and broken content is
// refused with the file and the exact field named.

#include <gtest/gtest.h>

#include <string>

#include "content/BotContent.h"
#include "creatures/AI.h"
#include "support/TestNames.h"

namespace pinehunt::testing {
namespace {

// The combat tests depend on these numbers: with a shootRange of 15, a hunter 12 units ahead is
// shot and one 16 units ahead is chased at runSpeed 6. Retuning the shipped bot means revisiting
// both places.
TEST(AIContent, TheShippedTemplatesLoadWithTheFpsBot) {
    const BotContentLoad load = LoadBotContent(BotContent::DefaultPath());
    // Must come before any use of load.content, and prints the loader's own message on failure.
    ASSERT_TRUE(load) << load.error;
    const BotTemplate* bot = load.content->Find("FPSBot");
    ASSERT_NE(bot, nullptr);
    EXPECT_FLOAT_EQ(bot->runSpeed, 6);
    EXPECT_FLOAT_EQ(bot->attackRange, 30);
    EXPECT_FLOAT_EQ(bot->shootRange, 15);
    EXPECT_FLOAT_EQ(bot->shootAngle, 3);
    // Loot and sounds are only required to be present, so their entries can change without
    // touching this test.
    EXPECT_FALSE(bot->loot.empty());
    EXPECT_FALSE(bot->tauntSnds.empty());
    EXPECT_FALSE(bot->footSteps.empty());
    EXPECT_GT(bot->shotDuration, 0);
}

// A name is the one field a bot must give. The defaults also have to satisfy the rules between
// fields, such as walkSpeed (1) not exceeding runSpeed (6).
TEST(AIContent, MissingFieldsKeepTheBotsDefaults) {
    const BotContentLoad load = ParseBotContent(R"({"bots": [{"name": "Plain"}]})");
    ASSERT_TRUE(load) << load.error;
    const BotTemplate& bot = load.content->bots[0];
    EXPECT_FLOAT_EQ(bot.runSpeed, 6);
    EXPECT_FLOAT_EQ(bot.walkSpeed, 1);
    EXPECT_FLOAT_EQ(bot.eyeHeight, 0.4f);
    EXPECT_FLOAT_EQ(bot.delayShootTime, 0.35f);
    EXPECT_TRUE(bot.walkOnPatrol);
    EXPECT_EQ(bot.firstWaypoint, 1);
}

// A JSON text and the complete error it must produce; the name labels the test.
struct BrokenCase {
    const char* name;
    const char* json;
    const char* message;
};

class AIContentBroken : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(AIContentBroken, IsRefusedNamingTheField) {
    const BotContentLoad load = ParseBotContent(GetParam().json);
    EXPECT_FALSE(load);
    // The whole message is compared, not a fragment, so any change of wording, range or field path
    // in the parser has to be repeated in the table below.
    EXPECT_EQ(load.error, GetParam().message);
}

// Indexes in the messages count from zero: in the loot list the number 3 is the second entry,
// hence loot[1], and the second bot called "A" is reported at bots[1]. WalkFasterThanRun gives no
// runSpeed, so its 7 is measured against the default 6, which shows that defaults take part in the
// check. UnknownField lists every accepted field in alphabetical order, so a new template field
// must be added there in its place. NotJson includes the JSON library's own text and can change
// with that library.
INSTANTIATE_TEST_SUITE_P(
    Fields, AIContentBroken,
    ::testing::Values(
        BrokenCase{
            "NotJson", "{",
            "bots.json: not valid JSON ([json.exception.parse_error.101] parse error at line 1, "
            "column 2: syntax error while parsing object key - unexpected end of input; "
            "expected string literal)"},
        BrokenCase{"NoBots", R"({"bots": []})",
                   "bots.json: bots: expected at least 1 entry, found 0"},
        BrokenCase{"NoName", R"({"bots": [{"runSpeed": 6}]})",
                   "bots.json: bots[0].name: expected a text, found nothing"},
        BrokenCase{"TextSpeed", R"({"bots": [{"name": "A", "runSpeed": "fast"}]})",
                   "bots.json: bots[0].runSpeed: expected a number from 0 to 100, found \"fast\""},
        BrokenCase{
            "UnknownField", R"({"bots": [{"name": "A", "runSped": 6}]})",
            "bots.json: bots[0].runSped: expected one of the known fields (alertVol, attackRange, "
            "bodyParts, cancelAttackTaunt, deadBodyTemplate, delayShootTime, eyeHeight, "
            "firstWaypoint, followPlayer, footStepVol, hitPoints, huntPlayer, idleYaw, loot, "
            "movingYaw, name, patrolOnce, pickNextDestDist, runSpeed, runStepTime, "
            "shootAngle, shootRange, shotDuration, sounds, spawned, standWatch, tauntChance, "
            "tauntDelay, tauntVol, vocalVol, walkOnPatrol, walkSpeed, walkStepTime, weapon), "
            "found an unknown field"},
        BrokenCase{"TauntChanceAboveOne", R"({"bots": [{"name": "A", "tauntChance": 2}]})",
                   "bots.json: bots[0].tauntChance: expected a number from 0 to 1, found 2"},
        BrokenCase{
            "FirstWaypointZero", R"({"bots": [{"name": "A", "firstWaypoint": 0}]})",
            "bots.json: bots[0].firstWaypoint: expected a whole number from 1 to 10000, found 0"},
        BrokenCase{"WalkFasterThanRun", R"({"bots": [{"name": "A", "walkSpeed": 7}]})",
                   "bots.json: bots[0].walkSpeed: expected at most runSpeed (6), found 7"},
        BrokenCase{"ClipWithoutName",
                   R"({"bots": [{"name": "A", "sounds": {"taunts": [{"length": 1}]}}]})",
                   "bots.json: bots[0].sounds.taunts[0].name: expected a text, found nothing"},
        BrokenCase{
            "NegativeWeaponDamage", R"({"bots": [{"name": "A", "weapon": {"damage": -1}}]})",
            "bots.json: bots[0].weapon.damage: expected a number from 0 to 1000000, found -1"},
        BrokenCase{"LootNotAText", R"({"bots": [{"name": "A", "loot": ["HealthDrop", 3]}]})",
                   "bots.json: bots[0].loot[1]: expected a text, found 3"},
        BrokenCase{"RepeatedName", R"({"bots": [{"name": "A"}, {"name": "A"}]})",
                   "bots.json: bots[1].name: expected a name no other bot has, found \"A\""}),
    NameBy(&BrokenCase::name));

}  // namespace
}  // namespace pinehunt::testing
