// The in-match quests with the real creatures: the content connects the creature
// controllers' markers and quest hooks, and a hunter's kill travels from the creature's
// death through the kill value to the quests and the kill coins.

#include <gtest/gtest.h>

#include "content/QuestContent.h"
#include "match/HudWidgets.h"
#include "quests/QuestData.h"
#include "support/CreatureWorld.h"

namespace pinehunt::testing {
namespace {

// One started match on one phone with the real quest content applied. The content goes in after
// StartMatch because it is applied to the phone's match manager. Daily quests 0 and 1 are fixed so
// that the tests know which quests are of the day.
class QuestCreatures : public ::testing::Test {
  protected:
    void SetUp() override {
        world.StartMatch();
        world.On(0, [this] {
            ApplyQuestContent(*world.manager(0));
            QuestData::DailyQuestIndex0(0);
            QuestData::DailyQuestIndex1(1);
            return 0;
        });
    }
    CreatureAI& SpawnBear() {
        CreatureAI& c = world.SpawnBear();
        CreatureWorld::Handler(c).deathEvents.clear();  // no replacement bear
        return c;
    }
    // A creature counts as marked only when the controller's flag is set and the object at index 1
    // of its death list is active, so a marker that is half switched fails the check.
    static bool Marked(CreatureAI& c) {
        BigfootHandler& h = CreatureWorld::Handler(c);
        return h.offSecreenIndicaterEnable && h.ObjectToDisableOnDeath[1]->activeSelf();
    }

    CreatureWorld world{1};
};

// Two bears are spawned and quest 4 marks the first. Killing it must pay the coins, raise the
// counters, step game quest 4 and move the marker to the second bear.
TEST_F(QuestCreatures, TheMarkedBearsKillPaysStepsAndHandsTheMarkerOn) {
    CreatureAI& first = SpawnBear();
    CreatureAI& second = SpawnBear();
    const int coins = world.On(0, [] { return Constants::Coins(); });
    world.On(0, [this] {
        QuestData::QuestIndexInGame(4);
        // The counter starts from zero before the quest is shown, so that a single kill gives
        // exactly "Kill 1 / 5 Bear".
        world.manager(0)->TotalIngamekillCountBear = 0;
        world.manager(0)->EnableIndicaterForQuest();
        return 0;
    });
    // Exactly one bear carries the marker: the first listed.
    const std::vector<CreatureAI*> bears = world.Creatures(0, "Bear");
    CreatureAI* marked = nullptr;
    for (CreatureAI* b : bears) {
        if (!b->isDead() && Marked(*b)) {
            ASSERT_EQ(marked, nullptr) << "one bear is marked";
            marked = b;
        }
    }
    ASSERT_NE(marked, nullptr);
    ASSERT_EQ(marked, &first) << "the first bear spawned is the first listed";
    EXPECT_FALSE(Marked(second));

    // Damage equal to the bear's current health kills it in one hit; the half second after it lets
    // the death reach the quests before anything is checked.
    world.Hit(0, first, first.currentHealth);
    world.Advance(0.5);
    ASSERT_TRUE(first.isDead());
    EXPECT_FALSE(first.GetComponent<BigfootHandler>()->ObjectToDisableOnDeath[1]->activeSelf());
    EXPECT_TRUE(Marked(second)) << "the next listed bear is marked";
    world.On(0, [&] {
        EXPECT_EQ(Constants::Coins(), coins + world.manager(0)->bearKillReward);
        EXPECT_EQ(world.manager(0)->TotalIngamekillCountBear, 1);
        EXPECT_EQ(Constants::run().killCountBear, 1);
        // The stored number is the steps still to go, so one kill leaves StepCount() - 1. The
        // default of -1 stands for a key that was not written.
        EXPECT_EQ(PlayerPrefs().GetInt("GameCompleteCount_4", -1),
                  SharedQuestContent().GameQuestData->questInfo[4].StepCount() - 1);
        EXPECT_EQ(HudWidgets::TextOf(world.manager(0)->IngameQuestDisplayer), "Kill 1 / 5 Bear");
        return 0;
    });
}

// The hooks are called directly, without a death, so a step seen here can only come from the way
// the content connected them to the match.
TEST_F(QuestCreatures, TheControllersQuestHooksStepTheMatchsQuests) {
    CreatureAI& bear = SpawnBear();
    world.On(0, [&] {
        BigfootHandler& h = CreatureWorld::Handler(bear);
        h.completeGameQuest(10);
        h.completeDailyQuest(1);
        EXPECT_EQ(PlayerPrefs().GetInt("GameCompleteCount_10", -1),
                  SharedQuestContent().GameQuestData->questInfo[10].StepCount() - 1);
        EXPECT_EQ(PlayerPrefs().GetInt("Dailyquest_1", 0), 1) << "daily quest 1 is of the day";
        return 0;
    });
}

}  // namespace
}  // namespace pinehunt::testing
