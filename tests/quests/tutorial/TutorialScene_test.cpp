/*
 * Plays the tutorial hunt in a full match on one device and checks the JSON content that drives
 * it. The scene tests start a match, let the opening panel appear, then move the lesson on by a
 * swipe, by step reports or by a creature's death, and wait for tutorialIndex to follow. That
 * index names the step awaited next, so steps must be reported in order, each after the index has
 * reached it. HUD and singleton lookups run inside w.On(0, ...), which gives them the device they
 * belong to. The content tests damage a parsed copy of tutorial.json and expect an error that
 * names the field.
 */
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "content/TutorialContent.h"
#include "match/AIManager.h"
#include "platform/engine/ContentPaths.h"
#include "platform/engine/ui/WidgetLookup.h"
#include "platform/input/TouchScript.h"
#include "quests/tutorial/GameplayTutorial.h"
#include "quests/tutorial/TypingStart.h"
#include "support/MatchWorld.h"

namespace pinehunt {
namespace {

using testing::MatchWorld;
using testing::MatchWorldOptions;

// A new player's single-player tutorial hunt in the shipped match scene.
MatchWorldOptions TutorialHunt() {
    MatchWorldOptions o = MatchWorldOptions::With(1, false);
    o.population = true;
    // The flags go through this hook so that they are already set when the match starts.
    o.beforeMatch = [](Device&, int) {
        Constants::PlayTutorialHuntOnline(true);
        Constants::IsSinglePlayer(true);
    };
    return o;
}

// Gives null when there is no HUD or no object of that name. Hidden objects are found too, which
// lets the tests read activeSelf() on controls that must not show yet.
GameObject* HudObject(const std::string& name) {
    UIManager* hud = UIManager::instance();
    return hud != nullptr ? FindDescendant(hud->gameObject(), name) : nullptr;
}

// The index runs one ahead of the panel number: at index 1, TutorialPanel0 is on screen. The swipe
// completes step 1, which swaps in TutorialPanel1 and brings the stick, while the run button stays
// hidden for a later panel.
TEST(TutorialScene, TheLessonOpensWithTheLookPadAndTheStickComesWithItsPanel) {
    MatchWorld w(TutorialHunt());
    w.StartMatch();
    w.Advance(0.5);
    w.On(0, [&](NetworkClient&) {
        GameplayTutorial* tutorial = GameplayTutorial::instance();
        // A failed ASSERT inside a lambda leaves only the lambda; the test body goes on after
        // w.On().
        ASSERT_NE(tutorial, nullptr);
        EXPECT_TRUE(tutorial->gameplayTutorialRunning);
        EXPECT_EQ(tutorial->tutorialIndex, 1);
        ASSERT_NE(HudObject("TutorialPanel0"), nullptr);
        EXPECT_TRUE(HudObject("TutorialPanel0")->activeSelf());
        EXPECT_TRUE(HudObject("LookPad")->activeSelf());
        for (const char* hidden : {"MoveStick", "buttonRun", "buttonJump", "buttonShoot"})
            EXPECT_FALSE(HudObject(hidden)->activeSelf()) << hidden;
        EXPECT_TRUE(TutorialHuntRuns());
    });
    TouchScript finger;
    w.On(0, [&](NetworkClient&) { EXPECT_TRUE(finger.Swipe("LookPad", Vector2(40, 0))); });
    w.Advance(1.5);
    w.On(0, [&](NetworkClient&) {
        EXPECT_FALSE(HudObject("TutorialPanel0")->activeSelf());
        EXPECT_TRUE(HudObject("TutorialPanel1")->activeSelf());
        EXPECT_TRUE(HudObject("MoveStick")->activeSelf());
        EXPECT_FALSE(HudObject("buttonRun")->activeSelf());
        // The panel types its text.
        auto* typing = HudObject("TutorialPanel1")->GetComponentInChildren<TypingStart>();
        ASSERT_NE(typing, nullptr);
        EXPECT_EQ(typing->story, TutorialContent::Shared().panels[1].story);
    });
}

// The lesson through to its end by step reports: the animals and the bot come, the
// lesson's own events run (the damage lesson reports step 10 itself), and the last panel
// closes the lesson, which marks the tutorial complete.
TEST(TutorialScene, TheWholeLessonEndsWithTheTutorialComplete) {
    MatchWorld w(TutorialHunt());
    w.StartMatch();
    w.Advance(0.5);
    // On() hands back the lambda's result, so the pointer is looked up on device 0 and can then be
    // polled from the test body.
    GameplayTutorial* tutorial =
        w.On(0, [](NetworkClient&) { return GameplayTutorial::instance(); });
    ASSERT_NE(tutorial, nullptr);
    // Taken before any step is reported, as the base for the damage check at the end.
    const float hitPoints = w.body(0)->hitPoints;
    const int panels = static_cast<int>(TutorialContent::Shared().panels.size());
    // With the 18 shipped panels this covers steps 1 to 17 and ends at index 18. The last panel
    // gets no report, because its own event closes the lesson.
    for (int step = 1; step < panels; ++step) {
        // The avatar's spawn protection is over before the damage lesson hurts it.
        if (step == GameplayTutorial::kDamageLessonStep - 1)
            w.Advance(NetworkPlayer::kSpawnProtectionSeconds);
        // Leaving this report out makes the wait below prove that the damage lesson moves the
        // index by itself.
        if (step != GameplayTutorial::kDamageLessonStep) {
            w.On(0,
                 [&](NetworkClient&) { EXPECT_TRUE(tutorial->TryNextTutorial(0, step)) << step; });
        }
        // Each step must take effect before the next is reported. Set-ups such as a creature's
        // arrival can delay it, hence up to 5 s.
        ASSERT_TRUE(w.AdvanceUntil([&] { return tutorial->tutorialIndex == step + 1; }, 5))
            << "step " << step;
        if (step == 7) {
            EXPECT_TRUE(w.local(0)->isInvisible) << "bears pass the learner over";
        }
    }
    // An exact difference: the learner ends the lesson down by one lesson hit, with no further
    // loss from the pig, wolf, bear or bot.
    EXPECT_EQ(w.body(0)->hitPoints, hitPoints - GameplayTutorial::kDamageLessonHit);
    w.On(0, [&](NetworkClient&) {
        for (const char* creature : {"TutorialFeralPig", "TutorialWolf", "TutorialBear"})
            EXPECT_NE(w.device(0).world().Find(creature), nullptr) << creature;
        EXPECT_EQ(AIManager::Instance()->AIPlayerBots.size(), 1u) << "the lesson's one bot";
    });
    // The closing panel needs time to finish, so completion is polled for rather than read
    // straight after the last step.
    ASSERT_TRUE(w.AdvanceUntil(
        [&] {
            return w.On(0, [](NetworkClient&) { return Constants::IsGameplayTutorialComplete(); });
        },
        5));
    w.On(0, [&](NetworkClient&) {
        EXPECT_TRUE(HudObject(TutorialScene::kEndingText)->activeSelf());
        // A lesson that has closed must also let go of its port, so that later callers don't reach
        // it.
        EXPECT_FALSE(gameplayTutorialPort.Bound());
    });
}

// Checks that the lesson is absent in three separate places: the instance, the HUD panels and the
// port.
TEST(TutorialScene, AFinishedTutorialHasNoLessonInTheMatch) {
    MatchWorld w(MatchWorldOptions::With(1, true));
    w.StartMatch();
    w.On(0, [&](NetworkClient&) {
        EXPECT_EQ(GameplayTutorial::instance(), nullptr);
        EXPECT_EQ(HudObject(TutorialScene::kPanels), nullptr);
        EXPECT_FALSE(tutorialPort.Bound());
    });
}

// A lesson creature's death reports its own step, 3 seconds after it died.
TEST(TutorialScene, ALessonCreatureDeathReportsItsStep) {
    MatchWorld w(TutorialHunt());
    w.StartMatch();
    w.Advance(0.5);
    GameplayTutorial* tutorial =
        w.On(0, [](NetworkClient&) { return GameplayTutorial::instance(); });
    ASSERT_NE(tutorial, nullptr);
    // Steps 1 to 6 leave the index at 7, which is the step the wolf's death reports.
    for (int step = 1; step <= 6; ++step) {
        w.On(0, [&](NetworkClient&) { tutorial->TryNextTutorial(0, step); });
        ASSERT_TRUE(w.AdvanceUntil([&] { return tutorial->tutorialIndex == step + 1; }, 5));
    }
    const TutorialCreatureContent* wolf = TutorialContent::Shared().Creature("TutorialWolf");
    ASSERT_NE(wolf, nullptr);
    ASSERT_EQ(wolf->deathStep, 7);
    w.On(0, [&](NetworkClient&) {
        GameObject* o = w.device(0).world().Find("TutorialWolf");
        ASSERT_NE(o, nullptr);
        CreatureAI& creature = *o->GetComponent<CreatureAI>();
        CreatureDamage hit;
        // One more than the health left, so a single blow kills whatever health the content gives
        // the wolf.
        hit.amount = creature.currentHealth + 1;
        hit.attackerPlayer = w.actor(0);
        creature.Damage(hit);
    });
    // Half a second short of the 3 s delay, the index must still be 7. The wait that follows
    // allows up to 4.5 s after the death in all.
    w.Advance(2.5);
    EXPECT_EQ(tutorial->tutorialIndex, 7);
    ASSERT_TRUE(w.AdvanceUntil([&] { return tutorial->tutorialIndex == 8; }, 2));
}

// One way to damage the shipped content: `change` edits the parsed JSON in place, and `error` is a
// part of the message that must come back.
struct BrokenContent {
    const char* name;
    std::function<void(nlohmann::json&)> change;
    const char* error;
};

class TutorialContentErrors : public ::testing::TestWithParam<BrokenContent> {};

// Reads the shipped file itself, so the indices used in the cases depend on its present layout.
std::string ShippedText() {
    return ContentPaths::ReadText(ContentPaths::DefaultRoot() / "data" / "tutorial.json").value();
}

// Each case parses its own copy, so one edit can't reach the next case. The edited JSON is turned
// back into text because the parser under test takes text.
TEST_P(TutorialContentErrors, AreRefusedNamingTheField) {
    nlohmann::json j = nlohmann::json::parse(ShippedText());
    GetParam().change(j);
    const TutorialContentLoad load = ParseTutorialContent(j.dump());
    EXPECT_FALSE(load);
    EXPECT_NE(load.error.find(GetParam().error), std::string::npos) << load.error;
}

// Each case makes one edit to otherwise valid content. For example, erasing entry 20 of the 21
// `ui` names leaves 20, one below the minimum, and item 6 is one past the top of the range 0 to 5.
// The misspelt key shows that unknown fields are refused, not ignored. Where only a path is given,
// the rest of the message is free to change.
INSTANTIATE_TEST_SUITE_P(
    Tutorial, TutorialContentErrors,
    ::testing::Values(
        BrokenContent{"UnknownTask", [](nlohmann::json& j) { j["panels"][2]["task"] = "dance"; },
                      "tutorial.json: panels[2].task: expected one of look"},
        BrokenContent{"HuntWithoutCreature",
                      [](nlohmann::json& j) { j["panels"][6].erase("creature"); },
                      "panels[6].creature: expected a text, found nothing"},
        BrokenContent{"PigNotALessonCreature",
                      [](nlohmann::json& j) { j["lessonObjects"][3] = "LessonRock"; },
                      "lessonObjects[3]: expected a template listed in 'creatures'"},
        BrokenContent{"TooFewControls", [](nlohmann::json& j) { j["ui"].erase(20); },
                      "ui: expected at least 21 names, found 20"},
        BrokenContent{"ItemOutOfRange",
                      [](nlohmann::json& j) { j["panels"][10]["showItems"][0] = 6; },
                      "panels[10].showItems[0]: expected a whole number from 0 to 5"},
        BrokenContent{
            "NoItemsListed",
            [](nlohmann::json& j) { j["panels"][10]["showItems"] = nlohmann::json::array(); },
            "panels[10].showItems"},
        BrokenContent{"MisspeltField", [](nlohmann::json& j) { j["panels"][0]["stroy"] = "x"; },
                      "panels[0]"},
        BrokenContent{"PlaceNotInTheForest",
                      [](nlohmann::json& j) { j["creatures"][0]["place"] = 9; },
                      "creatures[0].place"}),
    [](const ::testing::TestParamInfo<BrokenContent>& info) { return info.param.name; });

// Pins facts about the shipped lesson that a content edit could change unnoticed: its length, the
// closing event on the last panel and the task of panel 4.
TEST(TutorialContent, TheShippedLessonReads) {
    const TutorialContent& c = TutorialContent::Shared();
    EXPECT_EQ(c.panels.size(), 18u);
    EXPECT_EQ(c.panels.back().event, TutorialPanelEvent::CloseLesson);
    EXPECT_EQ(c.panels[4].task, TutorialTask::eat);
}

}  // namespace
}  // namespace pinehunt
