// The tutorial's autopilot follows the panels of the shipped lesson.

#include <gtest/gtest.h>

#include "content/TutorialContent.h"
#include "quests/tutorial/GameplayTutorial.h"
#include "sim/Autopilot_Tutorial.h"
#include "support/MatchWorld.h"

namespace pinehunt::testing {
namespace {

// With food and drink in its bag (what the match shop or a pickup will give a new player),
// the pilot gets through the controls, eats, drinks, shoots the wolf and the pig, walks to
// the marker and takes the damage lesson, up to the weapon it has to pick up.
TEST(AutopilotTutorial, FollowsThePanelsUpToTheWeaponToPickUp) {
    MatchWorldOptions o = MatchWorldOptions::With(1, false);
    o.population = true;
    o.beforeMatch = [](Device&, int) {
        Constants::PlayTutorialHuntOnline(true);
        Constants::IsSinglePlayer(true);
    };
    MatchWorld w(o);
    w.StartMatch();
    TutorialPilot* pilot = nullptr;
    w.On(0, [&](NetworkClient&) {
        GameManager& m = *w.manager(0);
        m.PickupHungerItem();
        m.PickupThirstItem();
        pilot = &w.local(0)->gameObject().AddComponent<TutorialPilot>();
    });
    GameplayTutorial* tutorial =
        w.On(0, [](NetworkClient&) { return GameplayTutorial::instance(); });
    ASSERT_NE(tutorial, nullptr);
    const bool atWeapon = w.AdvanceUntil([&] { return tutorial->tutorialIndex == 11; }, 240);
    EXPECT_TRUE(atWeapon) << "stopped at panel " << pilot->panel() << ", waiting for "
                          << pilot->waitingFor();
    EXPECT_EQ(TutorialContent::Shared().panels[10].task, TutorialTask::takeWeapon);
    w.On(0, [&](NetworkClient&) {
        for (const char* lesson : {"TutorialWolf", "TutorialFeralPig"}) {
            GameObject* o = w.device(0).world().Find(lesson);
            ASSERT_NE(o, nullptr) << lesson;
            EXPECT_TRUE(o->GetComponent<CreatureAI>()->isDead()) << lesson;
        }
    });
}

}  // namespace
}  // namespace pinehunt::testing
