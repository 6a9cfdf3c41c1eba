// The Bigfoot's behaviour switching (hunt, flee, normal), the attack-type switch and the
// trap injury, on the master of a two-phone match.

#include <gtest/gtest.h>

#include "creatures/PlacedTrap.h"
#include "support/CreatureWorld.h"
#include "support/TestNames.h"

namespace pinehunt::testing {
namespace {

// Gives each test a fresh two-phone match in which phone 0 is the master and owns the creatures'
// decisions. Tests reach a creature through Master, hit it or call its BigfootHandler inside
// world.On, then advance the clock and read the creature's public state. The detection radius
// shows the mode: 30 is normal, 500 fleeing and 5000 hunting. Hits and injuries may start on phone
// 1's copy and must take effect on the master. A separate test at the end uses three phones to
// follow the authority when the master leaves.
class CreatureBehaviourTest : public ::testing::Test {
  protected:
    void SetUp() override { world.StartMatch(); }

    // Looks the creature up on phone 0. The check is an EXPECT because gtest's ASSERT macros can't
    // be used in a function that returns a value.
    CreatureAI& Master(const std::string& name) {
        CreatureAI* c = world.Creature(0, name);
        EXPECT_NE(c, nullptr) << name;
        return *c;
    }
    // The simulated clock, which moves only as the world is advanced.
    double Now() { return world.net().runner.now(); }
    // The master drops a trap where the creature stands; returns the trap's view.
    int32_t TrapUnder(CreatureAI& creature) {
        return world.On(0, [&] {
            GameObject* trap = NetworkClient::Current().InstantiateRoomObject(
                "TrapToSpawn", creature.transform().position(), Math::Identity());
            // The view number names the trap on both phones, so a test can ask either of them
            // whether it is still there.
            return trap->GetComponent<NetworkView>()->viewId();
        });
    }
    // Compares with the bodies of both hunters as phone 0 has them; an avatar or body that doesn't
    // exist is skipped.
    bool IsHunterBody(GameObject* object) {
        if (object == nullptr) return false;
        for (size_t owner = 0; owner < 2; ++owner) {
            NetworkPlayer* avatar = world.Avatar(0, owner);
            if (avatar != nullptr && avatar->body() != nullptr &&
                &avatar->body()->gameObject() == object) {
                return true;
            }
        }
        return false;
    }

