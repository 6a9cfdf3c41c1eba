// Creature deaths across phones: a late joiner sees a dead monster dead and runs its kill
// display 3 s later, the quest marker passes to the next animal of the kind while the quest
// still asks for it, dead animals are replaced and removed, loot drops, tutorial deaths.

#include <gtest/gtest.h>

#include <functional>

#include "match/InMatchQuestsPort.h"
#include "match/TutorialPort.h"
#include "quests/QuestData.h"
#include "support/CreatureWorld.h"

namespace pinehunt::testing {
namespace {

// Stands in for the match's quest tracking: the stored in-game quest, and a marking that
// the test scripts.
struct ScriptedQuests final : Object, InMatchQuestsPort {
    // A test sets this to act out the marking. While it is unset, a marking request is dropped.
    std::function<void(const std::string&)> onEnableIndicater;
    // Reads the stored index on each call, so a test changes the quest through QuestData alone and
    // never has to touch this object.
    std::optional<int> InGameQuest() const override { return QuestData::QuestIndexInGame(); }
    void EnableIndicater(const std::string& AIName) override {
        // Calling an empty std::function throws, so the check lets a test bind this object without
        // scripting any marking.
        if (onEnableIndicater) onEnableIndicater(AIName);
    }
    void SetGameQuestComplete(int) override {}
    void SetDailyQuestComplete(int) override {}
};

// Stands in for the tutorial manager: records the steps asked for.
struct RecordedTutorial final : Object, TutorialPort {
    // Delay first, then step, in the order of the calls.
    std::vector<std::pair<float, int>> steps;
    void StartGameplayTutorial() override {}
    void NextTutorial(float delay, int step) override { steps.emplace_back(delay, step); }
    GameObject* TutorialUi(int) override { return nullptr; }
};

// The fixture doesn't start the match itself: each test calls StartMatch, because the tutorial
// test has to change world.setup before that.
class CreatureDeath : public ::testing::Test {
  protected:
    CreatureAI& Master(const std::string& name) {
        CreatureAI* c = world.Creature(0, name);
        EXPECT_NE(c, nullptr) << name;
        return *c;
    }
    CreatureAI& SpawnBear() { return world.SpawnBear(); }
    // Kills with one hit that equals the health left on the master's creature, so earlier hits
    // don't matter. The hit is made on the hunter's own copy, and the 0.3 s lets the damage reach
    // the master and the result come back. A failed ASSERT leaves only this helper, and the
    // calling test goes on.
    void Kill(size_t hunter, CreatureAI& masterCopy) {
        CreatureAI* copy = hunter == 0 ? &masterCopy : world.CopyOf(hunter, masterCopy);
        ASSERT_NE(copy, nullptr);
        world.Hit(hunter, *copy, masterCopy.currentHealth);
        world.Advance(0.3);
    }

    CreatureWorld world{2};
};

TEST_F(CreatureDeath, ALateJoinerSeesADeadMonsterDeadWithItsKillDisplayThreeSecondsLater) {
    world.StartMatch();
    CreatureAI& golem = Master("Golem");
    world.Hit(0, golem, 100);  // a few hits first: the joiner hears every buffered health
    world.Hit(0, golem, 100);
    Kill(0, golem);
    ASSERT_TRUE(golem.isDead());
    // Lets the first phones' own 3 s display pass, so the joiner's delay below can only be counted
    // from the moment the joiner learns of the death.
    world.Advance(5);

    world.AddPhone();
    world.Join(2, 0);
    CreatureAI* late = nullptr;
    // The copy doesn't exist until the joiner has received it, so each poll looks it up again. On
    // failure, the message tells a copy that never came from one that came but stayed alive.
    ASSERT_TRUE(world.AdvanceUntil(
        [&] {
            late = world.CopyOf(2, golem);
            return late != nullptr && late->bigfootDead;
        },
        3))
        << (late ? "copy health " + std::to_string(late->currentHealth) : "no copy");
    // The joiner's moment of death, not the master's, which was more than 5 s earlier.
    const double diedAt = world.net().runner.now();
    EXPECT_TRUE(late->isDead());
    EXPECT_EQ(late->currentHealth, 0);
    EXPECT_TRUE(late->GetComponent<Animator>()->GetBool("isDead"));
    EXPECT_FALSE(late->GetComponent<Collider>()->enabled());
    EXPECT_FALSE(CreatureWorld::Handler(*late).ObjectToDisableOnDeath[0]->activeSelf());
    UIManager* hud = world.hud(2);
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->bigmonsterKillCount, 1);
    AIManager* population = world.population(2);
    // A copy that arrives already dead must not stay listed among the joiner's creatures either.
    for (const Ref<CreatureAI>& c : population->AllBotsBigFoot)
        EXPECT_NE(c.get(), late);

