// The bot templates of data/bots.json: the shipped file loads, and broken content is
// refused with the file and the exact field named.

#include <gtest/gtest.h>

#include <string>

#include "content/BotContent.h"
#include "creatures/AI.h"

namespace pinehunt::testing {
namespace {

TEST(AIContent, TheShippedTemplatesLoadWithTheFpsBot) {
    const BotContentLoad load = LoadBotContent(BotContent::DefaultPath());
    ASSERT_TRUE(load) << load.error;
    const BotTemplate* bot = load.content->Find("FPSBot");
    ASSERT_NE(bot, nullptr);
    EXPECT_FLOAT_EQ(bot->runSpeed, 6);
    EXPECT_FLOAT_EQ(bot->attackRange, 30);
    EXPECT_FLOAT_EQ(bot->shootRange, 15);
    EXPECT_FLOAT_EQ(bot->shootAngle, 3);
    EXPECT_FALSE(bot->loot.empty());
    EXPECT_FALSE(bot->tauntSnds.empty());
    EXPECT_FALSE(bot->footSteps.empty());
    EXPECT_GT(bot->shotDuration, 0);
}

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

struct BrokenCase {
    const char* json;
    const char* message;
};

class AIContentBroken : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(AIContentBroken, IsRefusedNamingTheField) {
    const BotContentLoad load = ParseBotContent(GetParam().json);
    EXPECT_FALSE(load);
    EXPECT_EQ(load.error, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, AIContentBroken,
    ::testing::Values(
        BrokenCase{"{", "bots.json: is not valid JSON"},
        BrokenCase{R"({"bots": []})",
                   "bots.json: field 'bots' must hold at least one bot template"},
        BrokenCase{R"({"bots": [{"runSpeed": 6}]})", "bots.json: field 'bots[0].name' is missing"},
        BrokenCase{R"({"bots": [{"name": "A", "runSpeed": "fast"}]})",
                   "bots.json: field 'bots[0].runSpeed' must be a number"},
        BrokenCase{R"({"bots": [{"name": "A", "runSped": 6}]})",
                   "bots.json: field 'bots[0].runSped' is not a known field"},
        BrokenCase{R"({"bots": [{"name": "A", "tauntChance": 2}]})",
                   "bots.json: field 'bots[0].tauntChance' must be between 0 and 1"},
        BrokenCase{R"({"bots": [{"name": "A", "firstWaypoint": 0}]})",
                   "bots.json: field 'bots[0].firstWaypoint' must be between 1 and 10000"},
        BrokenCase{R"({"bots": [{"name": "A", "walkSpeed": 7}]})",
                   "bots.json: field 'bots[0].walkSpeed' must not be above runSpeed"},
        BrokenCase{R"({"bots": [{"name": "A", "sounds": {"taunts": [{"length": 1}]}}]})",
                   "bots.json: field 'bots[0].sounds.taunts[0].name' is missing"},
        BrokenCase{R"({"bots": [{"name": "A", "weapon": {"damage": -1}}]})",
                   "bots.json: field 'bots[0].weapon.damage' must be between 0 and 1e+06"},
        BrokenCase{R"({"bots": [{"name": "A", "loot": ["HealthDrop", 3]}]})",
                   "bots.json: field 'bots[0].loot[1]' must be a text"},
        BrokenCase{R"({"bots": [{"name": "A"}, {"name": "A"}]})",
                   "bots.json: field 'bots[1].name' repeats 'A'"}));

}  // namespace
}  // namespace pinehunt::testing
