// Patrolling a route back and forth, settling at its end with patrolOnce, and a bot that
// spawns off the navigation mesh.

#include <gtest/gtest.h>

#include <vector>

#include "AI_BotMatch.h"

namespace pinehunt::testing {
namespace {

// The waypoints the bot heads for, each change once, over `seconds` (-1: before the spawn
// routine has placed it on its route).
std::vector<int> HeadingsOver(BotMatch& match, AI& bot, double seconds) {
    std::vector<int> headings{bot.curWayPoint};
    const double until = match.Now() + seconds;
    while (match.Now() < until) {
        match.Advance(1.0 / 60);
        if (bot.curWayPoint != headings.back()) headings.push_back(bot.curWayPoint);
    }
    return headings;
}

TEST(AIPatrol, ARouteIsWalkedBackAndForth) {
    BotMatch match;  // the hunter stands 60 units behind the route: never a candidate
    AI& bot = match.SpawnBot(0);
    // It starts at A (waypoint 0) and heads for B, C, B, A, B, C, ...
    EXPECT_LT(Math::Distance(bot.transform().position(), match.options_.routes[0][0]), 0.5f);
    const std::vector<int> headings = HeadingsOver(match, bot, 16);
    ASSERT_GE(headings.size(), 7u);
    EXPECT_EQ(std::vector<int>(headings.begin(), headings.begin() + 7),
              (std::vector<int>{-1, 1, 2, 1, 0, 1, 2}));
    EXPECT_EQ(bot.target.get(), nullptr);
}

TEST(AIPatrol, PatrolOnceStandsWatchAtTheLastWaypoint) {
    BotMatch match;
    AI& bot = match.SpawnBot(0);
    bot.patrolOnce = true;
    const std::vector<int> headings = HeadingsOver(match, bot, 12);
    EXPECT_EQ(headings, (std::vector<int>{-1, 1, 2}));
    const Vector3 c = match.options_.routes[0][2];
    EXPECT_EQ(bot.startPosition, c);
    EXPECT_LT(Math::Distance(bot.transform().position(), c), bot.pickNextDestDist);
    // Standing watch: still there and idle a while later.
    match.Advance(5);
    EXPECT_LT(Math::Distance(bot.transform().position(), c), bot.pickNextDestDist);
    EXPECT_EQ(match.AnimState(bot), AI::Idle);
    EXPECT_LT(bot.stepInterval, 0);
    EXPECT_FLOAT_EQ(bot.speedAmt, 0);
}

TEST(AIPatrol, PickNextWaypointTurnsAtBothEnds) {
    BotMatch match;
    AI& bot = match.SpawnBot(0);
    match.On(0, [&] {
        bot.StopAllCoroutines();
        bot.countBackwards = false;
        std::vector<int> walk{0};
        for (int i = 0; i < 8; ++i)
            walk.push_back(bot.PickNextWaypoint(walk.back(), walk.back()));
        EXPECT_EQ(walk, (std::vector<int>{0, 1, 2, 1, 0, 1, 2, 1, 0}));
        return 0;
    });
}

TEST(AIPatrol, ABotOffTheNavigationMeshLogsAndStaysInert) {
    BotMatch match;
    AI& bot = match.SpawnBot(4);  // route 4 lies beyond the floor
    const Vector3 start = bot.transform().position();
    match.Advance(5);
    EXPECT_TRUE(match.Logged(0, AI::kNoNavMeshMessage));
    EXPECT_FALSE(bot.hasSpawned());
    EXPECT_EQ(bot.transform().position(), start);
    EXPECT_EQ(match.AnimState(bot), AI::Idle);
    EXPECT_EQ(bot.curWayPoint, -1);
    // A hunter right in front is neither seen nor shot.
    match.PlaceHunter(0, start + Vector3(0, 0, 5));
    match.Advance(3);
    EXPECT_EQ(bot.shotSequences(), 0);
    EXPECT_EQ(bot.target.get(), nullptr);
}

}  // namespace
}  // namespace pinehunt::testing
