// Every simulated phone reads the same fixed local date, whatever day the run is played.

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "quests/LocalDate.h"
#include "sim/MatchSimulation.h"

namespace pinehunt {
namespace {

TEST(SimulationLocalDate, EveryPhoneReadsTheSameFixedDate) {
    SimulationOptions options;
    options.players = 3;
    MatchSimulation match(options);
    ASSERT_EQ(match.size(), 3u);
    const LocalDateTime expected{2026, 6, 1, 10, 0, 0};
    for (size_t i = 0; i < match.size(); ++i) {
        DeviceScope scope(match.device(i));
        EXPECT_EQ(LocalDate::Now(), expected) << match.device(i).name();
    }
}

}  // namespace
}  // namespace pinehunt
