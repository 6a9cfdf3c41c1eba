// What a bot does with a visible hunter: shoot from near, chase from afar, and give up a
// hidden one 6 seconds after it was last seen.

#include <gtest/gtest.h>

#include "AI_BotMatch.h"
#include "platform/kits/player/SoldierWeaponFire.h"

namespace pinehunt::testing {
namespace {

// A bot at the origin facing +z, ready to see, with a steady gun.
AI& ReadyBot(BotMatch& match) {
    AI& bot = match.SpawnBot(0);
    match.Advance(1.5);
    EXPECT_TRUE(bot.hasSpawned());
    bot.weaponFire()->inaccuracy = 0;
    match.Place(bot, Vector3(0, 0, 0));
    return bot;
}

TEST(AICombat, AVisibleHunterTwelveUnitsAheadIsShot) {
    BotMatch match;
    AI& bot = ReadyBot(match);
    match.PlaceHunter(0, Vector3(0, 0, 12));
    FirstPersonBody& body = match.Body(0);
    const float before = body.hitPoints;
    bool shootingAnimation = false;
    ASSERT_TRUE(match.AdvanceUntil(
        [&] {
            shootingAnimation = shootingAnimation || match.AnimState(bot) == AI::Shooting;
            return bot.shotSequences() > 0;
        },
        3));
    EXPECT_TRUE(shootingAnimation);
    EXPECT_FALSE(bot.attackFinished);
    EXPECT_FLOAT_EQ(body.hitPoints, before - bot.weaponFire()->damage);
    EXPECT_LT(Math::Distance(bot.transform().position(), Vector3(0, 0, 0)), 0.5f);
    // One shot per sequence, then the sequence ends and the post-shot pause runs.
    ASSERT_TRUE(match.AdvanceUntil([&] { return bot.attackFinished; }, 3));
    EXPECT_EQ(bot.shotSequences(), 1);
    EXPECT_GT(bot.attackTime, match.Now());
}

TEST(AICombat, TheMastersBotShootsTheHunterOfAnotherPhone) {
    BotMatch match(Online(2));
    match.Advance(NetworkPlayer::kRemoteInitDelay);  // the master shows phone 1's model
    AI& bot = ReadyBot(match);
    match.PlaceAvatar(0, Vector3(60, 0, -60));  // the master's own hunter far away
    match.PlaceAvatar(1, Vector3(0, 0, 12));
    FirstPersonBody& body = match.Body(1);
    const float before = body.hitPoints;
    ASSERT_TRUE(match.AdvanceUntil([&] { return bot.shotSequences() > 0; }, 3));
    EXPECT_EQ(bot.target.get(), match.HunterBodyOn(0, 1));
    match.Advance(0.3);
    EXPECT_FLOAT_EQ(body.hitPoints, before - bot.weaponFire()->damage) << "on phone 1";
    const NetworkPlayer* copy = match.On(0, [&] {
        return GameManager::GetNetWorkPlayer(
            PlayerRef{NetworkClient::Of(match.device(1)).localActor()});
    });
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(copy->body()->hitPoints, body.hitPoints) << "mirrored on the master";
}

TEST(AICombat, AVisibleHunterSixteenUnitsAheadIsChasedAtRunSpeed) {
    BotMatch match;
    AI& bot = ReadyBot(match);
    const Vector3 hunter(0, 0, 16);
    match.PlaceHunter(0, hunter);
    ASSERT_TRUE(match.AdvanceUntil(
        [&] {
            return bot.agent && Math::Distance(bot.agent->destination(), hunter) < 0.5f &&
                   !bot.agent->isStopped();
        },
        1));
    EXPECT_EQ(bot.shotSequences(), 0);
    EXPECT_FLOAT_EQ(bot.agent->speed(), 6);
    EXPECT_FLOAT_EQ(bot.speedAmt, 6);
    match.Advance(0.1);
    EXPECT_EQ(match.AnimState(bot), AI::Run);
    EXPECT_GT(bot.transform().position().z, 0.2f);
}

TEST(AICombat, AHiddenHunterIsPursuedForSixSecondsAfterItWasLastSeen) {
    BotMatchOptions options;
    options.pen = true;
    BotMatch match(options);
    AI& bot = ReadyBot(match);
    // Seen at 20 units: the bot starts to chase (no shot from there).
    match.PlaceHunter(0, Vector3(0, 0, 20));
    ASSERT_TRUE(match.AdvanceUntil([&] { return bot.alertTaunt; }, 2));
    ASSERT_TRUE(bot.targetVisible);
    const double lastSeen = match.Now();
    GameObject* hunter = match.HunterBodyOn(0, 0);

    // At once the hunter slips into the pen: out of sight and out of reach, within range.
    match.PlaceHunter(0, kPenCentre);
    const float pursueUntil = bot.timeout;
    double ended = -1;
    float nearestToPen = 100;
    while (match.Now() < lastSeen + 12 && ended < 0) {
        match.Advance(1.0 / 60);
        EXPECT_FALSE(bot.targetVisible);
        EXPECT_FLOAT_EQ(bot.timeout, pursueUntil);
        nearestToPen =
            std::min(nearestToPen, Math::Distance(bot.transform().position(), kPenCentre));
        if (!bot.alertTaunt) ended = match.Now();
    }
    ASSERT_GT(ended, 0) << "the pursuit never ended";
    EXPECT_NEAR(pursueUntil, lastSeen + 6, 0.02);
    EXPECT_GE(ended, pursueUntil - 0.02);
    EXPECT_LE(ended, pursueUntil + AI::kPassSeconds + 0.05);
    EXPECT_TRUE(bot.pursueTarget);
    // It chased towards the pen meanwhile, then went back to its routine.
    EXPECT_LT(nearestToPen, 8);
    match.Advance(1);
    EXPECT_FALSE(bot.targetVisible);
    EXPECT_EQ(bot.target.get(), hunter);  // still the candidate, but unseen: no attack
    EXPECT_FALSE(bot.alertTaunt);
}

}  // namespace
}  // namespace pinehunt::testing
