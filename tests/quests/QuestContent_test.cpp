/*
 * Checks the quest content loader against the shipped quests.json and against edited copies of it.
 * One group of tests reads the shared, already loaded content and holds it to the counts, texts
 * and rewards the game relies on. The others take the authored JSON, change it in memory, and pass
 * the dumped text to ParseQuestContent, so a test fails on its own edit and not on an unrelated
 * gap in a hand-made sample. A failed load is judged by its error text, which has to name the
 * source and the exact field.
 */
#include "content/QuestContent.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/ContentPaths.h"
#include "quests/QuestData.h"
#include "support/ShippedContent.h"
#include "support/TestDevice.h"

namespace pinehunt {
namespace {

using nlohmann::json;

// Returns the document by value, so a caller can edit its copy without touching what another test
// or case sees.
json AuthoredJson() {
    return testing::ShippedJson("quests.json");
}

TEST(QuestContentFile, TheAuthoredSetsLoadAndFollowTheCatalogues) {
    const QuestContent& content = SharedQuestContent();
    const QuestData& daily = *content.dailyQuestData;
    const QuestData& game = *content.GameQuestData;
    EXPECT_EQ(daily.questPrefix, "Daily");
    EXPECT_EQ(daily.questCount(), 11);
    EXPECT_NE(game.questPrefix, "Daily");
    EXPECT_EQ(game.questCount(), 20);
    // The match steps the kill conditions of the daily set once they hold, so one step
    // completes a daily quest.
    for (const QuestInfo& q : daily.questInfo)
        EXPECT_LE(q.completeCounter, 1) << q.QuestLockedDecription;
    // These texts pin quests to their positions. Quests are addressed by number, so reordering the
    // file would change which quest a number means even though the counts still match.
    EXPECT_EQ(daily.questInfo[0].QuestLockedDecription, "Kill the Bigfoot");
    EXPECT_EQ(daily.questInfo[4].QuestLockedDecription, "Kill 5 bears");
    EXPECT_EQ(daily.questInfo[10].QuestLockedDecription, "Kill a hunter");
    // Quest 18 is stepped on every update while all four monsters are dead: one step.
    EXPECT_LE(game.questInfo[18].completeCounter, 1);
    for (const QuestInfo& q : game.questInfo) {
        // Zero is a real weapon or camouflage number, hence >= 0 for those two, while coins count
        // only above 0. A quest with -1 in both numbers and no coins would fail here.
        const bool pays = q.Rewardcash > 0 || q.weaponNumber >= 0 || q.chemoNumber >= 0;
        EXPECT_TRUE(pays) << q.QuestLockedDecription << " pays nothing";
    }
}

TEST(QuestContentFile, KillRewardsMatchTheSummarysReckoning) {
    // The bear and pig amounts are also enforced by the loader, as the "off the summary" cases
    // below show. For the bigfoot and monster rewards this test asks only that they are positive.
    const KillRewards& k = SharedQuestContent().killRewards;
    EXPECT_EQ(k.bearKillReward, 500);
    EXPECT_EQ(k.wolfKillReward, 500);
    EXPECT_EQ(k.playerKillReward, 500);
    EXPECT_EQ(k.pigKillReward, 250);
    EXPECT_GT(k.bigfootKillReward, 0);
    EXPECT_GT(k.monsterKillReward, 0);
}

// One way to spoil the authored document, with the complaint it must cause.
struct BadCase {
    const char* what;
    // Changes the document in place; it receives a fresh copy for each case.
    std::function<void(json&)> edit;
    // The text expected right after the "data/quests.json: " prefix. It may stop early, as in the
    // fractional steps case, which leaves out the found value.
    const char* message;
};

TEST(QuestContentFile, ABrokenFieldIsNamed) {
    // The edits rely on the shipped sizes. Erasing index 10 from 11 daily quests leaves 10, one
    // below the minimum, and erasing one of the 20 game quests leaves 19. If the shipped file
    // gains quests, these two cases have to remove more.
    const std::vector<BadCase> cases = {
        {"missing set", [](json& j) { j.erase("GameQuestData"); },
         "GameQuestData: expected an object, found nothing"},
        {"daily prefix", [](json& j) { j["dailyQuestData"]["questPrefix"] = "Day"; },
         "dailyQuestData.questPrefix: expected \"Daily\", found \"Day\""},
        {"game prefix clash", [](json& j) { j["GameQuestData"]["questPrefix"] = "Daily"; },
         "GameQuestData.questPrefix: expected a prefix other than the daily set's"},
        {"too few daily quests", [](json& j) { j["dailyQuestData"]["questInfo"].erase(10); },
         "dailyQuestData.questInfo: expected at least 11 quests, found 10"},
        {"too few game quests", [](json& j) { j["GameQuestData"]["questInfo"].erase(0); },
         "GameQuestData.questInfo: expected at least 20 quests, found 19"},
        {"fractional steps",
         [](json& j) { j["GameQuestData"]["questInfo"][3]["completeCounter"] = 2.5; },
         "GameQuestData.questInfo[3].completeCounter: expected a whole number"},
        {"text steps", [](json& j) { j["GameQuestData"]["questInfo"][3]["completeCounter"] = "5"; },
         "GameQuestData.questInfo[3].completeCounter: expected a whole number from -100000 to "
         "100000, "
         "found \"5\""},
        {"negative coins", [](json& j) { j["dailyQuestData"]["questInfo"][2]["Rewardcash"] = -5; },
         "dailyQuestData.questInfo[2].Rewardcash: expected a whole number from -1 to 1000000, "
         "found -5"},
        {"camouflage without weapon",
         [](json& j) {
             // A camouflage needs the weapon it belongs to. Each value is allowed by itself, so
             // the loader has to look at the two fields together to refuse camouflage 2 with
             // weapon -1.
             json& q = j["GameQuestData"]["questInfo"][4];
             q["chemoNumber"] = 2;
             q["chemoWeaponNumber"] = -1;
         },
         "GameQuestData.questInfo[4].chemoWeaponNumber: expected the weapon a camouflage reward "
         "(chemoNumber) belongs to, found -1"},
        {"misspelt field",
         [](json& j) {
             // The text is moved to the conventional spelling, which leaves one field missing and
             // one unknown. The expected message concerns the missing field, under the spelling
             // the loader reads.
             json& q = j["GameQuestData"]["questInfo"][1];
             q["QuestLockedDescription"] = q["QuestLockedDecription"];
             q.erase("QuestLockedDecription");
         },
         "GameQuestData.questInfo[1].QuestLockedDecription: expected a text, found nothing"},
        {"unknown field", [](json& j) { j["GameQuestData"]["questInfo"][1]["extra"] = 1; },
         "GameQuestData.questInfo[1].extra: expected one of the known fields "
         "(QuestLockedDecription, "
         "QuestUnlockDescription, Rewardcash, chemoNumber, chemoWeaponNumber, completeCounter, "
         "rewardImage, useOnlyOnce, weaponNumber), found an unknown field"},
        {"empty task",
         [](json& j) { j["dailyQuestData"]["questInfo"][0]["QuestLockedDecription"] = ""; },
         "dailyQuestData.questInfo[0].QuestLockedDecription: expected a text that is not empty, "
         "found "
         "\"\""},
        {"colour",
         [](json& j) {
             // Only the second component is out of range, so the path must carry index 1 and not
             // just the colour's name.
             j["GameQuestData"]["questHeadingColor"] = json::array({1, 2, 0, 1});
         },
         "GameQuestData.questHeadingColor[1]: expected a number from 0 to 1, found 2"},
        {"bear reward off the summary", [](json& j) { j["killRewards"]["bearKillReward"] = 400; },
         "killRewards.bearKillReward: expected 500 (the match summary counts 500 coins per bear "
         "kill), found 400"},
        {"pig reward off the summary", [](json& j) { j["killRewards"]["pigKillReward"] = 500; },
         "killRewards.pigKillReward: expected 250 (the match summary counts 250 coins per "
         "feral-pig kill), found 500"},
        {"monster reward type", [](json& j) { j["killRewards"]["monsterKillReward"] = true; },
         "killRewards.monsterKillReward: expected a whole number"},
    };
    for (const BadCase& c : cases) {
        json j = AuthoredJson();
        c.edit(j);
        const QuestContentLoadResult result = ParseQuestContent(j.dump(), "data/quests.json");
        EXPECT_FALSE(result.ok()) << c.what;
        // Searching for the prefix and message as one piece ties the complaint to the given source
        // name, while still allowing more text around it.
        EXPECT_NE(result.error.find(std::string("data/quests.json: ") + c.message),
                  std::string::npos)
            << c.what << ": " << result.error;
    }
}

TEST(QuestContentFile, TextThatIsNotJsonOrAMissingFileIsReported) {
    // The second argument is only a label for messages here; no file called q.json is opened.
    EXPECT_NE(ParseQuestContent("{ nope", "q.json").error.find("q.json: not valid JSON"),
              std::string::npos);
    EXPECT_NE(LoadQuestContentFile("/no/such/quests.json").error.find("cannot be read"),
              std::string::npos);
}

TEST(QuestContentFile, TheAuthoredTextRoundTrips) {
    // A changed field in the text comes back changed: the loader reads every field it is
    // given, not a copy of the shipped content.
    json edited = AuthoredJson();
    // This is a reference into edited, so the assignments below change the document that is dumped
    // later.
    json& quest = edited["GameQuestData"]["questInfo"][7];
    // The shipped number is copied out before it is overwritten, since both the replacement and
    // the last check depend on it.
    const int shippedWeapon = quest["weaponNumber"].get<int>();
    // Picks a number that is sure to differ from the shipped one: 4 becomes 5, and any other value
    // becomes 4. A fixed number could happen to equal the shipped value and prove nothing.
    quest["weaponNumber"] = shippedWeapon == 4 ? 5 : 4;
    quest["Rewardcash"] = 1234;
    quest["QuestUnlockDescription"] = "Bring back the lantern";
    const QuestContentLoadResult result = ParseQuestContent(edited.dump(), "x");
    // Stops the test here on failure, because the next line dereferences the loaded content.
    ASSERT_TRUE(result.ok()) << result.error;
    const QuestInfo& read = result.content->GameQuestData->questInfo[7];
    EXPECT_EQ(read.weaponNumber, shippedWeapon == 4 ? 5 : 4);
    EXPECT_EQ(read.Rewardcash, 1234);
    EXPECT_EQ(read.QuestUnlockDescription, "Bring back the lantern");
    // Parsing an edited text must build separate content and leave the shared one as it was.
    EXPECT_EQ(SharedQuestContent().GameQuestData->questInfo[7].weaponNumber, shippedWeapon);
}

}  // namespace
}  // namespace pinehunt
