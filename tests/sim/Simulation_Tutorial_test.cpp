#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine/Engine.h"
#include "profile/Constants.h"
#include "sim/MatchSimulation.h"

namespace pinehunt {
namespace {

bool Has(const std::vector<std::string>& events, const std::string& part) {
    return std::any_of(events.begin(), events.end(),
                       [&](const std::string& e) { return e.find(part) != std::string::npos; });
}

// A new install plays the tutorial hunt through the touch controls, panel after panel, as
// far as the lesson goes today: the first panel that needs food stops it (nothing in the
// match gives a new player food yet), and the run says so instead of playing the match.
TEST(SimulationTutorial, ANewInstallPlaysTheLessonThroughTheControlsUntilItNeedsFood) {
    std::vector<std::string> events;
    SimulationOptions options;
    options.players = 2;
    options.fresh = true;
    options.tutorialMinutes = 0.5;
    options.onEvent = [&](const std::string& e) { events.push_back(e); };
    MatchSimulation match(options);
    EXPECT_FALSE(match.Start());
    for (const char* phone : {"phone1", "phone2"}) {
        SCOPED_TRACE(phone);
        EXPECT_TRUE(Has(events, std::string(phone) + " starts the tutorial hunt"));
        for (const char* panel : {"panel 1: move", "panel 2: run", "panel 3: jump", "panel 4: eat"})
            EXPECT_TRUE(Has(events, std::string(phone) + " tutorial " + panel)) << panel;
        DeviceScope scope(match.device(phone[5] == '1' ? 0 : 1));
        EXPECT_FALSE(Constants::IsGameplayTutorialComplete());
    }
    EXPECT_EQ(match.error(),
              "phone1: the tutorial hunt stopped at panel 4 (eat), waiting for something to eat "
              "(the lesson gives no food yet)");
}

// Without --fresh the phones start with the tutorial complete and play no lesson.
TEST(SimulationTutorial, WithoutFreshThereIsNoLesson) {
    std::vector<std::string> events;
    SimulationOptions options;
    options.players = 1;
    options.minutes = 0.1;
    options.onEvent = [&](const std::string& e) { events.push_back(e); };
    MatchSimulation match(options);
    ASSERT_TRUE(match.Start()) << match.error();
    EXPECT_FALSE(Has(events, "tutorial"));
    DeviceScope scope(match.device(0));
    EXPECT_TRUE(Constants::IsGameplayTutorialComplete());
}

}  // namespace
}  // namespace pinehunt
