// A steady frame of a whole four-phone co-op match allocates nothing: every phone's game,
// its network client, the links and the room service between them keep their storage from
// frame to frame. Frames in which something happens (a shot that hits, a kill, a notice, a
// remote call) may allocate; most frames are steady, and those must not.
//
// This program's allocation functions are the counter's (one source file includes it).

#include <gtest/gtest.h>

#include "platform/engine/Runner.h"
#include "sim/MatchSimulation.h"
#include "support/AllocationCounter.h"

namespace pinehunt {
namespace {

TEST(SteadyFrameAllocations, SteadyFramesOfAFourPhoneMatchAllocateNothing) {
    SimulationOptions options;
    options.players = 4;
    options.minutes = 60;
    options.seed = 3;
    MatchSimulation match(options);
    ASSERT_TRUE(match.Start()) << match.error();
    // Past the start: the population is out, the hunters are on their way, and every
    // buffer has met the sizes it needs.
    match.runner().Advance(20);

    constexpr int kFrames = 240;  // four seconds of all four phones
    constexpr double kFrame = 1.0 / 60;
    int quiet = 0;
    long total = 0;
    for (int i = 0; i < kFrames; ++i) {
        const long n = testing::CountAllocations([&] { match.runner().Advance(kFrame); });
        total += n;
        if (n == 0) ++quiet;
    }
    // Measured (seed 3): 186 of the 240 frames allocate nothing, 180 allocations in all,
    // each in a frame where something happened: a bot's look at its target starts a
    // routine, a remote call arrives with its arguments, a hit shows a notice. A step that
    // allocates in every frame (a list built per call, a message buffer given away) leaves
    // no frame quiet; one that allocates now and then shows in the total.
    EXPECT_GE(quiet, kFrames * 7 / 10) << total << " allocations in " << kFrames << " frames";
    EXPECT_LT(total, kFrames) << quiet << " quiet frames";
}

}  // namespace
}  // namespace pinehunt