    CreatureWorld world{2};
};

// Times the whole cycle from one hit: flee, return to normal, then the next hunt.
TEST_F(CreatureBehaviourTest, TheFirstHitMakesBigfootFleeForFiftySecondsThenHuntAgain) {
    CreatureAI& bigfoot = Master("BIG FOOT");
    BigfootHandler& handler = CreatureWorld::Handler(bigfoot);
    CreatureAI* copy = world.CopyOf(1, bigfoot);
    ASSERT_NE(copy, nullptr);

    // Hits the copy on phone 1, so the flight also proves that the hit reached the master.
    world.Hit(1, *copy, 10);
    world.Advance(0.2);
    const double firstHit = Now();
    EXPECT_TRUE(handler.isRunningAway);
    EXPECT_EQ(bigfoot.behaviour, CreatureBehaviour::Cautious);
    EXPECT_EQ(bigfoot.confidence, CreatureConfidence::Coward);
    EXPECT_FLOAT_EQ(bigfoot.detectionRadius, 500);
    // The flight drops whatever the creature was fighting.
    EXPECT_EQ(bigfoot.combatTarget(), nullptr);

    // Hits while fleeing change nothing: the return to normal stays 50 s after the first.
    world.Advance(20);
    world.Hit(1, *copy, 10);
    // Now 0.2 + 20 + 29.5 = 49.7 s after the first hit, still fleeing. The next wait allows one
    // second more, up to 50.7 s. Had the second hit, at 20.2 s, restarted the 50 s, the return
    // would come only at about 70 s and that wait would fail.
    world.Advance(29.5);
    EXPECT_TRUE(handler.isRunningAway) << "at " << Now() - firstHit << " s";
    EXPECT_FLOAT_EQ(bigfoot.detectionRadius, 500);
    // The hunt cycle counts from the return to normal itself, so the moment is taken there.
    ASSERT_TRUE(world.AdvanceUntil([&] { return !handler.isRunningAway; }, 1.0));
    EXPECT_EQ(bigfoot.behaviour, CreatureBehaviour::Aggressive);
    EXPECT_EQ(bigfoot.confidence, CreatureConfidence::Brave);
    EXPECT_FLOAT_EQ(bigfoot.detectionRadius, 30);

    // A new victim 40-49 s later: a hunter's body, hunted across the map.
    const double normalAt = Now();
    world.Advance(39.0);
    EXPECT_FLOAT_EQ(bigfoot.detectionRadius, 30) << "too early for the hunt";
    // 39 s have passed, and 11 more reach 50. The bounds below allow 0.1 s on either side of a 40
    // to 50 s window for the frame steps.
    ASSERT_TRUE(world.AdvanceUntil([&] { return bigfoot.detectionRadius == 5000; }, 11));
    const double huntAfter = Now() - normalAt;
    EXPECT_GE(huntAfter, 39.9);
    EXPECT_LE(huntAfter, 50.1);
    EXPECT_TRUE(IsHunterBody(bigfoot.combatTarget()));
    EXPECT_EQ(bigfoot.behaviour, CreatureBehaviour::Aggressive);
}

// The same kind of hit on a Golem leaves its radius at the normal 30, so the flight depends on the
// creature and not on the hit alone.
TEST_F(CreatureBehaviourTest, OnlyTheBigfootKindSwitchesBehaviour) {
    CreatureAI& golem = Master("Golem");
    world.Hit(0, golem, 10);
    world.Advance(0.2);
    EXPECT_FALSE(CreatureWorld::Handler(golem).isRunningAway);
    EXPECT_FLOAT_EQ(golem.detectionRadius, 30);
    EXPECT_EQ(golem.behaviour, CreatureBehaviour::Aggressive);
}

TEST_F(CreatureBehaviourTest, BigfootHuntsAHealthyHunterFortyToFortyNineSecondsAfterCreation) {
    CreatureAI& bigfoot = Master("BIG FOOT");
    // A hunter at 4 hit points is passed over for one with more than 5.
    NetworkPlayer* weak = world.Avatar(0, 0);
    ASSERT_NE(weak, nullptr);
    // Set on the master's view of the hunter, where the victim is chosen.
    weak->body()->hitPoints = 4;
    // No hit comes first here: the hunt cycle starts by itself from the creation.
    ASSERT_TRUE(world.AdvanceUntil([&] { return bigfoot.detectionRadius == 5000; }, 50));
    NetworkPlayer* healthy = world.Avatar(0, 1);
    // With avatar 0 passed over only avatar 1 is left, so the victim is known exactly and not just
    // as some hunter.
    EXPECT_EQ(bigfoot.combatTarget(), &healthy->body()->gameObject());
}

struct SwitchCase {
    // Shown as the trace when a check in the loop fails.
    const char* name;
    CreatureWeaponType start;
    // Goes into randomAttackChangeRatio; with 1 a melee creature switches at its first check.
    int ratio;
    int checksUntilSwitch;  // _changeAttack calls until the weapon changes
};

// Calls the check by hand instead of waiting for its timer and counts the calls until the weapon
// changes. The same Golem serves both cases, so each sets weapon, counter and ratio anew.
TEST_F(CreatureBehaviourTest, TheAttackTypeSwitchCountsItsChecks) {
    const SwitchCase cases[] = {
        {"ranged switches back to melee on the third check", CreatureWeaponType::Ranged, 1, 3},
        {"melee switches to ranged on the first check with a zero draw", CreatureWeaponType::Melee,
         1, 1},
    };
    CreatureAI& golem = Master("Golem");
    BigfootHandler& handler = CreatureWorld::Handler(golem);
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.name);
        world.On(0, [&] {
            golem.weaponType = c.start;
            handler.attackcount = 0;
            handler.randomAttackChangeRatio = c.ratio;
            int checks = 0;
            // The limit of ten ends the loop if the weapon never changes, and the count then fails
            // the comparison.
            while (golem.weaponType == c.start && checks < 10) {
                handler._changeAttack();
                ++checks;
            }
            EXPECT_EQ(checks, c.checksUntilSwitch);
            // A switch clears the counter, so the next weapon starts its own count from zero.
            EXPECT_EQ(handler.attackcount, 0);
            EXPECT_FALSE(golem.bothWeaponTypes);
            return 0;
        });
        // The Golem's distances in data/creatures.json: melee 3.2 (too close 0), ranged 22
        // (too close 7).
        if (c.start == CreatureWeaponType::Ranged) {
            EXPECT_FLOAT_EQ(golem.attackDistance, 3.2f);
            EXPECT_FLOAT_EQ(golem.tooCloseDistance, 0.0f);
            // The agent's stopping distance has to follow the attack distance, or the creature
            // would walk to the range of its former weapon.
            EXPECT_FLOAT_EQ(golem.navAgent()->stoppingDistance(), 3.2f);
            EXPECT_EQ(golem.GetComponent<Animator>()->GetInteger("Weapon Type State"), 0);
        } else {
            EXPECT_FLOAT_EQ(golem.attackDistance, 22);
            EXPECT_FLOAT_EQ(golem.tooCloseDistance, 7);
            EXPECT_EQ(golem.GetComponent<Animator>()->GetInteger("Weapon Type State"), 1);
        }
    }
}

