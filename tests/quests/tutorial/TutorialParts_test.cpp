// The tutorial's small components: the typewriter text and the move target.

#include <gtest/gtest.h>

#include "TutorialTestSupport.h"
#include "platform/engine/ui/Text.h"
#include "platform/kits/player/FirstPersonBody.h"
#include "platform/physics/Collider.h"
#include "quests/tutorial/TutorialMoveDestination.h"
#include "quests/tutorial/TypingStart.h"

namespace pinehunt {
namespace {

using testing::TestDevice;
using testing::TutorialWorld;

// Typing begins on activation: the first letter is there at once behind a leading space, and the
// time scale of 0.5 is back at 1. With a textTimer of 0.5, U is due at 0.5 s and N at 1.0 s, so
// the checks at 0.55 s and 1.05 s each fall just after a letter.
TEST(TypingStart, TypesTheStoryLetterByLetterAtNormalSpeed) {
    TestDevice device;
    Time::setTimeScale(0.5f);
    GameObject& o = device.world().Create("Panel");
    // Inactive while the story and timer are filled in, because activating the object starts the
    // typing.
    o.SetActive(false);
    Text& text = o.AddComponent<Text>();
    TypingStart& typing = o.AddComponent<TypingStart>();
    typing.story = "RUN";
    typing.textTimer = 0.5f;
    o.SetActive(true);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(text.text, " R");
    device.Advance(0.55);
    EXPECT_EQ(text.text, " RU");
    device.Advance(0.5);
    EXPECT_EQ(text.text, " RUN");
    EXPECT_TRUE(typing.typing());
    device.Advance(1.6);
    EXPECT_FALSE(typing.typing()) << "one more second after the last letter";
}

// Shown again while typing: the first typing stops, so the letters do not interleave.
TEST(TypingStart, ANewTypingStopsThePreviousOne) {
    TestDevice device;
    GameObject& o = device.world().Create("Panel");
    Text& text = o.AddComponent<Text>();
    TypingStart& typing = o.AddComponent<TypingStart>();
    typing.story = "ABCD";
    typing.textTimer = 0.2f;
    typing.Type();
    // At 0.2 s a letter, A, B and C are out by 0.45 s, so the text is partly typed when Type()
    // runs again and must fall back to " A".
    device.Advance(0.45);
    typing.Type();
    EXPECT_EQ(text.text, " A");
    device.Advance(2);
    EXPECT_EQ(text.text, " ABCD");
}

// One visitor to the move target. A report is expected only when the tag, the body and the running
// tutorial all hold.
struct Walker {
    const char* name;
    const char* tag;
    bool body;
    bool tutorialRuns;
    bool reports;
};

class TutorialMoveTarget : public ::testing::TestWithParam<Walker> {};

// Reporting steps 1 to 8 leaves the index at 9, so a visit that counts moves it to 10 and one that
// doesn't leaves it at 9.
TEST_P(TutorialMoveTarget, ReportsStepNineForThePlayersBodyDuringTheHunt) {
    const Walker& walker = GetParam();
    TutorialWorld w;
    w.Start();
    w.ReportThrough(8);
    // Set only after the eight reports, so this case reaches index 9 like the others and differs
    // in the flag alone.
    if (!walker.tutorialRuns) Constants::IsGameplayTutorialComplete(true);
    GameObject& target = w.device.world().Create("TutorialMoveTarget");
    TutorialMoveDestination& destination = target.AddComponent<TutorialMoveDestination>();
    GameObject& visitor = w.device.world().Create("Visitor");
    visitor.setTag(walker.tag);
    if (walker.body) visitor.AddComponent<FirstPersonBody>();
    Collider& collider = visitor.AddComponent<SphereCollider>(0.5f);
    destination.OnTriggerEnter(collider);
    // Leaves time for a delayed report to move the index, so that a 9 means none came.
    w.device.Advance(1.2);
    EXPECT_EQ(w.tutorial->tutorialIndex, walker.reports ? 10 : 9);
}

// The first row meets every condition. Each later row breaks exactly one of them, so a failure
// points to the condition that was not checked.
INSTANTIATE_TEST_SUITE_P(
    Tutorial, TutorialMoveTarget,
    ::testing::Values(Walker{"ThePlayer", "Player", true, true, true},
                      Walker{"AnUntaggedBody", "Untagged", true, true, false},
                      Walker{"APlayerTagWithoutABody", "Player", false, true, false},
                      Walker{"ThePlayerAfterTheTutorial", "Player", true, false, false}),
    [](const ::testing::TestParamInfo<Walker>& info) { return info.param.name; });

}  // namespace
}  // namespace pinehunt
