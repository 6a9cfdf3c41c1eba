/*
 * Covers a creature's life around the fight: fleeing, being hurt, dying, going back to its spawn
 * point, wandering, and standing idle on a device that has no authority over it. Direct calls such
 * as Damage, EnterDeadState and ResetToSpawn change health and state within the call, so many
 * checks follow without a frame; movement and decisions are given time with Advance. Events,
 * animator triggers and the health bar are read as the visible side of those changes.
 */
#include <gtest/gtest.h>

#include "CreatureTestSupport.h"
#include "support/TestNames.h"

namespace pinehunt::testing {
namespace {

struct FleeCase {
    const char* what;
    CreatureBehaviour behaviour;
    CreatureConfidence confidence;
    int32_t health;  // of 100
    // The hit costs one point of health, so it provokes the creature without moving it noticeably
    // closer to a flee threshold.
    bool hurt;       // hit once by the hunter before the check
    bool flees;
};

class CreatureFlee : public CreatureTest, public ::testing::WithParamInterface<FleeCase> {};

TEST_P(CreatureFlee, RunsAwayOnlyWhenItsConfidenceAndHealthSaySo) {
    const FleeCase& c = GetParam();
    // Eight units sit between the two outcomes checked below: beyond 15 means it ran, under 9
    // means it stayed or came closer.
    TestHunter& hunter = Hunter({8, 0, 0});
    CreatureAI& creature = Creature(
        {0, 0, 0},
        [&](CreatureAI& k) {
            k.behaviour = c.behaviour;
            k.confidence = c.confidence;
            k.runSpeed = 6;
            // Without this a hurt creature could spend part of the run staggering, in the Hit
            // state rather than the one under test.
            k.hitStunSeconds = 0;
        },
        "Bear");
    // Written directly rather than through Damage, so a creature can be low on health without
    // having been attacked by anyone.
    creature.currentHealth = c.health;
    if (c.hurt) creature.Damage(Hurt(1, &hunter.gameObject()));
    device.Advance(3);
    EXPECT_EQ(creature.state() == CreatureState::Flee, c.flees) << c.what;
    if (c.flees) {
        // From 8 to 15 takes 7 units. Three seconds at speed 6 allow up to 18, so a creature that
        // really flees clears this easily.
        EXPECT_GT(Distance(creature, hunter), 15) << c.what;
        EXPECT_TRUE(hunter.hits.empty()) << c.what;
    } else {
        EXPECT_LT(Distance(creature, hunter), 9) << c.what;
    }
}

// The coward at 80 fights and the one at 40 flees, so the default threshold lies between them. The
// brave one at 5 still fights: unless a fraction is set for it, low health alone does not make it
// run.
INSTANTIATE_TEST_SUITE_P(
    Cases, CreatureFlee,
    ::testing::Values(
        // The monster controller's run-away and injury: Cautious and Coward.
        FleeCase{"cautious coward flees on sight", CreatureBehaviour::Cautious,
                 CreatureConfidence::Coward, 100, false, true},
        FleeCase{"cautious brave keeps its ground", CreatureBehaviour::Cautious,
                 CreatureConfidence::Brave, 100, false, false},
        FleeCase{"aggressive coward fights while healthy", CreatureBehaviour::Aggressive,
                 CreatureConfidence::Coward, 80, false, false},
        FleeCase{"aggressive coward flees when low", CreatureBehaviour::Aggressive,
                 CreatureConfidence::Coward, 40, false, true},
        FleeCase{"aggressive brave fights when low", CreatureBehaviour::Aggressive,
                 CreatureConfidence::Brave, 5, false, false},
        FleeCase{"foolhardy never flees", CreatureBehaviour::Cautious,
                 CreatureConfidence::Foolhardy, 5, true, false},
        FleeCase{"passive coward flees once hurt", CreatureBehaviour::Passive,
                 CreatureConfidence::Coward, 100, true, true},
        FleeCase{"passive coward unhurt stays", CreatureBehaviour::Passive,
                 CreatureConfidence::Coward, 100, false, false}),
    NameBy(&FleeCase::what));

TEST_F(CreatureTest, ABraveFleesBelowItsOwnThresholdWhenTheContentSetsOne) {
    TestHunter& hunter = Hunter({8, 0, 0});
    CreatureAI& bear = Creature(
        {0, 0, 0},
        [](CreatureAI& b) {
            b.braveFleeHealthFraction = 0.25f;
            b.hitStunSeconds = 0;
        },
        "Mad Bear");
    // Of 100 health this leaves 20, a fraction of 0.2, which is below the 0.25 set above.
    bear.Damage(Hurt(80, &hunter.gameObject()));
    device.Advance(3);
    EXPECT_EQ(bear.state(), CreatureState::Flee);
}

TEST_F(CreatureTest, CautiousBraveFightsBackWhenHurt) {
    TestHunter& hunter = Hunter({10, 0, 0});
    CreatureAI& bear = Creature(
        {0, 0, 0},
        [](CreatureAI& b) {
            b.behaviour = CreatureBehaviour::Cautious;
            b.confidence = CreatureConfidence::Brave;
        },
        "Bear");
    device.Advance(1);
    // The hunter stood in plain view for a second and was left alone, so the target found below
    // can only come from the damage.
    EXPECT_EQ(bear.combatTarget(), nullptr);
    bear.Damage(Hurt(5, &hunter.gameObject()));
    // The attacker named in the damage becomes the target inside the Damage call, with no search
    // and no frame in between.
    EXPECT_EQ(bear.combatTarget(), &hunter.gameObject());
    ASSERT_TRUE(AdvanceUntil(6, [&] { return !hunter.hits.empty(); }));
}

TEST_F(CreatureTest, AHitLowersHealthFillsTheBarTriggersHitAndStaggers) {
    GameObject& bar = device.world().Create("bar");
    Image& image = bar.AddComponent<Image>();
    // Collects the names of events as they fire, because listeners depend on their order: damaged,
    // then death if the hit kills, then after.
    std::vector<std::string> order;
    CreatureAI& golem = Creature({0, 0, 0}, [&](CreatureAI& g) {
        g.startingHealth = 200;
        g.bigFootMainHealthImage = image;
        g.hitStunSeconds = 0.5f;
        g.onDamaged.AddListener([&](const CreatureDamageReport& r) {
            order.push_back("damaged " + std::to_string(r.healthBefore) + "->" +
                            std::to_string(r.healthAfter));
        });
        g.onDeath.AddListener([&](const CreatureDamageReport&) { order.push_back("death"); });
        g.onAfterDamage.AddListener([&](const CreatureDamageReport& r) {
            order.push_back(std::string("after") + (r.killed ? " killed" : ""));
        });
    });
    EXPECT_EQ(golem.currentHealth, 200);
    golem.Damage(Hurt(50));
    EXPECT_EQ(golem.currentHealth, 150);
    // The bar shows health over starting health: 150 / 200 = 0.75.
    EXPECT_FLOAT_EQ(image.fillAmount(), 0.75f);
    EXPECT_TRUE(AnimatorOf(golem).IsTriggerSet("Hit"));
    EXPECT_EQ(golem.state(), CreatureState::Hit);
    EXPECT_EQ(order, (std::vector<std::string>{"damaged 200->150", "after"}));
    // Just longer than the stagger of 0.5 seconds set above.
    device.Advance(0.6);
    EXPECT_NE(golem.state(), CreatureState::Hit);

    order.clear();
    // More damage than health left stops at zero, and the report says 150->0 rather than a
    // negative number. The killed flag is set only in this report.
    golem.Damage(Hurt(1000));
    EXPECT_EQ(golem.currentHealth, 0);
    EXPECT_FLOAT_EQ(image.fillAmount(), 0.0f);
    EXPECT_EQ(order, (std::vector<std::string>{"damaged 150->0", "death", "after killed"}));
    golem.Damage(Hurt(10));
    EXPECT_EQ(order.size(), 3u) << "a corpse takes no more hits";
}

// Subtracting a negative amount would heal, so the call leaves health as it was and writes a
// warning to the log.
TEST_F(CreatureTest, NegativeDamageIsRefused) {
    CreatureAI& golem = Creature({0, 0, 0});
    golem.Damage(Hurt(-30));
    EXPECT_EQ(golem.currentHealth, golem.startingHealth);
    EXPECT_TRUE(device->log().Contains("refused a damage of -30", LogLevel::Warning));
}

TEST_F(CreatureTest, DeathSetsTheAnimatorStopsEverythingAndThinkingEnds) {
    GameObject& iconObject = device.world().Create("icon");
    Image& icon = iconObject.AddComponent<Image>();
    int deadStates = 0;
    CreatureAI& golem = Creature({0, 0, 0}, [&](CreatureAI& g) {
        g.meleeAttackInterval = 0.5f;
        g.HealthIcon = icon;
        g.onDeadStateEntered.AddListener([&] { ++deadStates; });
    });
    TestHunter& hunter = Hunter({1.5f, 0, 0});
    ASSERT_TRUE(AdvanceUntil(3, [&] { return !hunter.hits.empty(); }));
    // Exactly the starting health is enough to kill. The golem is in the middle of its attacks
    // here, so a set Attack trigger may have to be cleared as well.
    golem.Damage(Hurt(golem.startingHealth));

    Animator& animator = AnimatorOf(golem);
    EXPECT_TRUE(golem.isDead());
    EXPECT_EQ(golem.state(), CreatureState::Dead);
    EXPECT_TRUE(animator.GetBool("isDead"));
    EXPECT_TRUE(animator.IsTriggerSet("Dead"));
    // The killing blow must not leave a stagger or an attack waiting in the animator, where it
    // could play over the death.
    EXPECT_FALSE(animator.IsTriggerSet("Hit"));
    EXPECT_FALSE(animator.IsTriggerSet("Attack"));
    EXPECT_FALSE(golem.GetComponent<NavAgent>()->enabled());
    // With agent and collider off, the body no longer takes part in navigation or stands in the
    // way.
    EXPECT_FALSE(golem.GetComponent<CapsuleCollider>()->enabled());
    EXPECT_NE(icon.color, Color::white());
    EXPECT_EQ(deadStates, 1);

    const size_t hits = hunter.hits.size();
    const Vector3 where = golem.transform().position();
    // Moves the living hunter off, so that a creature still thinking would have a reason to
    // follow. The position is then compared exactly, as a corpse must not drift at all.
    hunter.transform().setPosition({10, 0, 10});
    device.Advance(3);
    EXPECT_EQ(hunter.hits.size(), hits);
    EXPECT_EQ(golem.transform().position(), where);
    // Entering death again does nothing, so the event count stays at one however often the state
    // is announced.
    golem.EnterDeadState();
    EXPECT_EQ(deadStates, 1);
    golem.ResetToSpawn();
    EXPECT_EQ(golem.currentHealth, 0) << "a dead creature is not reset";
}

TEST_F(CreatureTest, RagdollDeathLeavesTheAnimatorAlone) {
    CreatureAI& bear = Creature(
        {0, 0, 0}, [](CreatureAI& b) { b.deathType = CreatureDeathType::Ragdoll; }, "Bear");
    // No damage is involved: the state can be entered directly. A ragdoll is posed by physics, so
    // neither the isDead flag nor the Dead trigger is set.
    bear.EnterDeadState();  // a mirrored death on a device that does not think
    EXPECT_TRUE(bear.isDead());
    EXPECT_FALSE(AnimatorOf(bear).GetBool("isDead"));
    EXPECT_FALSE(AnimatorOf(bear).IsTriggerSet("Dead"));
}

TEST_F(CreatureTest, ResetWalksBackToTheSpawnPointWithFullHealth) {
    GameObject& bar = device.world().Create("bar");
    Image& image = bar.AddComponent<Image>();
    const Vector3 spawn{-20, 0, 0};
    CreatureAI& golem = Creature(spawn, [&](CreatureAI& g) {
        g.runSpeed = 8;
        g.bigFootMainHealthImage = image;
    });
    TestHunter& hunter = Hunter({5, 0, 0});
    ASSERT_TRUE(AdvanceUntil(10, [&] { return golem.state() == CreatureState::Attack; }));
    golem.Damage(Hurt(60, &hunter.gameObject()));
    // Guards the rest of the test: if the golem had hardly left its spawn point, finding it there
    // later would prove nothing.
    ASSERT_GT(Math::Distance(golem.transform().position(), spawn), 20);

    // This has to come before the reset. A hunter still visible next to the golem could be picked
    // as a target again and break off the walk home.
    hunter.invisibleToNames.insert("Golem");  // every hunter left the region
    golem.ResetToSpawn();
    EXPECT_EQ(golem.combatTarget(), nullptr);
    EXPECT_EQ(golem.currentHealth, golem.startingHealth);
    EXPECT_FLOAT_EQ(image.fillAmount(), 1.0f);
    EXPECT_EQ(golem.state(), CreatureState::Return);
    // The way back is a little over 20 units at speed 8, roughly three seconds.
    ASSERT_TRUE(AdvanceUntil(10, [&] { return golem.state() != CreatureState::Return; }));
    EXPECT_LT(Math::Distance(golem.transform().position(), spawn), 2.5f);
}

TEST_F(CreatureTest, NothingIsThoughtWhereTheViewIsNotMine) {
    bool mine = false;
    CreatureAI& golem = Creature({0, 0, 0}, [&](CreatureAI& g) {
        // Captured by reference, so flipping the variable later changes the answer without setting
        // a new check.
        g.setAuthority([&] { return mine; });
        // Gives the golem a reason to move even without a target, so an unchanged position shows
        // that wandering is off too.
        g.wanderRadius = 10;
        g.meleeAttackInterval = 0.5f;
    });
    TestHunter& hunter = Hunter({6, 0, 0});
    const Vector3 where = golem.transform().position();
    device.Advance(4);
    EXPECT_TRUE(hunter.hits.empty());
    EXPECT_EQ(golem.combatTarget(), nullptr);
    EXPECT_FALSE(golem.HasPotentialTarget(hunter.gameObject()));
    EXPECT_EQ(golem.transform().position(), where);
    EXPECT_FALSE(AnimatorOf(golem).IsTriggerSet("Attack"));
    golem.OnAttackEvent(0);  // a mirrored animation event deals nothing either
    EXPECT_TRUE(hunter.hits.empty());
    // A mirrored copy moves with the stream: its agent is out of this phone's crowd.
    ASSERT_NE(golem.navAgent(), nullptr);
    EXPECT_FALSE(golem.navAgent()->enabled());

    mine = true;  // this device became the master client
    // Without a count of changes the new answer is picked up on its own, and the golem starts
    // thinking with no further call.
    ASSERT_TRUE(AdvanceUntil(4, [&] { return !hunter.hits.empty(); }));
    EXPECT_TRUE(golem.navAgent()->enabled());
    EXPECT_TRUE(golem.navAgent()->isOnNavMesh());
}

// With a count of changes the answer is kept while the count stands and asked again, in the
// next frame's Update, once it moved: the creature starts and stops thinking at once.
TEST_F(CreatureTest, AKeptAuthorityAnswerIsAskedAgainOnceTheCountMoves) {
    bool mine = false;
    int asked = 0;
    // Handed over by address and read again on later updates, so it has to outlive the creature's
    // use of it.
    uint64_t changes = 0;
    CreatureAI& golem = Creature({0, 0, 0}, [&](CreatureAI& g) {
        g.setAuthority(
            [&] {
                ++asked;
                return mine;
            },
            &changes);
        g.meleeAttackInterval = 0.5f;
    });
    TestHunter& hunter = Hunter({6, 0, 0});
    device.Advance(1);
    // A second is many frames, so one call means the answer was kept rather than asked for each
    // frame.
    EXPECT_EQ(asked, 1) << "asked once while the count stood";
    EXPECT_FALSE(golem.thinksHere());
    EXPECT_TRUE(hunter.hits.empty());

    mine = true;  // not told: the kept answer stands
    device.Frame();
    // The answer has changed but the count has not, so the creature goes on as before. Whoever
    // changes authority has to move the count as well.
    EXPECT_FALSE(golem.thinksHere());
    EXPECT_FALSE(golem.navAgent()->enabled());
    ++changes;  // this device became the master client
    device.Frame();
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(golem.navAgent()->enabled()) << "back in this phone's crowd in that frame";
    ASSERT_TRUE(AdvanceUntil(4, [&] { return !hunter.hits.empty(); }));

    mine = false;
    ++changes;  // the master client moved on
    device.Frame();
    // Losing authority takes the agent out in the same frame, just as gaining it put the agent
    // back.
    EXPECT_FALSE(golem.navAgent()->enabled());
    const size_t hits = hunter.hits.size();
    device.Advance(2);
    EXPECT_EQ(hunter.hits.size(), hits);

    // A new check forgets the kept answer, whatever the count.
    golem.setAuthority([] { return true; }, &changes);
    // The count is the same as before the call and no frame has passed, so the new check must have
    // been asked right away.
    EXPECT_TRUE(golem.thinksHere());
}

TEST_F(CreatureTest, WandersNearItsSpawnPointAndPausesBetweenWalks) {
    const Vector3 spawn{5, 0, 5};
    CreatureAI& pig = Creature(
        spawn,
        [](CreatureAI& p) {
            p.wanderRadius = 8;
            p.wanderWaitMin = 0.5f;
            p.wanderWaitMax = 1.0f;
            p.behaviour = CreatureBehaviour::Passive;
        },
        "Feral Pig");
    float farthest = 0;
    bool walked = false;
    bool paused = false;
    // 1800 frames, half a minute at 60 frames a second. With waits of at most one second this
    // leaves room for several walks and pauses.
    for (int i = 0; i < 60 * 30; ++i) {
        device.Frame();
        farthest = std::max(farthest, Math::Distance(pig.transform().position(), spawn));
        walked |= pig.state() == CreatureState::Wander;
        // Idle counts only after a walk has been seen, since a creature may also be idle before
        // its first one.
        paused |= walked && pig.state() == CreatureState::Idle;
    }
    EXPECT_TRUE(walked);
    EXPECT_TRUE(paused);
    EXPECT_GT(farthest, 1.0f);
    // One unit of slack on top of the wander radius, as the creature may overshoot its goal
    // slightly.
    EXPECT_LT(farthest, 8.0f + 1.0f);
}

TEST_F(CreatureTest, DefaultStateDropsTheChaseButKeepsTheTargets) {
    CreatureAI& golem = Creature({0, 0, 0});
    TestHunter& hunter = Hunter({20, 0, 0});
    ASSERT_TRUE(AdvanceUntil(2, [&] { return golem.state() == CreatureState::Chase; }));
    golem.ClearTarget();
    // Changed before the reset so the golem does not take up the hunter again at once: cautious
    // and brave leaves an unprovoked creature without a target, while the list of potential
    // targets still holds the hunter.
    golem.behaviour = CreatureBehaviour::Cautious;
    golem.confidence = CreatureConfidence::Brave;
    golem.ResetToDefaultState();
    EXPECT_EQ(golem.state(), CreatureState::Idle);
    EXPECT_TRUE(golem.HasPotentialTarget(hunter.gameObject()));
    device.Advance(1);
    EXPECT_EQ(golem.combatTarget(), nullptr) << "cautious and unhurt: no new target";
}

}  // namespace
}  // namespace pinehunt::testing