// The ratio is left as the Golem has it. Two independent even draws would both miss in a quarter
// of the trials, so 40 passes in a row would have a chance of about 1 in 100,000. The second check
// therefore has to switch by its count and not by luck.
TEST_F(CreatureBehaviourTest, WithOddsOfOneInTwoMeleeSwitchesByTheSecondCheck) {
    CreatureAI& golem = Master("Golem");
    BigfootHandler& handler = CreatureWorld::Handler(golem);
    world.On(0, [&] {
        for (int trial = 0; trial < 40; ++trial) {
            golem.weaponType = CreatureWeaponType::Melee;
            // Cleared for each trial, so that no check from the trial before counts towards this
            // one.
            handler.attackcount = 0;
            handler._changeAttack();
            if (golem.weaponType == CreatureWeaponType::Melee) handler._changeAttack();
            EXPECT_EQ(golem.weaponType, CreatureWeaponType::Ranged) << "trial " << trial;
        }
        return 0;
    });
}

// Covers the timer around the check and the canChangeAttack flag, with the Golem as the creature
// that may switch and the Ware Wolf as one that may not.
TEST_F(CreatureBehaviourTest, ChangeAttackTypeRestartsItsTimerAndNeedsTheTemplatesFlag) {
    CreatureAI& golem = Master("Golem");
    BigfootHandler& handler = CreatureWorld::Handler(golem);
    world.On(0, [&] {
        // Ranged needs three checks to switch, so the single check expected below leaves the
        // counter at 1. In melee with ratio 1 it would switch at once and clear the counter again.
        golem.weaponType = CreatureWeaponType::Ranged;
        handler.randomAttackChangeRatio = 1;
        handler.attackcount = 0;
        handler.ChangeAttackType();
        return 0;
    });
    // The second call comes at 3 s, before the first timer is due at 5 s.
    world.Advance(3);
    world.On(0, [&] {
        handler.ChangeAttackType();
        return 0;
    });
    // At 7.8 s the first timer would have fired long ago, so a counter of 0 means it was dropped.
    // The second is due at 3 + 5 = 8 s and has fired by 8.2 s.
    world.Advance(4.8);
    EXPECT_EQ(handler.attackcount, 0) << "the first timer was replaced";
    world.Advance(0.4);
    EXPECT_EQ(handler.attackcount, 1);

    CreatureAI& wareWolf = Master("Ware Wolf");
    BigfootHandler& fixed = CreatureWorld::Handler(wareWolf);
    // Guards the premise: if the Ware Wolf's flag were on, the checks below would prove nothing.
    ASSERT_FALSE(fixed.canChangeAttack);
    world.On(0, [&] {
        fixed._changeAttack();
        fixed.resetAttack();
        return 0;
    });
    EXPECT_EQ(fixed.attackcount, 0);
    EXPECT_EQ(wareWolf.weaponType, CreatureWeaponType::Melee);
    EXPECT_FALSE(wareWolf.bothWeaponTypes);
    world.On(0, [&] {
        // The same call on the Golem does turn bothWeaponTypes on, so the flag made the difference
        // above.
        handler.resetAttack();
        return 0;
    });
    EXPECT_TRUE(golem.bothWeaponTypes);
}

