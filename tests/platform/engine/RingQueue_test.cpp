/*
 * Drives RingQueue through pushes at the back, pops at the front, indexing, iteration and clear,
 * and compares it with plain counters that predict its contents. The three tests cover order over
 * a long run, reuse after a clear, and reuse after the sole element was popped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/RingQueue.h"

namespace pinehunt {
namespace {

std::vector<int> Contents(const RingQueue<int>& q) {
    return std::vector<int>(q.begin(), q.end());
}

TEST(RingQueue, KeepsOrderAcrossTheWrapAndGrowth) {
    RingQueue<int> q;
    int next = 0;
    int expectedFront = 0;
    // Push more than pop, so the queue wraps many times and grows past its first block.
    for (int round = 0; round < 50; ++round) {
        for (int i = 0; i < 3; ++i)
            q.push_back(next++);
        // A net gain of one element per round: after 50 rounds 150 were pushed and 100 popped, so
        // the queue holds 100 to 149.
        for (int i = 0; i < 2; ++i) {
            ASSERT_EQ(q.front(), expectedFront);
            q.pop_front();
            ++expectedFront;
        }
    }
    ASSERT_EQ(q.size(), 50u);
    EXPECT_EQ(q.front(), expectedFront);
    EXPECT_EQ(q.back(), next - 1);
    for (size_t i = 0; i < q.size(); ++i)
        EXPECT_EQ(q[i], expectedFront + static_cast<int>(i));
    const std::vector<int> all = Contents(q);
    ASSERT_EQ(all.size(), 50u);
    EXPECT_EQ(all.front(), expectedFront);
    EXPECT_EQ(all.back(), next - 1);
}

TEST(RingQueue, ClearEmptiesAndTheQueueIsUsableAgain) {
    RingQueue<std::string> q;
    for (int i = 0; i < 20; ++i)
        q.push_back("entry " + std::to_string(i));
    q.clear();
    EXPECT_TRUE(q.empty());
    EXPECT_EQ(q.begin(), q.end());
    q.push_back("again");
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q.front(), "again");
    EXPECT_EQ(q.back(), "again");
}

TEST(RingQueue, APoppedElementLeavesNothingBehindInItsSlot) {
    RingQueue<std::vector<int>> q;
    // A large first element makes leftovers easy to see: after the pop and the next push the front
    // must equal {2}, with none of the 1000 ones.
    q.push_back(std::vector<int>(1000, 1));
    q.pop_front();
    q.push_back({2});
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q.front(), std::vector<int>{2});
}

}  // namespace
}  // namespace pinehunt
