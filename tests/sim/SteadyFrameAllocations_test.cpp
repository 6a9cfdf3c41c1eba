// A steady frame of a whole four-phone co-op match allocates nothing: every phone's game,
// its network client, the links and the room service between them keep their storage from
// frame to frame.
//
// Steady: on no phone was an object created or destroyed, a routine started or ended, or
// a network event sent or received (a remote call, a creation, a property change, a player
// joining or leaving). Such events may allocate (a hit shows a notice, a remote call's
// arguments are kept in the room's buffer, a routine's frame is made); the frames between
// them, in which creatures walk, hunters aim and states stream, must not.
//
// This program's allocation functions are the counter's (one source file includes it).

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/engine/Runner.h"
#include "platform/engine/Scheduler.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkClient.h"
#include "sim/MatchSimulation.h"
#include "support/AllocationCounter.h"

namespace pinehunt {
namespace {

// What a frame's events move, for every phone.
std::vector<uint64_t> EventMarks(MatchSimulation& match) {
    std::vector<uint64_t> marks;
    for (const auto& device : match.runner().devices()) {
        const NetworkClient& client = device->Service<NetworkClient>();
        marks.push_back(device->world().objectCount());
        marks.push_back(static_cast<uint64_t>(device->scheduler().runningCount()));
        marks.push_back(client.eventsReceived());
        marks.push_back(client.eventsSent());
    }
    return marks;
}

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
    int steady = 0;
    long steadyAllocations = 0;
    long eventAllocations = 0;
    std::vector<int> allocatingSteadyFrames;
    for (int i = 0; i < kFrames; ++i) {
        const std::vector<uint64_t> before = EventMarks(match);
        const long n = testing::CountAllocations([&] { match.runner().Advance(kFrame); });
        if (EventMarks(match) != before) {
            eventAllocations += n;
            continue;
        }
        ++steady;
        steadyAllocations += n;
        if (n > 0) allocatingSteadyFrames.push_back(i);
    }
    // Measured (seed 3): most frames are steady. A test whose frames all carried events
    // would prove nothing.
    EXPECT_GE(steady, kFrames / 2) << eventAllocations << " allocations in event frames";
    EXPECT_EQ(steadyAllocations, 0)
        << "in " << allocatingSteadyFrames.size() << " of " << steady
        << " steady frames, the first at frame "
        << (allocatingSteadyFrames.empty() ? -1 : allocatingSteadyFrames.front());
}

}  // namespace
}  // namespace pinehunt
