// How a bot chooses and keeps a target: range and angle of the candidates, an even draw
// between hunters, the sight ray against walls, and turning on a far attacker.

#include <gtest/gtest.h>

#include "AI_BotMatch.h"
#include "support/TestNames.h"

namespace pinehunt::testing {
namespace {

// Checks how a bot picks a target and whether it can see it. Most tests let the bot spawn, move it
// to the origin and the hunter to a chosen spot, then call SelectTarget or CanSeeTarget directly
// and read the bot's fields. Placing comes after the first Advance because the spawn routine puts
// the bot on its route and would undo an earlier move. The last test instead lets the bot run by
// itself after a hit from far away.
struct CandidateCase {
    const char* what;
    Vector3 hunter;  // the bot stands at the origin facing +z
    // Whether SelectTarget should choose the hunter; if not, the target must be empty.
    bool candidate;
};

class AIPerception : public ::testing::TestWithParam<CandidateCase> {};

TEST_P(AIPerception, CandidateByRangeAndAngle) {
    const CandidateCase& c = GetParam();
    BotMatch match;
    AI& bot = match.SpawnBot(0);
    match.Advance(0.5);
    match.Place(bot, Vector3(0, 0, 0));
    match.PlaceHunter(0, c.hunter);
    match.On(0, [&] {
        bot.SelectTarget();
        return 0;
    });
    GameObject* hunter = match.HunterBodyOn(0, 0);
    ASSERT_NE(hunter, nullptr);
    // Two checks, so that a wrong target can't pass: a refused hunter has to leave the target
    // null, not merely different.
    EXPECT_EQ(bot.target.get() == hunter, c.candidate) << c.what;
    EXPECT_EQ(bot.target.get() == nullptr, !c.candidate) << c.what;
}

// The pairs bracket two limits: ahead, 20 is taken and 31 is not; behind, 10 is taken and 16 is
// not. At 25 to the side the hunter still counts, so the shorter limit doesn't reach that far
// round.
INSTANTIATE_TEST_SUITE_P(Defaults, AIPerception,
                         ::testing::Values(CandidateCase{"20 ahead", {0, 0, 20}, true},
                                           CandidateCase{"31 ahead", {0, 0, 31}, false},
                                           CandidateCase{"10 behind", {0, 0, -10}, true},
                                           CandidateCase{"16 behind", {0, 0, -16}, false},
                                           CandidateCase{"25 to the side", {25, 0, 0}, true}),
                         NameBy(&CandidateCase::what));

// The hunters stand mirrored at (-5, 0, 10) and (5, 0, 10), both about 11.2 away and at the same
// angle, so neither distance nor direction can favour one.
TEST(AIPerceptionTwoHunters, PicksEitherHunterEvenly) {
    BotMatch match(Online(2));
    AI& bot = match.SpawnBot(0);
    match.Advance(4);  // the remote hunter's model is shown on the master
    match.Place(bot, Vector3(0, 0, 0));
    match.PlaceHunter(0, Vector3(-5, 0, 10));
    GameObject* near = match.HunterBodyOn(0, 0);
    GameObject* remote = match.HunterBodyOn(0, 1);
    ASSERT_NE(near, nullptr);
    ASSERT_NE(remote, nullptr);
    ASSERT_NE(near, remote);
    match.On(0, [&] {
        // Moves the remote hunter's body on the master only. No time passes before the draws, so
        // the position stream can't carry it back.
        remote->transform().setPosition(Vector3(5, 0, 10));
        return 0;
    });
    int nearPicks = 0;
    int remotePicks = 0;
    constexpr int kDraws = 2000;
    match.On(0, [&] {
        for (int i = 0; i < kDraws; ++i) {
            bot.SelectTarget();
            if (bot.target.get() == near) ++nearPicks;
            if (bot.target.get() == remote) ++remotePicks;
        }
        return 0;
    });
    // Each draw must yield one of the two; an empty target would make the sum fall short.
    EXPECT_EQ(nearPicks + remotePicks, kDraws);
    // Five standard deviations of a fair draw.
    EXPECT_NEAR(nearPicks, kDraws / 2, 112);
    EXPECT_NEAR(remotePicks, kDraws / 2, 112);
}

struct SightCase {
    const char* what;
    // Whether a wall is put between the bot and the hunter.
    bool wall;
};

class AISight : public ::testing::TestWithParam<SightCase> {};

TEST_P(AISight, AWallBlocksTheSightRay) {
    BotMatch match;
    AI& bot = match.SpawnBot(0);
    // At z = 5, halfway between the bot at the origin and the hunter at z = 10.
    if (GetParam().wall) match.Wall(0, Vector3(0, 0, 5), Vector3(10, 4, 0.5f));
    match.Advance(1.5);  // sight checks start one second after the spawn
    ASSERT_TRUE(bot.hasSpawned());
    match.Place(bot, Vector3(0, 0, 0));
    match.PlaceHunter(0, Vector3(0, 0, 10));
    match.On(0, [&] {
        // Starts without a target, so CanSeeTarget has to find the hunter before it can test the
        // line of sight.
        bot.target.reset();
        bot.CanSeeTarget();
        return 0;
    });
    // Expected with the wall too: a blocked ray doesn't drop the target, it turns the bot to
    // pursuit.
    EXPECT_EQ(bot.target.get(), match.HunterBodyOn(0, 0));
    EXPECT_EQ(bot.targetVisible, !GetParam().wall);
    EXPECT_EQ(bot.sightBlocked, GetParam().wall);
    EXPECT_EQ(bot.pursueTarget, GetParam().wall);
    if (!GetParam().wall) {
        // The ray's hit is recorded by its root, the hunter object itself, while the target above
        // is the hunter's body.
        EXPECT_EQ(bot.attackHit.root.get(), &match.Hunter(0).gameObject());
    }
}

INSTANTIATE_TEST_SUITE_P(Walls, AISight,
                         ::testing::Values(SightCase{"open", false}, SightCase{"wall", true}),
                         NameBy(&SightCase::what));

TEST(AIPerceptionAttacked, AShotFrom100UnitsTurnsTheBotOnTheShooterForSixSeconds) {
    BotMatch match;
    AI& bot = match.SpawnBot(0);
    match.Advance(1.5);
    match.Place(bot, Vector3(0, 0, 0));
    match.PlaceHunter(0, Vector3(0, 0, -100));
    GameObject* shooter = match.HunterBodyOn(0, 0);
    ASSERT_NE(shooter, nullptr);
    // Out of sight range: not chosen before the shot.
    match.Advance(1);
    EXPECT_EQ(bot.target.get(), nullptr);

    const int actor = NetworkClient::Of(match.device(0)).localActor();
    match.On(0, [&] {
        bot.soldierHealth()->ApplyDamage(10, actor);
        return 0;
    });
    // Checked before any time passes: the hit itself sets the target.
    EXPECT_EQ(bot.target.get(), shooter);
    EXPECT_FLOAT_EQ(bot.soldierHealth()->hitPoints, 90);
    const float startDistance =
        Math::Distance(bot.transform().position(), shooter->transform().position());
    // 354 frames, or 5.9 s: six frames short of the six seconds, so the end of the period can't
    // fall inside the loop.
    for (int frame = 0; frame < 6 * 60 - 6; ++frame) {
        match.Advance(1.0 / 60);
        ASSERT_EQ(bot.target.get(), shooter) << "lost the attacker after " << frame << " frames";
    }
    // The hit widened the attack range beyond the 100 units to the shooter; otherwise the bot
    // would lose a target it could not have chosen.
    EXPECT_GT(bot.attackRangeAmt, 100);
    // It runs at the shooter rather than waiting.
    EXPECT_LT(Math::Distance(bot.transform().position(), shooter->transform().position()),
              startDistance - 10);
}

}  // namespace
}  // namespace pinehunt::testing
