#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>

#include "content/TutorialContent.h"
#include "platform/engine/Engine.h"
#include "platform/net/NetworkClient.h"
#include "profile/Constants.h"
#include "sim/MatchSimulation.h"

namespace pinehunt {
namespace {

bool Has(const std::vector<std::string>& events, const std::string& part) {
    return std::any_of(events.begin(), events.end(),
                       [&](const std::string& e) { return e.find(part) != std::string::npos; });
}

// A new install's menu takes it into the tutorial hunt by itself (the connection manager's
// loading screen starts the tutorial's room); the pilot follows every panel through the
// touch controls, taking the lesson's food, drink, goggles, rifle, trap and bait where they
// lie, until the lesson is complete in the phone's store; back in the menu the phones find
// each other by matchmaking and play the match.
TEST(SimulationTutorial, ANewInstallGoesFromTheMenuThroughTheWholeLessonIntoTheMatch) {
    std::vector<std::string> events;
    SimulationOptions options;
    options.players = 2;
    options.fresh = true;
    options.minutes = 0.1;
    options.onEvent = [&](const std::string& e) { events.push_back(e); };
    MatchSimulation match(options);
    ASSERT_TRUE(match.Start()) << match.error();
    const std::vector<TutorialPanelContent>& panels = TutorialContent::Shared().panels;
    for (size_t i = 0; i < 2; ++i) {
        const std::string phone = "phone" + std::to_string(i + 1);
        SCOPED_TRACE(phone);
        EXPECT_TRUE(Has(events, phone + " starts the tutorial hunt"));
        for (size_t k = 1; k < panels.size(); ++k) {
            const std::string line =
                fmt::format("{} tutorial panel {}: {}", phone, k, TutorialTaskName(panels[k].task));
            EXPECT_TRUE(Has(events, line)) << line;
        }
        EXPECT_TRUE(Has(events, phone + " completed the tutorial"));
        EXPECT_TRUE(Has(events, phone + " joined the room"));
        DeviceScope scope(match.device(i));
        EXPECT_TRUE(Constants::IsGameplayTutorialComplete());
        EXPECT_FALSE(Constants::PlayTutorialHuntOnline());
        EXPECT_TRUE(NetworkClient::Current().inRoom());
        EXPECT_FALSE(NetworkClient::Current().offlineMode());
    }
    // Both phones are in one online room after the lesson, not each in its own.
    DeviceScope first(match.device(0));
    ASSERT_NE(NetworkClient::Current().room(), nullptr);
    EXPECT_EQ(NetworkClient::Current().room()->playerCount(), 2);
}

// A lesson that cannot get on within its time stops the run, saying where.
TEST(SimulationTutorial, ALessonThatDoesNotEndInTimeStopsTheRunNamingThePanel) {
    SimulationOptions options;
    options.players = 1;
    options.fresh = true;
    options.tutorialMinutes = 0.2;
    MatchSimulation match(options);
    EXPECT_FALSE(match.Start());
    EXPECT_NE(match.error().find("phone1: the tutorial hunt stopped at panel "), std::string::npos)
        << match.error();
    DeviceScope scope(match.device(0));
    EXPECT_FALSE(Constants::IsGameplayTutorialComplete());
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
