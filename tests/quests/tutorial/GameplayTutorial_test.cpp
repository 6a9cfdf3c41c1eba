#include <gtest/gtest.h>

#include "TutorialTestSupport.h"

namespace pinehunt {
namespace {

using testing::TutorialWorld;

TEST(GameplayTutorial, StartsWithTheOpeningPanelAndOnlyTheLookPad) {
    TutorialWorld w;
    ProfileKeys::GameplayTutorialStep(3).Write(true);  // left from an interrupted lesson
    w.Start();
    EXPECT_TRUE(w.tutorial->gameplayTutorialRunning);
    EXPECT_EQ(w.ShownPanels(), std::vector<int>{0});
    EXPECT_EQ(w.tutorial->tutorialIndex, 1);
    for (int k = 0; k < TutorialWorld::kUiEntries; ++k)
        EXPECT_EQ(w.UiShown(k), k == GameplayTutorial::kLookPadUi) << "ui " << k;
    EXPECT_TRUE(w.LessonShown(2));
    EXPECT_FALSE(w.tutorial->items[0]->activeSelf());
    EXPECT_FALSE(ProfileKeys::GameplayTutorialStep(3).Read()) << "flags reset at start";
    EXPECT_TRUE(ProfileKeys::GameplayTutorialStep(0).Read());
    EXPECT_EQ(w.ads.events, std::vector<std::string>{"Tutorial_0_Start"});
    EXPECT_TRUE(gameplayTutorialPort.BoundBy(*w.tutorial));
}

TEST(GameplayTutorial, DoesNotStartOnceComplete) {
    TutorialWorld w;
    Constants::IsGameplayTutorialComplete(true);
    w.Start();
    EXPECT_FALSE(w.tutorial->gameplayTutorialRunning);
    EXPECT_TRUE(w.ShownPanels().empty());
    EXPECT_FALSE(gameplayTutorialPort.Bound());
}

// The stick, the run and the jump button appear with panels 1, 2 and 3, each a second
// after the control before it was first pressed; a press on a control still hidden counts
// for nothing.
TEST(GameplayTutorial, TheControlsAppearInOrder) {
    TutorialWorld w;
    w.Start();
    w.Tap("MoveStick");  // hidden: no finger reaches it, and the watch skips it
    w.device.Advance(1.5);
    EXPECT_EQ(w.tutorial->tutorialIndex, 1);

    struct Control {
        const char* button;
        int ui;
        int panel;
    };
    const Control order[] = {{"LookPad", GameplayTutorial::kLookPadUi, 1},
                             {"MoveStick", GameplayTutorial::kMoveStickUi, 2},
                             {"Run", GameplayTutorial::kRunButtonUi, 3},
                             {"Jump", GameplayTutorial::kJumpButtonUi, 4}};
    for (size_t k = 0; k < std::size(order); ++k) {
        SCOPED_TRACE(order[k].button);
        w.Tap(order[k].button);
        w.device.Advance(0.9);
        EXPECT_EQ(w.ShownPanels(), std::vector<int>{}) << "the panel before is hidden at once";
        if (k + 1 < std::size(order)) {
            EXPECT_FALSE(w.UiShown(order[k + 1].ui));
        }
        w.device.Advance(0.2);
        EXPECT_EQ(w.ShownPanels(), std::vector<int>{order[k].panel});
        if (k + 1 < std::size(order)) {
            EXPECT_TRUE(w.UiShown(order[k + 1].ui));
        }
    }
    EXPECT_TRUE(w.tutorial->touchpanelpressed && w.tutorial->joystickpressed &&
                w.tutorial->runbuttonpressed && w.tutorial->jumpbuttonpressed);
    // Panel 4's set-up: the whole HUD of the lesson, the scenery swapped, the pig.
    for (int entry : {1, 0, 2, 3, 4, 5, 6, 7, 8, 12, 13, 20})
        EXPECT_TRUE(w.UiShown(entry)) << "ui " << entry;
    EXPECT_FALSE(w.LessonShown(2));
    EXPECT_TRUE(w.LessonShown(6));
    EXPECT_TRUE(w.LessonShown(16));
    EXPECT_EQ(w.created["LessonPig"], 1);
}

// A press that the tutorial refuses (its panel has not come yet) leaves the control
// unreported, so a later press at the right time still counts.
TEST(GameplayTutorial, AControlPressCountsOnlyWhenItIsTaken) {
    TutorialWorld w;
    w.Start();
    w.tutorial->ui[GameplayTutorial::kJumpButtonUi]->SetActive(true);  // shown by content early
    w.Tap("Jump");
    EXPECT_FALSE(w.tutorial->jumpbuttonpressed);
    w.ReportThrough(3);
    EXPECT_EQ(w.tutorial->tutorialIndex, 4);
    w.Tap("Jump");
    EXPECT_TRUE(w.tutorial->jumpbuttonpressed);
    w.device.Advance(1.2);
    EXPECT_EQ(w.ShownPanels(), std::vector<int>{4});
}

// The awaited step reported twice within its delay (a second jump press, a double event):
// the step is taken by the first report; the pig comes once and one panel shows.
TEST(GameplayTutorial, ADoubleReportWithinTheDelaySpawnsOnce) {
    TutorialWorld w;
    w.Start();
    w.ReportThrough(3);
    EXPECT_TRUE(w.tutorial->TryNextTutorial(1, 4));
    w.device.Advance(0.5);
    EXPECT_FALSE(w.tutorial->TryNextTutorial(1, 4));
    w.tutorial->NextTutorial(0.2f, 4);
    w.device.Advance(2);
    EXPECT_EQ(w.created["LessonPig"], 1);
    EXPECT_EQ(w.ShownPanels(), std::vector<int>{4});
    EXPECT_EQ(w.tutorial->tutorialIndex, 5);
}

// Drink (1 s) and goggles (no delay) both report step 6: the first advances, the second
// is ignored, and the friendly bot's panel shows once.
TEST(GameplayTutorial, DrinkAndGogglesTheFirstAdvances) {
    TutorialWorld w;
    w.Start();
    w.ReportThrough(5);
    ASSERT_EQ(w.tutorial->tutorialIndex, 6);
    w.tutorial->NextTutorial(1, 6);  // the drink
    w.device.Advance(0.3);
    w.tutorial->NextTutorial(0, 6);  // the goggles
    w.device.Advance(0.2);
    EXPECT_TRUE(w.ShownPanels().empty()) << "the goggles did not jump the drink's delay";
    w.device.Advance(0.6);
    EXPECT_EQ(w.ShownPanels(), std::vector<int>{6});
    EXPECT_EQ(w.tutorial->tutorialIndex, 7);
    w.device.Advance(2);
    EXPECT_EQ(w.ShownPanels(), std::vector<int>{6});
    EXPECT_EQ(w.tutorial->tutorialIndex, 7);
    EXPECT_EQ(std::count(w.ads.events.begin(), w.ads.events.end(), "Tutorial_6_Start"), 1);
}

// Step 0 opens the lesson and is refused afterwards (its stored flag stops it).
TEST(GameplayTutorial, StepZeroOnlyOpensTheLesson) {
    TutorialWorld w;
    w.Start();
    w.ReportThrough(2);
    EXPECT_FALSE(w.tutorial->TryNextTutorial(0, 0));
    w.device.Advance(1);
    EXPECT_EQ(w.tutorial->tutorialIndex, 3);
    EXPECT_EQ(w.ShownPanels(), std::vector<int>{2});
}

TEST(GameplayTutorial, OtherStepsThanTheAwaitedOneAreIgnored) {
    TutorialWorld w;
    w.Start();
    for (int step : {2, 3, 9, 17, -1, 99})
        EXPECT_FALSE(w.tutorial->TryNextTutorial(0, step)) << step;
    w.device.Advance(1);
    EXPECT_EQ(w.tutorial->tutorialIndex, 1);
    EXPECT_EQ(w.ShownPanels(), std::vector<int>{0});
}

// The wolf turns on the player a second after it comes; a wolf gone by then (killed at
// once, removed) is not used, and the lesson goes on.
TEST(GameplayTutorial, AWolfGoneBeforeItsCombatStepIsChecked) {
    TutorialWorld w;
    w.Start();
    w.ReportThrough(4);
    ASSERT_TRUE(w.tutorial->TryNextTutorial(0, 5));
    w.device.Advance(0.2);
    GameObject* wolf = w.device.world().Find("LessonWolf");
    ASSERT_NE(wolf, nullptr);
    w.device.world().Destroy(*wolf);
    w.device.Advance(1.2);
    EXPECT_EQ(w.ShownPanels(), std::vector<int>{5});
    EXPECT_EQ(w.tutorial->tutorialIndex, 6);
}

// After the final panel the next accepted report shows the closing text, and the final
// panel follows 4 seconds later; the finish runs once.
TEST(GameplayTutorial, TheFinishShowsTheClosingTextThenTheFinalPanelOnce) {
    TutorialWorld w(3);
    w.Start();
    w.ReportThrough(2);
    ASSERT_EQ(w.ShownPanels(), std::vector<int>{2});
    EXPECT_TRUE(w.tutorial->TryNextTutorial(1, 3));
    EXPECT_FALSE(w.tutorial->TryNextTutorial(0, 0)) << "the finish is under way";
    w.device.Advance(0.9);
    EXPECT_FALSE(Constants::IsGameplayTutorialComplete());
    w.device.Advance(0.2);
    EXPECT_TRUE(Constants::IsGameplayTutorialComplete());
    EXPECT_TRUE(w.ShownPanels().empty());
    EXPECT_TRUE(w.tutorial->endingText->activeSelf());
    EXPECT_FALSE(w.tutorial->tutorialEndingPanel->activeSelf());
    w.tutorial->GameplayTutorialComplete();  // a content event after the end
    w.device.Advance(3.8);
    EXPECT_FALSE(w.tutorial->tutorialEndingPanel->activeSelf());
    w.device.Advance(0.3);
    EXPECT_TRUE(w.tutorial->tutorialEndingPanel->activeSelf());
    EXPECT_EQ(std::count(w.ads.events.begin(), w.ads.events.end(), "tutorial_complete"), 1);
    EXPECT_FALSE(w.tutorial->gameplayTutorialRunning);
    EXPECT_FALSE(gameplayTutorialPort.Bound()) << "the hunt is over";
}

// Once the tutorial is complete the no-delay report does nothing, even for the awaited
// step.
TEST(GameplayTutorial, WithTheTutorialCompleteTheUndelayedStepDoesNothing) {
    TutorialWorld w;
    w.Start();
    w.ReportThrough(1);
    Constants::IsGameplayTutorialComplete(true);
    w.tutorial->NextTutorial(2);
    w.device.Advance(1);
    EXPECT_EQ(w.tutorial->tutorialIndex, 2);
    EXPECT_EQ(w.ShownPanels(), std::vector<int>{1});
}

TEST(GameplayTutorial, AWeaponTakenIsStepEleven) {
    TutorialWorld w;
    w.Start();
    w.ReportThrough(10);
    ReportWeaponPickedUp();
    w.device.Advance(0.1);
    EXPECT_EQ(w.tutorial->tutorialIndex, 12);
    EXPECT_EQ(w.ShownPanels(), std::vector<int>{11});
}

TEST(GameplayTutorial, PanelsAreAnnouncedForTheLessonsEvents) {
    TutorialWorld w;
    std::vector<int> shown;
    w.tutorial->panelShown.AddListener([&](int panel) { shown.push_back(panel); });
    w.Start();
    w.ReportThrough(3);
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3}));
}

TEST(GameplayTutorial, TheHudReachesItsObjects) {
    TutorialWorld w;
    EXPECT_EQ(w.tutorial->TutorialUi(19), w.tutorial->ui[19].get());
    EXPECT_EQ(w.tutorial->TutorialUi(21), nullptr);
    EXPECT_EQ(w.tutorial->TutorialUi(-1), nullptr);
    EXPECT_EQ(tutorialPort.Find(), static_cast<TutorialPort*>(w.tutorial));
}

}  // namespace
}  // namespace pinehunt
