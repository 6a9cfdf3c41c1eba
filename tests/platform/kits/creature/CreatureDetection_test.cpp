/*
 * Checks which hunters a creature notices and what makes it forget them. A periodic search, or a
 * call from the game, fills a list of potential targets; the combat target is kept apart from it
 * and is the one that gets chased. The tests place hunters by distance, life, visibility or cover,
 * let enough time pass for a search, and read the list, the combat target and the state.
 */
#include <gtest/gtest.h>

#include "CreatureTestSupport.h"
#include "support/TestNames.h"
#include "platform/physics/PhysicsWorld.h"

namespace pinehunt::testing {
namespace {

// One row of the table below. The text in what also names the test case, so it has to be unique
// within the table.
struct DetectionCase {
    const char* what;
    float distance;
    bool alive;
    bool invisible;
    bool invisibleToThisCreature;
    // A single answer for three checks: listed, targeted and chased are expected to agree for an
    // aggressive creature.
    bool detected;
};

class CreatureDetection : public CreatureTest,
                          public ::testing::WithParamInterface<DetectionCase> {};

TEST_P(CreatureDetection, ListsAndTargetsOnlyLivingVisibleHuntersWithinItsRadius) {
    const DetectionCase& c = GetParam();
    CreatureAI& golem = Creature({0, 0, 0}, [](CreatureAI& g) {
        g.detectionRadius = 30;
        g.behaviour = CreatureBehaviour::Aggressive;
    });
    TestHunter& hunter = Hunter({c.distance, 0, 0});
    hunter.alive = c.alive;
    hunter.invisible = c.invisible;
    // Visibility per creature goes by the creature's name, and "Golem" is the name Creature gives
    // when none is passed.
    if (c.invisibleToThisCreature) hunter.invisibleToNames.insert("Golem");

    // Long enough for a periodic search to have run and for the creature to have acted on what it
    // found.
    device.Advance(0.5);

    EXPECT_EQ(golem.HasPotentialTarget(hunter.gameObject()), c.detected) << c.what;
    EXPECT_EQ(golem.combatTarget() == &hunter.gameObject(), c.detected) << c.what;
    EXPECT_EQ(golem.state() == CreatureState::Chase, c.detected) << c.what;
}

// 29.5 and 31 lie on either side of the radius of 30. The dead and invisible rows use 10, well
// inside it, so distance cannot be the reason they go unnoticed.
INSTANTIATE_TEST_SUITE_P(
    Cases, CreatureDetection,
    ::testing::Values(DetectionCase{"inside the radius", 20, true, false, false, true},
                      DetectionCase{"just inside", 29.5f, true, false, false, true},
                      DetectionCase{"outside the radius", 31, true, false, false, false},
                      DetectionCase{"dead", 10, false, false, false, false},
                      DetectionCase{"invisible to all", 10, true, true, false, false},
                      DetectionCase{"outside this monster's region", 10, true, false, true, false}),
    NameBy(&DetectionCase::what));

// The hunter is hidden from "Golem" only. A creature with another name has to find it as usual.
TEST_F(CreatureTest, InvisibilityForAnotherMonsterDoesNotHideTheHunter) {
    CreatureAI& wolf = Creature({0, 0, 0}, {}, "Ware Wolf");
    TestHunter& hunter = Hunter({10, 0, 0});
    hunter.invisibleToNames.insert("Golem");
    device.Advance(0.5);
    EXPECT_EQ(wolf.combatTarget(), &hunter.gameObject());
}

TEST_F(CreatureTest, TurningInvisibleDropsTheCombatTargetAndItStopsChasing) {
    CreatureAI& golem = Creature({0, 0, 0}, [](CreatureAI& g) { g.runSpeed = 3; });
    TestHunter& hunter = Hunter({25, 0, 0});
    // In half a second at speed 3 the golem covers at most 1.5 of the 25 units, so it is still
    // chasing when the hunter vanishes.
    device.Advance(0.5);
    ASSERT_EQ(golem.combatTarget(), &hunter.gameObject());
    hunter.invisible = true;  // walked into a safe zone
    device.Advance(0.2);
    EXPECT_EQ(golem.combatTarget(), nullptr);
    EXPECT_NE(golem.state(), CreatureState::Chase);
    const Vector3 where = golem.transform().position();
    device.Advance(2);
    // A chase kept up for these two seconds would have covered about 6 units, so less than 1 means
    // it stopped.
    EXPECT_LT(Math::Distance(where, golem.transform().position()), 1.0f);
    EXPECT_TRUE(hunter.hits.empty());
}

TEST_F(CreatureTest, SearchForTargetsRunsOnDemandAndPotentialTargetsAreManagedByObject) {
    CreatureAI& golem = Creature({0, 0, 0}, [](CreatureAI& g) {
        g.detectionInterval = 1000;  // only the explicit search below
        g.behaviour = CreatureBehaviour::Passive;
    });
    TestHunter& near = Hunter({5, 0, 0}, "near");
    TestHunter& far = Hunter({50, 0, 0}, "far");
    device.Frame();
    // The return value counts hunters newly added, not those in range: the first search adds the
    // one at 5, and the second finds the same one and adds none. The one at 50 is out of reach.
    EXPECT_EQ(golem.SearchForTargets(), 1);
    EXPECT_EQ(golem.SearchForTargets(), 0) << "already listed";
    EXPECT_TRUE(golem.HasPotentialTarget(near.gameObject()));

    golem.AddPotentialTarget(far.gameObject());  // a zone adds a hunter from afar
    // Adding by hand ignores the radius, and adding twice has no further effect: the count below
    // is 2, not 3.
    golem.AddPotentialTarget(far.gameObject());
    EXPECT_EQ(golem.potentialTargetCount(), 2u);
    golem.RemovePotentialTarget(near.gameObject());
    EXPECT_FALSE(golem.HasPotentialTarget(near.gameObject()));
    // The near hunter was removed just above, so the far one is the only entry left. Destroying it
    // has to empty the list without a call to remove it.
    Destroy(far.gameObject());
    device.Frame();
    EXPECT_EQ(golem.potentialTargetCount(), 0u) << "a destroyed hunter leaves the list";
    golem.AddPotentialTarget(near.gameObject());
    golem.ClearPotentialTargets();
    EXPECT_EQ(golem.potentialTargetCount(), 0u);
}

TEST_F(CreatureTest, ATargetSetByTheGameIsChasedBeyondTheDetectionRadius) {
    CreatureAI& bigfoot = Creature({0, 0, 0}, [](CreatureAI& b) {
        b.detectionRadius = 10;
        b.runSpeed = 8;
    });
    TestHunter& hunter = Hunter({60, 0, 0});
    device.Advance(0.3);
    EXPECT_EQ(bigfoot.combatTarget(), nullptr);
    // The hunter at 60 is far outside the radius of 10, so only this call can start the chase. At
    // speed 8 the way takes about 7.5 seconds, half the time allowed. A creature that tested its
    // target against the radius again would give up at once.
    bigfoot.SetCombatTarget(hunter.transform());
    ASSERT_TRUE(AdvanceUntil(15, [&] { return bigfoot.state() == CreatureState::Attack; }));
    EXPECT_LE(Distance(bigfoot, hunter), bigfoot.attackDistance + 0.1f);
}

// Both creatures have the wall at x = 5 between them and the hunter at x = 10. Only the first has
// a mask, which shows that walls are ignored unless one is set. Passive keeps them from walking
// round the wall while the list is read.
TEST_F(CreatureTest, AWallBlocksSightWhenASightMaskIsSet) {
    device->Service<PhysicsWorld>();
    GameObject& wall = device.world().Create("wall");
    wall.transform().setPosition({5, 1, 0});
    wall.AddComponent<BoxCollider>(Vector3(1, 4, 10)).setStatic(true);

    CreatureAI& blind = Creature({0, 0, 0}, [](CreatureAI& c) {
        c.sightBlockMask = LayerMask::Of({Layers::Default});
        c.behaviour = CreatureBehaviour::Passive;
    });
    CreatureAI& seeing = Creature(
        {0, 0, 3}, [](CreatureAI& c) { c.behaviour = CreatureBehaviour::Passive; }, "Bear");
    TestHunter& hunter = Hunter({10, 0, 0});
    device.Advance(0.5);
    EXPECT_FALSE(blind.HasPotentialTarget(hunter.gameObject()));
    EXPECT_TRUE(seeing.HasPotentialTarget(hunter.gameObject()));

    hunter.transform().setPosition({0, 0, 10});  // out from behind the wall
    device.Advance(0.5);
    EXPECT_TRUE(blind.HasPotentialTarget(hunter.gameObject()));
}

}  // namespace
}  // namespace pinehunt::testing