    // The result needs no check of its own: if the flag never comes, the clock runs the full 4 s
    // and the comparison with 3 s fails.
    world.AdvanceUntil([&] { return hud->gollemKilled; }, 4);
    EXPECT_NEAR(world.net().runner.now() - diedAt, 3.0, 2.0 / 60) << "the kill display";
}

TEST_F(CreatureDeath, TheRoomClosesAfterTheSecondMainMonster) {
    world.StartMatch();
    // The second phone makes both kills, so the master's count comes from forwarded hits and the
    // hunter's count from the mirrored deaths.
    Kill(1, Master("BIG FOOT"));
    EXPECT_TRUE(world.net().client(0).room()->isOpen());
    Kill(1, Master("Demon Loard"));
    EXPECT_FALSE(world.net().client(0).room()->isOpen());
    EXPECT_EQ(world.hud(0)->bigmonsterKillCount, 2);
    EXPECT_EQ(world.hud(1)->bigmonsterKillCount, 2);
}

// The stored quest index, and whether the marker should pass to the other bear.
struct MarkerCase {
    int quest;
    bool handedOn;
};

TEST_F(CreatureDeath, TheMarkedBearsDeathPassesTheMarkerOnWhileTheQuestAsksForBears) {
    // All cases run in one match, so each has to leave no bears behind for the next.
    const MarkerCase cases[] = {{4, true}, {5, false}, {7, true}, {9, true}, {6, false}};
    world.StartMatch();
    for (const MarkerCase& c : cases) {
        SCOPED_TRACE("quest " + std::to_string(c.quest));
        CreatureAI& marked = SpawnBear();
        CreatureAI& next = SpawnBear();
        // No replacement bears: they would be listed before the next case's bears.
        CreatureWorld::Handler(marked).deathEvents.clear();
        CreatureWorld::Handler(next).deathEvents.clear();
        std::vector<std::string> asked[2];
        ScriptedQuests quests[2];
        for (size_t i = 0; i < 2; ++i) {
            world.On(i, [&, i] {
                QuestData::QuestIndexInGame(c.quest);
                // The in-match quests' marking: the first listed creature of the name.
                inMatchQuestsPort.Bind(quests[i], quests[i]);
                // The callback runs later, during Kill, when this loop is over. It therefore holds
                // i by value, while asked outlives it and is held by reference.
                quests[i].onEnableIndicater = [&asked, i](const std::string& name) {
                    asked[i].push_back(name);
                    // Marks the first bear in the list, so the next bear gets the marker only if
                    // the dead one has left the list before the request is made. Otherwise the
                    // corpse would be marked again and the check on the next bear would fail.
                    for (const Ref<CreatureAI>& r : AIManager::Instance()->AllBotsBigFoot) {
                        CreatureAI* creature = r.get();
                        if (creature == nullptr || creature->AIName != name) continue;
                        BigfootHandler& h = CreatureWorld::Handler(*creature);
                        h.offSecreenIndicaterEnable = true;
                        h.ObjectToDisableOnDeath[1]->SetActive(true);
                        return;
                    }
                };
                // Both phones start with the doomed bear marked: device 0 on the master's
                // creature, device 1 on its copy.
                CreatureAI* copy = i == 0 ? &marked : world.CopyOf(i, marked);
                BigfootHandler& h = CreatureWorld::Handler(*copy);
                h.offSecreenIndicaterEnable = true;
                h.ObjectToDisableOnDeath[1]->SetActive(true);
                return 0;
            });
        }
        Kill(1, marked);
        for (size_t i = 0; i < 2; ++i) {
            CreatureAI* deadCopy = i == 0 ? &marked : world.CopyOf(i, marked);
            CreatureAI* nextCopy = i == 0 ? &next : world.CopyOf(i, next);
            ASSERT_NE(deadCopy, nullptr);
            ASSERT_NE(nextCopy, nullptr);
            // The dead bear loses its marker in every case, also when no other bear takes it over.
            EXPECT_FALSE(CreatureWorld::Handler(*deadCopy).ObjectToDisableOnDeath[1]->activeSelf());
            // Exactly one request on each phone, so a death handled twice would fail here.
            EXPECT_EQ(asked[i].size(), c.handedOn ? 1u : 0u) << "device " << i;
            const bool nextMarked =
                c.handedOn && std::any_of(asked[i].begin(), asked[i].end(),
                                          [](const std::string& n) { return n == "Bear"; });
            EXPECT_EQ(CreatureWorld::Handler(*nextCopy).offSecreenIndicaterEnable, nextMarked)
                << "device " << i;
        }
        // Clear the board for the next case.
        for (CreatureAI* bear : world.Creatures(0, "Bear")) {
            // The marked bear may still lie there as a corpse, so only the living one is killed.
            if (!bear->isDead()) Kill(0, *bear);
        }
        // Longer than the 5 s a corpse stays, so the next case starts with no bears at all.
        world.Advance(6);
    }
}

TEST_F(CreatureDeath, ADeadAnimalIsReplacedAndRemovedFiveSecondsLater) {
    world.StartMatch();
    CreatureAI& bear = SpawnBear();
    // Taken while the bear exists, since the checks after its removal can only go by the id.
    const int32_t view = CreatureWorld::ViewId(bear);
    Kill(1, bear);
    AIManager* population = world.population(0);
    // The corpse and its replacement. The population list below holds just the replacement.
    ASSERT_EQ(world.Creatures(0, "Bear").size(), 2u) << "a new bear was asked for";
    size_t livingBears = 0;
    for (const Ref<CreatureAI>& c : population->AllBotsBigFoot) {
        if (c && c->AIName == "Bear") ++livingBears;
    }
    EXPECT_EQ(livingBears, 1u);
    // With the 0.3 s inside Kill this is at most 4.8 s after the death, just short of the 5 s. The
    // next step brings it to about 5.8 s, past the removal.
    world.Advance(4.5);
    EXPECT_NE(world.net().client(1).FindView(view), nullptr) << "the corpse stays a while";
    world.Advance(1.0);
    EXPECT_EQ(world.net().client(0).FindView(view), nullptr);
    EXPECT_EQ(world.net().client(1).FindView(view), nullptr);
    EXPECT_EQ(world.Creatures(1, "Bear").size(), 1u);
}

TEST_F(CreatureDeath, LootDropsAtTheCreatureWithTheConfiguredOdds) {
    world.StartMatch();
    CreatureAI& always = SpawnBear();
    // A ration of 1 makes the drop certain, so the exact count below can't fail by chance.
    CreatureWorld::Handler(always).resourceItemsRation = 1;
    const std::vector<std::string> loot = CreatureWorld::Handler(always).resourceItemsOnDeath;
    const size_t before = world.ItemNames(0).size();
    Kill(1, always);
    std::vector<std::string> items = world.ItemNames(0);
    ASSERT_EQ(items.size(), before + 1);
    EXPECT_NE(std::find(loot.begin(), loot.end(), items.back()), loot.end()) << items.back();
    EXPECT_EQ(world.ItemNames(1).size(), before + 1) << "the loot is a room object";

    // With odds of one in two, about half of many deaths drop loot.
    CreatureAI& even = SpawnBear();
    int drops = 0;
    const int deaths = 40;
    for (int i = 0; i < deaths; ++i) {
        const size_t n = world.ItemNames(0).size();
        // Calls the drop directly on a living bear, which gives 40 draws without 40 kills and
        // respawns.
        world.On(0, [&] {
            CreatureWorld::Handler(even).spawnItem();
            return 0;
        });
        if (world.ItemNames(0).size() > n) ++drops;
    }
    // Even odds give 20 drops on average with a standard deviation of about 3.2. The bounds accept
    // 9 to 31, roughly 3.5 deviations either way, so a chance failure is rare.
    EXPECT_GT(drops, 8);
    EXPECT_LT(drops, 32);
}

TEST_F(CreatureDeath, ATutorialDeathHandsOnToTheTutorialOnlyBeforeItIsComplete) {
    // Has to be set before StartMatch, which otherwise brings in the usual creatures.
    world.setup.tutorialComplete = false;
    world.StartMatch();
    EXPECT_TRUE(world.population(0)->AllBotsBigFoot.empty()) << "the tutorial brings its own";
    CreatureAI& bear = SpawnBear();
    RecordedTutorial tutorial;
    const std::vector<std::pair<float, int>>& steps = tutorial.steps;
    world.On(0, [&] {
        tutorialPort.Bind(tutorial, tutorial);
        // OnDead is called directly with step 6, which must reach the tutorial unchanged with a
        // delay of 3 s.
        CreatureWorld::Handler(bear).OnDead(6);
        return 0;
    });
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_FLOAT_EQ(steps[0].first, 3);
    EXPECT_EQ(steps[0].second, 6);
    world.On(0, [&] {
        // Once the tutorial is complete, the same call with step 7 must add nothing, so the list
        // stays at one entry.
        Constants::IsGameplayTutorialComplete(true);
        CreatureWorld::Handler(bear).OnDead(7);
        return 0;
    });
    EXPECT_EQ(steps.size(), 1u);
}

}  // namespace
}  // namespace pinehunt::testing
