// The population of a two-phone match: what the master creates at the start, the animal
// routine's timing, the bot names, and that a phone that is not master creates nothing.

#include <gtest/gtest.h>

#include <set>

#include "lobby/zr_GameTexts.h"
#include "support/CreatureWorld.h"

namespace pinehunt::testing {
namespace {

// The object must carry a NetworkView, as the result is used without a null check; the caller
// passes objects found through their views.
int CreatorOf(GameObject& object) {
    return object.GetComponent<NetworkView>()->creatorActorNumber();
}

// Both devices must show the same population of 4 monsters and 3 bots, although only the master
// creates it; the second phone gets its copies over the network.
TEST(AIManagerPopulation, TheMasterCreatesBotsMonstersAndItemsAfterTheTutorial) {
    CreatureWorld world(2);
    world.StartMatch();
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE("device " + std::to_string(i));
        AIManager* population = world.population(i);
        ASSERT_NE(population, nullptr);
        EXPECT_EQ(population->AllBotsBigFoot.size(), 4u);
        EXPECT_EQ(world.ItemNames(i).size(), world.setup.itemSpots.size());
        EXPECT_EQ(
            world.On(
                i, [&] { return world.device(i).world().FindObjectsOfType<StandInBot>().size(); }),
            3u);
    }
    // Every networked creature, bot and item was created by the master.
    world.On(1, [&] {
        for (NetworkView* view : world.device(1).world().FindObjectsOfType<NetworkView>()) {
            // Scene views and player avatars are left out, since they are not part of the
            // population whose creator is checked here.
            if (view->isSceneView() || view->GetComponent<NetworkPlayer>() != nullptr) continue;
            EXPECT_EQ(CreatorOf(view->gameObject()), world.actor(0)) << view->gameObject().name();
        }
        return 0;
    });
}

// Names are drawn from one shared list and removed as they are used, so a name held by a bot can
// no longer be free. The monsters draw from the same list, which is why they count in the total.
TEST(AIManagerPopulation, BotsGetDifferentNamesThatNoMonsterDrawTook) {
    CreatureWorld world(1);
    world.StartMatch();
    AIManager* population = world.population(0);
    std::vector<StandInBot*> bots =
        world.On(0, [&] { return world.device(0).world().FindObjectsOfType<StandInBot>(); });
    ASSERT_EQ(bots.size(), 3u);
    std::set<std::string> names;
    const std::set<std::string> pool(zr_GameTexts::RandomNames.begin(),
                                     zr_GameTexts::RandomNames.end());
    for (StandInBot* bot : bots) {
        EXPECT_FALSE(bot->name.empty());
        EXPECT_TRUE(pool.count(bot->name)) << bot->name;
        names.insert(bot->name);
        EXPECT_EQ(std::count(population->BotsNames.begin(), population->BotsNames.end(), bot->name),
                  0)
            << "a bot's name is taken from the free names";
        EXPECT_EQ(bot->inits, 1);
    }
    // A set of three proves that no two bots share a name.
    EXPECT_EQ(names.size(), 3u);
    // 4 monsters and 3 bots each took one name out of the 87.
    EXPECT_EQ(population->BotsNames.size(), zr_GameTexts::RandomNames.size() - 7);
    const std::set<std::string> left(population->BotsNames.begin(), population->BotsNames.end());
    EXPECT_EQ(left.size(), population->BotsNames.size()) << "the free names stay distinct";
    // Bot i patrols route i and started on route i + 1.
    for (StandInBot* bot : bots) {
        // The slot is cast to an unsigned index below, where a negative value would turn into a
        // huge one.
        ASSERT_GE(bot->slot, 0);
        EXPECT_EQ(bot->route.get(), population->WayPoints[static_cast<size_t>(bot->slot)].get());
        // The start group is the one after the patrol route, so the list needs an entry at slot +
        // 1 even for the last bot.
        const auto& start = population->WayPoints[static_cast<size_t>(bot->slot) + 1]->wayPoints;
        // The position is compared exactly, so the bot must still stand on the way point where it
        // was created.
        EXPECT_NE(std::find(start.begin(), start.end(), bot->transform().position()), start.end());
    }
}

// With the tutorial incomplete neither monsters nor bots appear. Items depend on the tutorial
// hunt: 2 are scattered without it and none with it.
TEST(AIManagerPopulation, BeforeTheTutorialOnlyTheItemsAreScatteredAndNotDuringTheTutorialHunt) {
    struct Case {
        bool huntOnline;
        size_t items;
    };
    for (const Case c : {Case{false, 2}, Case{true, 0}}) {
        SCOPED_TRACE(c.huntOnline ? "tutorial hunt" : "no tutorial hunt");
        CreatureWorld world(1);
        world.setup.tutorialComplete = false;
        world.setup.tutorialHuntOnline = c.huntOnline;
        // Asks for bears as well, so an empty creature list shows that the tutorial holds back the
        // animals too.
        world.setup.bearCount = 2;
        world.StartMatch();
        // In a started routine the first bear is due after one second, so five seconds would
        // reveal it.
        world.Advance(5);
        EXPECT_TRUE(world.population(0)->AllBotsBigFoot.empty());
        EXPECT_EQ(world.ItemNames(0).size(), c.items);
        EXPECT_TRUE(
            world.On(0, [&] { return world.device(0).world().FindObjectsOfType<StandInBot>(); })
                .empty());
    }
}

// The spawn calls are made directly on the second phone. They must return null, add nothing to the
// master's world and leave the name list whole, because a name drawn without a creature would be
// lost.
TEST(AIManagerPopulation, ANonMasterPhoneSpawnsNothing) {
    CreatureWorld world(2);
    world.StartMatch();
    AIManager* population = world.population(1);
    // Counted on the master, where an object created by the other phone would show up as well.
    const size_t objects = world.device(0).world().objectCount();
    world.On(1, [&] {
        EXPECT_EQ(population->SpawnAnimal(AIManager::kBear), nullptr);
        EXPECT_EQ(population->SpawnBot(nullptr, Team::BIGFOOT, 0), nullptr);
        EXPECT_EQ(population->SpawnBot(nullptr, Team::FPS, 0), nullptr);
        population->InitWeapons();
        return 0;
    });
    // Leaves time for a network message to reach the master before the objects are counted again.
    world.Advance(0.5);
    EXPECT_EQ(world.device(0).world().objectCount(), objects);
    EXPECT_EQ(population->BotsNames.size(), zr_GameTexts::RandomNames.size()) << "no name taken";
}

// The three counts at the start, the spawns they should lead to, and the second after which the
// routine no longer reads the counts.
struct RoutineCase {
    int bear, wolf, dear;
    // (second, AIName) of every spawn.
    std::vector<std::pair<int, std::string>> spawns;
    int endsAt;
};

// Kinds take turns, one second each, in a cycle of three: bear at 1, wolf at 2, dear at 3, bear
// again at 4. A kind with nothing left still uses up its second, so 2 bears and 1 wolf appear at
// 1, 2 and 4. The dear count yields creatures named Feral Pig. The expected ends follow 3 x the
// largest count + 6: 12 for two, 9 for one and 6 for none.
TEST(AIManagerPopulation, TheAnimalRoutineSpawnsOneKindPerSecondInTurn) {
    const RoutineCase cases[] = {
        {2, 1, 0, {{1, "Bear"}, {2, "Wolf"}, {4, "Bear"}}, 12},
        {1, 1, 1, {{1, "Bear"}, {2, "Wolf"}, {3, "Feral Pig"}}, 9},
        {0, 0, 2, {{3, "Feral Pig"}, {6, "Feral Pig"}}, 12},
        {0, 0, 0, {}, 6},
    };
    for (const RoutineCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.bear) + "/" + std::to_string(c.wolf) + "/" +
                     std::to_string(c.dear));
        CreatureWorld world(1);
        world.StartMatch();
        world.Advance(7);  // the match's own routine (no animals) has ended by now
        AIManager* population = world.population(0);
        // Creatures from the start of the match are recorded first, so that only those added by
        // the routine are counted as spawns.
        std::set<const CreatureAI*> known;
        for (const Ref<CreatureAI>& r : population->AllBotsBigFoot)
            known.insert(r.get());
        population->bearCount = c.bear;
        population->wolfCount = c.wolf;
        population->dearCount = c.dear;
        // Spawn times are measured from here, as the match clock has already been running.
        const double start = world.net().runner.now();
        world.On(0, [&] {
            population->SpawnAllAnimalsAtOnce();
            return 0;
        });
        std::vector<std::pair<int, std::string>> seen;
        bool raised = false;
        // Runs four seconds past the expected end, so that a late spawn would still be recorded
        // and fail the comparison.
        while (world.net().runner.now() < start + c.endsAt + 4) {
            world.Advance(1.0 / 60);
            if (!raised && world.net().runner.now() > start + c.endsAt + 0.5) {
                // Past its end the routine reads no count any more.
                raised = true;
                // Ten of each would produce new animals in the remaining time if the routine were
                // still running.
                population->bearCount = population->wolfCount = population->dearCount = 10;
            }
            for (const Ref<CreatureAI>& r : population->AllBotsBigFoot) {
                // The insertion reports true only for a pointer not yet in the set, so each
                // creature is recorded once, at the step where it first appears.
                if (known.insert(r.get()).second) {
                    seen.emplace_back(
                        static_cast<int>(std::lround(world.net().runner.now() - start)), r->AIName);
                }
            }
        }
        EXPECT_EQ(seen, c.spawns);
    }
}

}  // namespace
}  // namespace pinehunt::testing