// Measures the injury from the frame in which the speed falls to the frame in which it is back.
TEST_F(CreatureBehaviourTest, ATrapInjuresBigfootForExactlyFiveSeconds) {
    CreatureAI& bigfoot = Master("BIG FOOT");
    // Both speeds are kept first, since the injury overwrites them and they must come back
    // exactly.
    const float walk = bigfoot.walkSpeed;
    const float run = bigfoot.runSpeed;
    const int32_t trapView = TrapUnder(bigfoot);
    // Stops at the first slowed frame, so the time taken next is at most a frame late.
    ASSERT_TRUE(world.AdvanceUntil([&] { return bigfoot.walkSpeed < walk; }, 1));
    const double injuredAt = world.net().runner.now();
    EXPECT_FLOAT_EQ(bigfoot.walkSpeed, walk / 3);
    EXPECT_FLOAT_EQ(bigfoot.runSpeed, run / 3);
    EXPECT_EQ(bigfoot.behaviour, CreatureBehaviour::Cautious);
    EXPECT_EQ(bigfoot.confidence, CreatureConfidence::Coward);
    EXPECT_TRUE(bigfoot.GetComponent<Animator>()->GetBool("injuredRecall"));
    // Lets the closing reach phone 1 before both phones are asked for the trap.
    world.Advance(0.2);
    EXPECT_EQ(world.net().client(0).FindView(trapView), nullptr) << "the trap closed here";
    EXPECT_EQ(world.net().client(1).FindView(trapView), nullptr) << "and on the other phone";

    ASSERT_TRUE(world.AdvanceUntil([&] { return bigfoot.walkSpeed == walk; }, 6));
    // The tolerance is a frame and a half at 60 frames a second, 0.025 s.
    EXPECT_NEAR(world.net().runner.now() - injuredAt, 5.0, 1.5 / 60);
    EXPECT_FLOAT_EQ(bigfoot.runSpeed, run);
    EXPECT_EQ(bigfoot.behaviour, CreatureBehaviour::Aggressive);
    EXPECT_EQ(bigfoot.confidence, CreatureConfidence::Brave);
    EXPECT_FALSE(bigfoot.GetComponent<Animator>()->GetBool("injuredRecall"));
}

// Which monster a trap catches: the caught one is slowed to a third and the trap closes on
// both phones; any other walks on at its speed and the trap stays.
struct TrapCase {
    // Also the case's test name.
    std::string creature;
    bool caught;
};

// The base is already a gtest fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class CreatureTraps : public CreatureBehaviourTest,
                      public ::testing::WithParamInterface<TrapCase> {};

TEST_P(CreatureTraps, OnlyBigfootIsCaughtAndOnlyACatchClosesTheTrap) {
    CreatureAI& creature = Master(GetParam().creature);
    const float walk = creature.walkSpeed;
    const float run = creature.runSpeed;
    const int32_t trapView = TrapUnder(creature);
    // Long enough for a catch and well inside the five seconds of injury, so a caught creature is
    // still slow.
    world.Advance(1);
    const bool caught = GetParam().caught;
    EXPECT_FLOAT_EQ(creature.walkSpeed, caught ? walk / 3 : walk);
    EXPECT_FLOAT_EQ(creature.runSpeed, caught ? run / 3 : run);
    for (size_t phone = 0; phone < 2; ++phone) {
        // Compares both ways at once: the view must be gone when the creature was caught and
        // present when it was not.
        EXPECT_EQ(world.net().client(phone).FindView(trapView) == nullptr, caught)
            << "the trap on phone " << phone;
    }
}

