// The meat bait: which creatures it lures, eating and release, cleanup, the player's hiding.

#include <gtest/gtest.h>

#include "creatures/FruitBaitDetection.h"
#include "creatures/GolemEatFruitWork.h"
#include "platform/physics/Collider.h"
#include "support/CreatureWorld.h"

namespace pinehunt::testing {
namespace {

// Plays bait episodes through in a simulated two-device match. A bait is placed on the master, an
// animal is set down a few units away, and time moves on until it is lured, eats or fails to
// arrive, and is released. The animal's state is read from the master's objects, the bait count
// and the player's hiding per device. Many waits stop just short of a time limit or just past it,
// so changed durations must be matched here. The parameterised test at the end uses a one-device
// world and bare visitors instead.
class Bait : public ::testing::Test {
  protected:
    void SetUp() override { world.StartMatch(); }

    // The master places a bait at `at`; device i's copy of it.
    FruitBaitDetection* PlaceBait(Vector3 at) {
        // Null comes back when the object or its component is missing. Tests turn to Baits()
        // rather than this pointer once the bait may have been removed.
        GameObject* object = world.On(0, [&] {
            return NetworkClient::Current().InstantiateRoomObject(kBaitTemplate, at,
                                                                  Math::Identity());
        });
        world.Advance(0.1);
        return object != nullptr ? object->GetComponent<FruitBaitDetection>() : nullptr;
    }
    CreatureAI& SpawnAnimal(int kind, Vector3 at) {
        GameObject* o = world.On(0, [&] { return AIManager::Instance()->SpawnAnimal(kind); });
        EXPECT_NE(o, nullptr);
        CreatureAI& c = *o->GetComponent<CreatureAI>();
        world.On(0, [&] {
            if (NavAgent* agent = c.navAgent()) agent->Warp(at);
        });
        world.Advance(0.1);
        return c;
    }
    // Each device has its own world, so the count is taken inside On(i): zero on device 0 says
    // nothing about device 1.
    size_t Baits(size_t i) {
        return world.On(i, [&] {
            return world.device(i).world().FindObjectsOfType<FruitBaitDetection>().size();
        });
    }
    bool Hidden(size_t i) {
        NetworkPlayer* self = world.Avatar(i, i);
        // Spawn protection hides the player too; only the baits' reasons count here.
        return self != nullptr && self->body() != nullptr && self->body()->hiddenBy.Any();
    }

