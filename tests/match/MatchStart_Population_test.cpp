// The population at the match start: the first spawn runs while the match manager wakes,
// before the population manager beside it has come up, so it resets nothing and reports
// nothing; a population still missing once the scene has come up is reported, once.

#include <gtest/gtest.h>

#include "support/CreatureWorld.h"
#include "support/MatchWorld.h"

namespace pinehunt::testing {
namespace {

constexpr const char* kMissing = "no creature population";

TEST(MatchStartPopulation, ANormalStartReportsNoMissingPopulationAndInitialisesEachBotOnce) {
    CreatureWorld world(2);
    world.StartMatch();
    world.Advance(1.0);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_FALSE(world.device(i).log().Contains(kMissing)) << "device " << i;
    for (StandInBot* bot :
         world.On(0, [&] { return world.device(0).world().FindObjectsOfType<StandInBot>(); })) {
        EXPECT_EQ(bot->inits, 1) << bot->name;
    }
}

TEST(MatchStartPopulation, AMatchWithoutAPopulationSaysSoOnceWhenItStarts) {
    MatchWorld* self = nullptr;
    MatchWorldOptions options = MatchWorldOptions::With(1);
    options.beforeMatch = [&self](Device&, int i) {
        populationPort.Unbind(self->providers(static_cast<size_t>(i)));
    };
    MatchWorld world(options);
    self = &world;
    world.StartMatch();
    EXPECT_EQ(world.LogCount(0, kMissing, LogLevel::Warning), 1);
    world.Advance(1.0);
    EXPECT_EQ(world.LogCount(0, kMissing, LogLevel::Warning), 1) << "once";
}

}  // namespace
}  // namespace pinehunt::testing
