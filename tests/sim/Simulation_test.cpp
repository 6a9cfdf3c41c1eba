#include <gtest/gtest.h>

#include "sim/MatchSimulation.h"

namespace pinehunt {
namespace {

SimulationSummary Play(uint64_t seed, std::vector<std::string>* events = nullptr) {
    SimulationOptions options;
    options.players = 4;
    options.minutes = 10;
    options.seed = seed;
    if (events != nullptr)
        options.onEvent = [events](const std::string& e) { events->push_back(e); };
    MatchSimulation match(options);
    EXPECT_TRUE(match.Start()) << match.error();
    match.Run();
    return match.Finish();
}

int Kills(const DeviceSummary& d, const char* key) {
    auto it = d.kills.find(key);
    return it == d.kills.end() ? 0 : it->second;
}

// One seeded ten-minute co-op match of four phones, played twice (one test, so that the
// two matches run once per test process).
TEST(Simulation, ASeededFourPhoneMatchEarnsKillsClosesTheRoomAndRepeats) {
    std::vector<std::string> events;
    const SimulationSummary first = Play(7, &events);
    ASSERT_EQ(first.devices.size(), 4u);

    for (const DeviceSummary& d : first.devices) {
        SCOPED_TRACE(d.device);
        EXPECT_GT(d.coinsEarned(), 0);
        EXPECT_GT(d.shots, 0);
        // The summary panel's total is the sum of its six lines.
        EXPECT_EQ(int64_t{d.summaryTotal}, int64_t{d.summaryMonsterCoins} + d.summaryPlayerCoins +
                                               d.summaryFeralPigCoins + d.summaryBearCoins +
                                               d.summaryWolfCoins + d.summaryQuestCoins);
        EXPECT_EQ(d.summaryBearCoins, 500 * Kills(d, "KillBear"));
        EXPECT_EQ(d.summaryWolfCoins, 500 * Kills(d, "KillWolf"));
        EXPECT_EQ(d.summaryFeralPigCoins, 250 * Kills(d, "KillFeralPig"));
    }
    EXPECT_GE(first.monstersKilled, 2);
    EXPECT_TRUE(first.roomClosed);
    EXPECT_FALSE(events.empty());

    const SimulationSummary second = Play(7);
    EXPECT_EQ(first.ToJson(), second.ToJson()) << "the same seed plays the same match";
}

}  // namespace
}  // namespace pinehunt