    CreatureWorld world{2};
};

TEST_F(Bait, ABearWalksToTheBaitEatsNineSecondsIsReleasedAndTheBaitIsRemoved) {
    FruitBaitDetection* bait = PlaceBait({-30, 0, 40});
    ASSERT_NE(bait, nullptr);
    CreatureAI& bear = SpawnAnimal(AIManager::kBear, {-26, 0, 40});
    ASSERT_TRUE(world.AdvanceUntil([&] { return bait->luredCreature() == &bear; }, 2));
    EXPECT_FALSE(bear.enabled()) << "its AI is off while lured";
    EXPECT_TRUE(Hidden(0));
    GolemEatFruitWork* centre = bait->centrePoint->GetComponent<GolemEatFruitWork>();
    ASSERT_TRUE(world.AdvanceUntil([&] { return centre->eating(); }, 4.5));
    // Eating lasts nine seconds, so 8.5 s stops short of the end and the further 1 s below passes
    // it, at about 9.5 s. The bait's removal is checked another 0.3 s later, since it follows the
    // release.
    world.Advance(8.5);
    EXPECT_EQ(Baits(0), 1u) << "still eating";
    EXPECT_FALSE(bear.enabled());
    world.Advance(1);
    EXPECT_TRUE(bear.enabled()) << "released";
    EXPECT_FALSE(Hidden(0));
    world.Advance(0.3);
    EXPECT_EQ(Baits(0), 0u);
    EXPECT_EQ(Baits(1), 0u) << "removed on every client";
    EXPECT_FALSE(Hidden(1)) << "the other phone's release part ran when its copy went";
}

TEST_F(Bait, ALuredCreatureThatDoesNotArriveIsReleasedAfterFiveSeconds) {
    FruitBaitDetection* bait = PlaceBait({-30, 0, 40});
    CreatureAI& bear = SpawnAnimal(AIManager::kBear, {-24, 0, 40});
    ASSERT_TRUE(world.AdvanceUntil([&] { return bait->luredCreature() == &bear; }, 2));
    // Speed is cut after the lure is confirmed, so the timer is already running. At about 4.5 s
    // the bear is still held; 0.8 s more brings it to at least 5.3 s, past the limit of five.
    world.On(0, [&] { bear.navAgent()->setSpeed(0); });  // held back: it never arrives
    world.Advance(4.5);
    EXPECT_FALSE(bear.enabled());
    world.Advance(0.8);
    EXPECT_TRUE(bear.enabled());
    world.Advance(0.3);
    EXPECT_EQ(Baits(0), 0u);
    EXPECT_FALSE(Hidden(0));
}

TEST_F(Bait, ABearShotWhileEatingStaysDeadAndTheBaitIsStillRemoved) {
    FruitBaitDetection* bait = PlaceBait({-30, 0, 40});
    // Held by Ref because the animal can be destroyed before the last checks; the Ref then tests
    // false, where a plain reference would dangle.
    Ref<CreatureAI> bear(SpawnAnimal(AIManager::kBear, {-26, 0, 40}));
    GolemEatFruitWork* centre = bait->centrePoint->GetComponent<GolemEatFruitWork>();
    ASSERT_TRUE(world.AdvanceUntil([&] { return centre->eating(); }, 6));
    world.Hit(0, *bear, 100000);
    world.Advance(0.5);
    ASSERT_TRUE(bear->isDead());
    // With the 0.5 s above this makes 9.2 s since the bear was seen eating, so the release has
    // come due for an animal that is already dead.
    world.Advance(8.7);
    if (bear) {  // the dead animal may already be gone
        EXPECT_FALSE(bear->enabled()) << "not revived by the release";
        EXPECT_TRUE(bear->isDead());
    }
    EXPECT_EQ(Baits(0), 0u);
    EXPECT_FALSE(Hidden(0));
}

TEST_F(Bait, ASecondWolfIsNotLuredAndCannotEatTheFirstOnesBait) {
    FruitBaitDetection* bait = PlaceBait({30, 0, 40});
    CreatureAI& first = SpawnAnimal(AIManager::kWolf, {34, 0, 40});
    ASSERT_TRUE(world.AdvanceUntil([&] { return bait->luredCreature() == &first; }, 2));
    // Set down about 0.7 units from the bait's middle, while the first was lured from 4 units
    // away: being nearer must not win it the bait.
    CreatureAI& second = SpawnAnimal(AIManager::kWolf, {30.5f, 0, 40.5f});
    world.Advance(1);
    EXPECT_EQ(bait->luredCreature(), &first);
    EXPECT_TRUE(second.enabled()) << "the outer sphere is off";
    // The lure is at least 13.1 s old after this (0.1 in SpawnAnimal, 1 and 12 here), which leaves
    // the first wolf about four seconds to walk its 4 units before nine seconds of eating.
    world.Advance(12);
    EXPECT_TRUE(first.enabled()) << "the first is released, not left frozen";
    EXPECT_EQ(Baits(0), 0u);
}

TEST_F(Bait, TwoBaitsWithTwoCreaturesKeepThePlayerHiddenUntilTheSecondRelease) {
    FruitBaitDetection* a = PlaceBait({-30, 0, 40});
    FruitBaitDetection* b = PlaceBait({30, 0, 40});
    CreatureAI& bear = SpawnAnimal(AIManager::kBear, {-26, 0, 40});
    CreatureAI& wolf = SpawnAnimal(AIManager::kWolf, {24, 0, 40});
    ASSERT_TRUE(world.AdvanceUntil(
        [&] { return a->luredCreature() == &bear && b->luredCreature() == &wolf; }, 2));
    world.On(0, [&] { wolf.navAgent()->setSpeed(0); });  // released by its timer at 5 s
    // The wolf goes first: its limit is five seconds, while the bear has nine seconds of eating to
    // finish. Were hiding one shared flag, the wolf's release would show the player again and the
    // next check would fail.
    ASSERT_TRUE(world.AdvanceUntil([&] { return wolf.enabled(); }, 6));
    EXPECT_TRUE(Hidden(0)) << "the bear's bait still hides the player";
    ASSERT_TRUE(world.AdvanceUntil([&] { return bear.enabled(); }, 10));
    EXPECT_FALSE(Hidden(0));
}

struct AttractionCase {
    const char* name;
    const char* displayName;  // empty: a "Flesh" object without a creature (a bot)
    bool tagged;
    bool lured;
};

void PrintTo(const AttractionCase& c, std::ostream* os) {
    *os << c.name;
}

class BaitAttraction : public ::testing::TestWithParam<AttractionCase> {};

TEST_P(BaitAttraction, OnlyBigfootBearsAndWolvesTaggedFleshAreLured) {
    const AttractionCase& c = GetParam();
    CreatureWorld world(1);
    world.StartMatch();
    GameObject* baitObject = world.On(0, [&] {
        return NetworkClient::Current().InstantiateRoomObject(kBaitTemplate, {0, 0, 30},
                                                              Math::Identity());
    });
    ASSERT_NE(baitObject, nullptr);
    FruitBaitDetection& bait = *baitObject->GetComponent<FruitBaitDetection>();
    world.On(0, [&] {
        GameObject& o = world.device(0).world().Create("visitor");
        if (c.tagged) o.setTag("Flesh");
        o.transform().setPosition({2, 0, 30});
        o.AddComponent<SphereCollider>(0.5f);
        // The name is set before any time passes, so no step sees a half-built visitor. An empty
        // name adds no CreatureAI, which leaves a tagged collider alone.
        if (*c.displayName != '\0') o.AddComponent<CreatureAI>().AIName = c.displayName;
        return 0;
    });
    world.Advance(0.5);
    EXPECT_EQ(bait.luredCreature() != nullptr, c.lured);
}

// "Mad Bear" contains "Bear" and must be passed over, so a match on part of the name would fail
// here. The last row repeats "Bear" without the tag, which shows that the name alone is not
// enough.
INSTANTIATE_TEST_SUITE_P(Creatures, BaitAttraction,
                         ::testing::Values(AttractionCase{"Bigfoot", "BIG FOOT", true, true},
                                           AttractionCase{"Bear", "Bear", true, true},
                                           AttractionCase{"Wolf", "Wolf", true, true},
                                           AttractionCase{"Golem", "Golem", true, false},
                                           AttractionCase{"FeralPig", "Feral Pig", true, false},
                                           AttractionCase{"MadBear", "Mad Bear", true, false},
                                           AttractionCase{"Bot", "", true, false},
                                           AttractionCase{"UntaggedBear", "Bear", false, false}),
                         [](const ::testing::TestParamInfo<AttractionCase>& info) {
                             // GoogleTest allows letters, digits and underscores in these names,
                             // which is why FeralPig stands beside the display name "Feral Pig".
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace pinehunt::testing