INSTANTIATE_TEST_SUITE_P(Monsters, CreatureTraps,
                         ::testing::Values(TrapCase{"BIG FOOT", true}, TrapCase{"Golem", false},
                                           TrapCase{"Ware Wolf", false},
                                           TrapCase{"Demon Loard", false}),
                         NameBy(&TrapCase::creature));

// The request is made on phone 1's copy without a trap, so only the message can slow the master's
// creature.
TEST_F(CreatureBehaviourTest, AnInjuryAskedOnAnotherPhoneReachesTheMaster) {
    CreatureAI& bigfoot = Master("BIG FOOT");
    const float walk = bigfoot.walkSpeed;
    CreatureAI* copy = world.CopyOf(1, bigfoot);
    world.On(1, [&] {
        CreatureWorld::Handler(*copy).AskServerToSendInjury();
        return 0;
    });
    // Checked before time advances: asking must not slow the copy on the spot.
    EXPECT_FLOAT_EQ(copy->walkSpeed, walk) << "the copy is not the one that walks";
    world.Advance(0.3);
    EXPECT_FLOAT_EQ(bigfoot.walkSpeed, walk / 3);
}

}  // namespace
}  // namespace pinehunt::testing

namespace pinehunt::testing {
namespace {

// The creature's kept authority answer follows the master client: when the master leaves,
// the new master's copy thinks for the creature in the frame its phone became master, and
// the third phone's copy still only mirrors it.
TEST(CreatureAuthority, WhenTheMasterLeavesTheNewMasterThinksForTheCreatureAtOnce) {
    // Phone 0 is the master that leaves, phone 1 the one that follows it, and phone 2 shows that
    // the others don't take over.
    CreatureWorld world{3};
    world.StartMatch();
    CreatureAI& bear = world.SpawnBear();
    CreatureAI* onNewMaster = world.CopyOf(1, bear);
    CreatureAI* onOther = world.CopyOf(2, bear);
    ASSERT_NE(onNewMaster, nullptr);
    ASSERT_NE(onOther, nullptr);
    world.Advance(0.5);
    // Each object is asked on its own phone, since the answer depends on who is master there.
    EXPECT_TRUE(world.On(0, [&] { return bear.thinksHere(); }));
    EXPECT_FALSE(world.On(1, [&] { return onNewMaster->thinksHere(); }));
    EXPECT_FALSE(world.On(2, [&] { return onOther->thinksHere(); }));
    ASSERT_NE(onNewMaster->navAgent(), nullptr);
    EXPECT_FALSE(onNewMaster->navAgent()->enabled()) << "a copy moves with the stream";

    world.On(0, [] { return NetworkClient::Current().LeaveRoom(); });
    // Checked after every frame: the first frame in which phone 1 is master already has it
    // thinking there (its creature's Update ran after the hand-over was delivered).
    bool thoughtAtOnce = false;
    // The condition ends the wait in the first frame that finds phone 1 as master, so the flag
    // keeps that frame's answer. A copy that began to think one frame later would leave it false.
    ASSERT_TRUE(world.AdvanceUntil(
        [&] {
            if (!NetworkClient::Of(world.device(1)).isMasterClient()) return false;
            // Thinking alone is not enough: the agent must also be on, or the creature could
            // decide but not walk.
            thoughtAtOnce = world.On(1, [&] { return onNewMaster->thinksHere(); }) &&
                            onNewMaster->navAgent()->enabled();
            return true;
        },
        3));
    EXPECT_TRUE(thoughtAtOnce);
    EXPECT_FALSE(world.On(2, [&] { return onOther->thinksHere(); }));
    // Phone 2's copy keeps its agent off, since it goes on following the stream, now from the new
    // master.
    EXPECT_FALSE(onOther->navAgent()->enabled());
}

}  // namespace
}  // namespace pinehunt::testing
