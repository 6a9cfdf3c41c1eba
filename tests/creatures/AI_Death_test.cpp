// A bot's death: the killer's "KillPlayer", the loot, the respawn after 40 s offline or
// 120 s online, and the quest-10 marker passing to a living bot.

#include <gtest/gtest.h>

#include <set>

#include "AI_BotMatch.h"
#include "creatures/AI_QuestMarkerSeam.h"
#include "match/PlayerProperties.h"
#include "match/PropertiesKeys.h"
#include "platform/net/NetworkView.h"
#include "quests/QuestData.h"
#include "support/TestNames.h"

namespace pinehunt::testing {
namespace {

// Plays a bot's death on phone 0: damage goes in through match.On, time moves through
// match.Advance, and the results are read back from the same phone. RespawnCase feeds the first
// test, which runs offline and online because the two wait for different times. A weak Ref to the
// bot serves as the probe for whether the dead body still exists, while AI::PopulationBots tells
// whether a living one does. The two plain tests cover a death before the tutorial is complete and
// the quest marker moving from bot to bot. Steps depend on order: position and route are read
// before the hits, since later checks compare against them.
struct RespawnCase {
    // Becomes the case's test name through NameBy and labels the failure messages.
    const char* what;
    // Picks the match options: Online(1) when true, the default offline options otherwise.
    bool online;
    // Seconds from the death until the dead bot goes and a new one stands in its place.
    double seconds;
};

class AIDeath : public ::testing::TestWithParam<RespawnCase> {};

TEST_P(AIDeath, KillingABotCreditsTheKillerDropsTheLootAndBringsANewBotLater) {
    const RespawnCase& c = GetParam();
    BotMatch match(c.online ? Online(1) : BotMatchOptions{});
    // Held as a Ref because the object is destroyed during the test; the Ref then turns false,
    // which the checks near the end rely on.
    Ref<AI> bot = match.SpawnBot(1);
    // Needed for the respawn: without a completed tutorial no new bot comes, as AIDeathTutorial
    // shows.
    match.CompleteTutorial();
    match.Advance(1);
    WaypointGroup* route = bot->waypointGroup.get();
    ASSERT_NE(route, nullptr);
    // Read before the hits; the loot offsets below are measured from this point.
    const Vector3 fell = bot->transform().position();
    const PlayerRef killer = NetworkClient::Of(match.device(0)).localPlayer()->ref();
    int diedEvents = 0;
    // The listener goes on before the first hit so that it can't miss the death. A full bot has
    // 100 hit points, so the first 60 leaves 40 and the second kills.
    match.On(0, [&] {
        bot->GetComponent<BotHealth>()->onDie().AddListener([&] { ++diedEvents; });
        bot->soldierHealth()->ApplyDamage(60, killer.actorNumber);
        bot->soldierHealth()->ApplyDamage(60, killer.actorNumber);
        bot->soldierHealth()->ApplyDamage(60, killer.actorNumber);  // already dead: ignored
        return 0;
    });
    match.Advance(0.5);
    // One kill, although three hits named this killer: the credit belongs to the death and not to
    // the hits.
    EXPECT_EQ(
        match.On(0, [&] { return PlayerProperties::GetKills(killer, PropertiesKeys::KillPlayer); }),
        1);
    EXPECT_EQ(diedEvents, 1);
    // The dead bot's object still exists here, so an empty list means that PopulationBots leaves
    // out the dead.
    EXPECT_TRUE(match.On(0, [] { return AI::PopulationBots().empty(); }));

    // Every loot template, once, around where the bot fell, turned like the first item spot.
    // A pickup is named after its template and its view number.
    std::multiset<std::string> dropped;
    match.On(0, [&] {
        // Looks a drop up by its template name among the phone's network views; null when none was
        // made.
        auto made = [&](const std::string& loot) -> GameObject* {
            for (NetworkView* v : match.device(0).world().FindObjectsOfType<NetworkView>(true))
                if (v->templateName() == loot) return &v->gameObject();
            return nullptr;
        };
        for (const std::string& loot : {std::string("HealthDrop"), std::string("GrenadeDrop")}) {
            GameObject* item = made(loot);
            // A missing drop is skipped here and stays out of the set, so the comparison after the
            // loop reports it by name instead of the test failing on a null pointer.
            if (item == nullptr) continue;
            dropped.insert(loot);
            // Height is fixed while x and z may fall anywhere in the spread, hence one near check
            // and two ranges, each widened by 0.01 for rounding.
            const Vector3 offset = item->transform().position() - fell;
            EXPECT_NEAR(offset.y, BotHealth::kLootHeight, 0.01f) << loot;
            EXPECT_GE(offset.x, BotHealth::kLootSpreadMin - 0.01f) << loot;
            EXPECT_LE(offset.x, BotHealth::kLootSpreadMax + 0.01f) << loot;
            EXPECT_GE(offset.z, BotHealth::kLootSpreadMin - 0.01f) << loot;
            EXPECT_LE(offset.z, BotHealth::kLootSpreadMax + 0.01f) << loot;
            EXPECT_LT(Math::Angle(item->transform().rotation(), Math::Euler(0, 90, 0)), 0.5f);
        }
        return 0;
    });
    EXPECT_EQ(dropped, (std::multiset<std::string>{"HealthDrop", "GrenadeDrop"}));

    // The dead bot stays down until its time is up, then a new bot takes its route.
    match.Advance(c.seconds - 1.5);
    // With the 0.5 s already passed, this is one second before the deadline: 0.5 + 38.5 = 39 s
    // offline, 0.5 + 118.5 = 119 s online. It has to be an ASSERT because the bot is dereferenced
    // two lines below.
    ASSERT_TRUE(bot) << c.what << ": the dead bot went too early";
    EXPECT_TRUE(match.On(0, [] { return AI::PopulationBots().empty(); }));
    EXPECT_EQ(bot->shotSequences(), 0);
    match.Advance(1.5);
    // Half a second past the deadline: 40.5 s offline, 120.5 s online.
    EXPECT_FALSE(bot) << c.what << ": the dead bot is still there";
    const std::vector<AI*> bots = match.On(0, [] { return AI::PopulationBots(); });
    // Stops the test on an empty list, since the next lines index the first bot.
    ASSERT_EQ(bots.size(), 1u) << c.what;
    EXPECT_EQ(bots[0]->AIid, 1);
    // Compares addresses: the new bot must hold the very route object its predecessor had.
    EXPECT_EQ(bots[0]->waypointGroup.get(), route);
    EXPECT_FLOAT_EQ(bots[0]->soldierHealth()->hitPoints,
                    bots[0]->soldierHealth()->maximumHitPoints);
}

INSTANTIATE_TEST_SUITE_P(Respawn, AIDeath,
                         ::testing::Values(RespawnCase{"offline", false, 40},
                                           RespawnCase{"online", true, 120}),
                         NameBy(&RespawnCase::what));

// Leaves CompleteTutorial out, the one step the respawn depends on, and kills with no killer
// named.
TEST(AIDeathTutorial, BeforeTheTutorialIsCompleteNoBotComesBack) {
    BotMatch match;
    Ref<AI> bot = match.SpawnBot(1);
    match.Advance(1);
    match.On(0, [&] {
        bot->soldierHealth()->ApplyDamage(500, std::nullopt);
        return 0;
    });
    // Longer than the 40 s offline delay, so a respawn that had been scheduled would have happened
    // by now.
    match.Advance(45);
    // The dead bot is not removed either: its removal belongs to the respawn that was not started.
    EXPECT_TRUE(bot);
    EXPECT_FALSE(match.On(0, [&] { return bot->GetComponent<BotHealth>()->respawnPending(); }));
    EXPECT_TRUE(match.On(0, [] { return AI::PopulationBots().empty(); }));
}

TEST(AIDeathQuest, TheKillHunterMarkerPassesToALivingBotAndIsGoneWithTheLast) {
    BotMatch match;
    // The in-game quest is number 10, "kill a hunter".
    match.On(0, [] {
        QuestData::QuestIndexInGame(BotQuestMarkerSeam::kKillHunterQuest);
        return 0;
    });
    std::vector<Ref<AI>> bots{match.SpawnBot(0), match.SpawnBot(1), match.SpawnBot(2)};
    match.Advance(0.5);
    auto marker = [](const Ref<AI>& b) { return b->GetComponent<BotHealth>()->hudElement.get(); };
    // Counts over the Refs and skips bots that are gone, whose marker can't be asked for.
    auto shownMarkers = [&] {
        int shown = 0;
        for (const Ref<AI>& b : bots) {
            if (b && marker(b)->activeSelf()) ++shown;
        }
        return shown;
    };
    // Sets the starting state by hand: exactly one bot is marked. From here on the game code moves
    // the marker itself.
    match.On(0, [&] {
        marker(bots[0])->SetActive(true);
        return 0;
    });
    for (int death = 0; death < 3; ++death) {
        // Kill the marked bot.
        Ref<AI> marked;
        for (const Ref<AI>& b : bots) {
            // The hit point check matters because bots killed in earlier rounds still exist and
            // stay in the list.
            if (b && b->soldierHealth()->hitPoints > 0 && marker(b)->activeSelf()) marked = b;
        }
        ASSERT_TRUE(marked) << "no marked bot before death " << death;
        match.On(0, [&] {
            marked->soldierHealth()->ApplyDamage(500, std::nullopt);
            return 0;
        });
        // No time is advanced after the hit, so the marker has to move within the damage call
        // itself. Three bots die in turn: one marker remains after deaths 0 and 1, none after
        // death 2.
        EXPECT_FALSE(marker(marked)->activeSelf());
        EXPECT_EQ(shownMarkers(), death < 2 ? 1 : 0) << "after death " << death;
    }
}

}  // namespace
}  // namespace pinehunt::testing
