/*
 * Checks that work posted to a device's queue, from other threads or from work already running,
 * waits for the next frame and runs there. Each test posts closures, steps the device with Frame
 * and then looks at what the closures left in local variables. Those locals are captured by
 * reference, so the frames that run the work must come before the locals go out of scope.
 */
#include <gtest/gtest.h>

#include <map>
#include <thread>

#include "support/TestDevice.h"

namespace pinehunt {
namespace {

using testing::TestDevice;

TEST(WorkQueue, WorkFromSeveralThreadsRunsOnTheMainLoopOnceEachInArrivalOrderPerThread) {
    TestDevice t;
    constexpr int kThreads = 4, kItems = 500;
    const std::thread::id mainThread = std::this_thread::get_id();
    std::map<int, std::vector<int>> seen;  // touched only on the main loop
    bool offMain = false;
    bool noDevice = false;
    {
        std::vector<std::thread> threads;
        for (int th = 0; th < kThreads; ++th) {
            threads.emplace_back([&, th] {
                for (int i = 0; i < kItems; ++i) {
                    // th and i are copied because both loops move on before the closure runs; the
                    // map and the flags are shared by reference.
                    t->workQueue().Post([&, th, i] {
                        offMain |= std::this_thread::get_id() != mainThread;
                        noDevice |= Device::currentOrNull() != &t.device();
                        seen[th].push_back(i);
                    });
                }
            });
        }
        for (auto& th : threads)
            th.join();
    }
    EXPECT_TRUE(seen.empty()) << "nothing runs before the next frame";
    t.Frame();
    EXPECT_FALSE(offMain);
    EXPECT_FALSE(noDevice);
    for (int th = 0; th < kThreads; ++th) {
        ASSERT_EQ(seen[th].size(), static_cast<size_t>(kItems));
        for (int i = 0; i < kItems; ++i)
            ASSERT_EQ(seen[th][i], i);
    }
    t.Frame();
    EXPECT_EQ(seen[0].size(), static_cast<size_t>(kItems)) << "each item runs once";
}

TEST(WorkQueue, WorkPostedWhileRunningWaitsForTheNextFrame) {
    TestDevice t;
    std::vector<int> order;
    t->workQueue().Post([&] {
        order.push_back(1);
        t->workQueue().Post([&] { order.push_back(2); });
    });
    t.Frame();
    EXPECT_EQ(order, std::vector<int>{1});
    t.Frame();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace pinehunt
