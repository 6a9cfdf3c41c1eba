// A bot across phones: the buffered slot number and health for a late joiner, mirrored
// health, and the master hand-over that restarts the bots on the new master only, once.

#include <gtest/gtest.h>

#include "AI_BotMatch.h"

namespace pinehunt::testing {
namespace {

// Runs one bot on several phones and compares the master's object on phone 0 with the copies that
// CopyOn finds elsewhere. Hits are made on a copy, travel to the master and come back as confirmed
// health; the short Advance after each hit gives the messages time to arrive. Phones added late
// must reach the same state from what the room has buffered. The last test takes the master away
// and checks which copy starts to drive the bot.
TEST(AINetwork, ALateJoinerLearnsEachBotsSlotNumber) {
    BotMatch match(Online(1));
    AI& bot = match.SpawnBot(2);
    match.Advance(1);
    const size_t late = match.AddPhone();
    AI* copy = match.CopyOn(late, bot);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->AIid, 2);
    // The copy is mirrored, not driven.
    match.Advance(2);
    // An unspawned bot with waypoint -1 is one whose spawn routine has not run on this phone.
    EXPECT_FALSE(copy->hasSpawned());
    EXPECT_EQ(copy->curWayPoint, -1);
}

// Follows two hits from phone 1 through the master: 100 - 30 = 70, then 100 more, which ends at 0
// and not at -30.
TEST(AINetwork, HealthIsConfirmedToEveryPhoneAndTheDeathShownEverywhere) {
    BotMatch match(Online(2));
    AI& bot = match.SpawnBot(1);
    match.Advance(4);  // each phone shows the other's hunter model after 3 s
    AI* copy = match.CopyOn(1, bot);
    ASSERT_NE(copy, nullptr);
    // Phone 1's hunter hits the bot on its own phone.
    const int shooter = NetworkClient::Of(match.device(1)).localActor();
    match.On(1, [&] {
        copy->soldierHealth()->ApplyDamage(30, shooter);
        return 0;
    });
    // Time for the hit to reach the master, whose own bot is checked next.
    match.Advance(0.5);
    EXPECT_FLOAT_EQ(bot.soldierHealth()->hitPoints, 70);
    // The master's bot turned on phone 1's hunter.
    EXPECT_EQ(bot.target.get(), match.HunterBodyOn(0, 1));
    match.On(1, [&] {
        copy->soldierHealth()->ApplyDamage(100, shooter);
        return 0;
    });
    match.Advance(0.5);
    EXPECT_FLOAT_EQ(bot.soldierHealth()->hitPoints, 0);
    // Both phones must count the bot as dead, though the damage call was made on only one of them.
    EXPECT_TRUE(match.On(0, [] { return AI::PopulationBots().empty(); }));
    EXPECT_TRUE(match.On(1, [] { return AI::PopulationBots().empty(); }));
    EXPECT_FALSE(bot.soldierHealth()->modelObject->activeSelf());
    EXPECT_FALSE(copy->soldierHealth()->modelObject->activeSelf());
}

// A health message may name only its sender as the shooter. The health it carries is still
// applied, but the bot gets no target from it.
TEST(AINetwork, AHitNamingAnotherPhonesHunterTurnsTheBotOnNobody) {
    BotMatch match(Online(3));
    AI& bot = match.SpawnBot(1);
    match.Advance(4);
    AI* copy = match.CopyOn(1, bot);
    ASSERT_NE(copy, nullptr);
    const PlayerRef other{NetworkClient::Of(match.device(2)).localActor()};
    // Phone 1 reports a hit on the bot as phone 2's.
    match.On(1, [&] {
        // Sent as a raw RPC because the shooter has to differ from the sending phone: phone 1
        // sends, phone 2 is named.
        copy->GetComponent<NetworkView>()->RPC("SyncHealth", RpcTarget::AllBuffered,
                                               RpcBuffering::State, int32_t{70}, other);
        return 0;
    });
    match.Advance(0.5);
    EXPECT_FLOAT_EQ(bot.soldierHealth()->hitPoints, 70) << "the health is taken";
    EXPECT_NE(bot.target.get(), match.HunterBodyOn(0, 2)) << "phone 2 hit nothing";
    // The refusal is logged on the master, which tells it apart from a bot that merely failed to
    // find the hunter.
    EXPECT_TRUE(match.Logged(0, "taken as none"));
}

// Health is state, so the room needs the latest value and not the history. Three hits leave 100 -
// 30 - 20 - 15 = 35 in a single buffered event, and a late phone starts from that.
TEST(AINetwork, ALateJoinerSeesTheBotsCurrentHealthFromOneBufferedState) {
    BotMatch match(Online(2));
    AI& bot = match.SpawnBot(1);
    match.Advance(4);
    AI* copy = match.CopyOn(1, bot);
    ASSERT_NE(copy, nullptr);
    const int shooter = NetworkClient::Of(match.device(1)).localActor();
    auto hit = [&](float damage) {
        match.On(1, [&] {
            copy->soldierHealth()->ApplyDamage(damage, shooter);
            return 0;
        });
        match.Advance(0.5);
    };
    // Reads the room's count from the service itself and not from a phone's view of it.
    auto buffered = [&] { return match.net.service.FindRoom("hunt")->bufferedEvents; };
    // Taken after the spawn, so whatever the match start and the bot have already buffered is part
    // of the baseline.
    const size_t before = buffered();
    hit(30);
    EXPECT_EQ(buffered(), before + 1) << "the bot's health is kept for late joiners";
    hit(20);
    hit(15);
    EXPECT_EQ(buffered(), before + 1) << "each hit replaces the kept health";
    ASSERT_FLOAT_EQ(bot.soldierHealth()->hitPoints, 35);

    const size_t late = match.AddPhone();
    AI* lateCopy = match.CopyOn(late, bot);
    ASSERT_NE(lateCopy, nullptr);
    EXPECT_FLOAT_EQ(lateCopy->soldierHealth()->hitPoints, 35);
    EXPECT_TRUE(lateCopy->soldierHealth()->modelObject->activeSelf());
}

// Here the buffered value is 0 (150 damage against 100 hit points). The late copy must derive the
// whole death from it: the model hidden and the bot missing from the population.
TEST(AINetwork, ALateJoinerSeesADeadBotDead) {
    BotMatch match(Online(2));
    AI& bot = match.SpawnBot(1);
    match.Advance(4);
    AI* copy = match.CopyOn(1, bot);
    ASSERT_NE(copy, nullptr);
    const int shooter = NetworkClient::Of(match.device(1)).localActor();
    match.On(1, [&] {
        copy->soldierHealth()->ApplyDamage(150, shooter);
        return 0;
    });
    match.Advance(0.5);
    ASSERT_FLOAT_EQ(bot.soldierHealth()->hitPoints, 0);

    const size_t late = match.AddPhone();
    AI* lateCopy = match.CopyOn(late, bot);
    ASSERT_NE(lateCopy, nullptr);
    EXPECT_FLOAT_EQ(lateCopy->soldierHealth()->hitPoints, 0);
    EXPECT_FALSE(lateCopy->soldierHealth()->modelObject->activeSelf());
    EXPECT_TRUE(match.On(late, [] { return AI::PopulationBots().empty(); }));
}

TEST(AINetwork, WhenTheMasterLeavesOnlyTheNewMasterRestartsTheBotsOnce) {
    BotMatch match(Online(3));
    AI& bot = match.SpawnBot(0);
    match.Advance(1);
    // Both copies are fetched while the old master is still in the room; the same objects are
    // checked after it has left, so they must outlive it.
    AI* onNewMaster = match.CopyOn(1, bot);
    AI* onOther = match.CopyOn(2, bot);
    ASSERT_NE(onNewMaster, nullptr);
    ASSERT_NE(onOther, nullptr);
    EXPECT_FALSE(onNewMaster->hasSpawned());
    EXPECT_FALSE(onOther->hasSpawned());
    // Copies move with the stream: their agents are out of their phones' crowds.
    ASSERT_NE(onNewMaster->agent.get(), nullptr);
    EXPECT_FALSE(onNewMaster->agent->enabled());
    EXPECT_FALSE(onOther->agent->enabled());

    match.On(0, [] { return NetworkClient::Current().LeaveRoom(); });
    // Waits for the hand-over instead of a fixed time, at most 3 s; the restart is looked at only
    // after it.
    ASSERT_TRUE(
        match.AdvanceUntil([&] { return NetworkClient::Of(match.device(1)).isMasterClient(); }, 3));
    match.Advance(0.5);
    EXPECT_TRUE(onNewMaster->hasSpawned());
    EXPECT_FALSE(onOther->hasSpawned());
    EXPECT_TRUE(onNewMaster->agent->enabled()) << "the new master steers it";
    EXPECT_FALSE(onOther->agent->enabled());
    // The route is looked up on phone 1, because each phone has its own waypoint objects and the
    // address of another phone's would not match.
    EXPECT_EQ(onNewMaster->waypointGroup.get(),
              match.On(1, [] { return AIManager::Instance()->WayPoints[0].get(); }));
    // Marks this restart. A second one would stamp a later time, which the check after the next
    // departure would show.
    const float restartedAt = onNewMaster->spawnTime;

    // Another player leaving later restarts nothing.
    match.Advance(2);
    match.On(2, [] { return NetworkClient::Current().LeaveRoom(); });
    match.Advance(2);
    EXPECT_FLOAT_EQ(onNewMaster->spawnTime, restartedAt);
    EXPECT_TRUE(onNewMaster->hasSpawned());
    // The new master drives it: it walks its route.
    EXPECT_GT(Math::Distance(onNewMaster->transform().position(), Vector3(0, 0, 0)), 2);
}

}  // namespace
}  // namespace pinehunt::testing
