#include <gtest/gtest.h>

#include "match/GameManager.h"
#include "match/NetworkPlayer.h"
#include "platform/nav/NavAgent.h"
#include "sim/Autopilot.h"
#include "sim/MatchSimulation.h"

namespace pinehunt {
namespace {

// A short seeded match of two phones whose autopilots play through the touch controls only
// (stick, look pad, fire button): every phone still kills, earns coins and shoots, and the
// main monsters fall.
TEST(SimulationThroughTouchInput, ASeededShortMatchStillKillsMonstersAndEarnsCoinsOnEveryPhone) {
    SimulationOptions options;
    options.players = 2;
    options.minutes = 3;
    options.seed = 7;
    MatchSimulation match(options);
    ASSERT_TRUE(match.Start()) << match.error();
    match.Run();
    const SimulationSummary summary = match.Finish();
    ASSERT_EQ(summary.devices.size(), 2u);
    for (const DeviceSummary& d : summary.devices) {
        SCOPED_TRACE(d.device);
        EXPECT_GT(d.coinsEarned(), 0);
        EXPECT_GT(d.shots, 0);
        int kills = 0;
        for (const auto& [key, count] : d.kills)
            kills += count;
        EXPECT_GT(kills, 0);
    }
    EXPECT_GE(summary.monstersKilled, 1);
}

}  // namespace
}  // namespace pinehunt
