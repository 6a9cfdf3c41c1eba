/*
 * Stages fights between a CreatureAI and a hunter on a simulated device and checks when hits land,
 * how hard and from which weapon. The lambda given to Creature sets the creature up, the hunter is
 * placed at a distance along x, and Advance or AdvanceUntil lets time run while the creature
 * finds, approaches and attacks on its own. Results are read from hunter.hits, which records what
 * reached the target, and from events on the creature that fire earlier, at launch or just before
 * damage is dealt.
 */
#include <gtest/gtest.h>

#include "CreatureTestSupport.h"

namespace pinehunt::testing {
namespace {

// The golem has 15 - 2.5 = 12.5 units to cover at speed 6, a little over two seconds, so the ten
// second limit leaves ample room.
TEST_F(CreatureTest, ChasesThenHitsInMeleeAtTheAttackRateThroughTheTarget) {
    CreatureAI& golem = Creature({0, 0, 0}, [](CreatureAI& g) {
        g.myIndex = 2;
        g.meleeAttackDistance = 2.5f;
        g.meleeDamage = 7;
        g.meleeAttackInterval = 1.0f;
        g.runSpeed = 6;
    });
    TestHunter& hunter = Hunter({15, 0, 0});

    ASSERT_TRUE(AdvanceUntil(10, [&] { return golem.state() == CreatureState::Attack; }));
    EXPECT_LE(Distance(golem, hunter), 2.5f + 0.1f);
    // The lower bound makes sure it halts in front of the hunter and does not run into it.
    EXPECT_GT(Distance(golem, hunter), 0.5f);

    const double start = Time::time();
    // Five seconds at one attack a second give about five hits. One more or less is allowed, since
    // the window may open at any point of the attack cycle; the exact rhythm is checked by the
    // gaps between hits below.
    device.Advance(5.0);
    ASSERT_GE(hunter.hits.size(), 4u);
    ASSERT_LE(hunter.hits.size(), 6u);
    for (const auto& hit : hunter.hits) {
        EXPECT_EQ(hit.damage, 7);
        EXPECT_EQ(hit.attackerSlot, 2);
    }
    for (size_t i = 1; i < hunter.hits.size(); ++i) {
        EXPECT_NEAR(hunter.hits[i].time - hunter.hits[i - 1].time, 1.0, 0.05);
    }
    EXPECT_GE(hunter.hits.front().time, start - 1.0);
    EXPECT_EQ(AnimatorOf(golem).GetInteger("Weapon Type State"), 0);
}

TEST_F(CreatureTest, StopsAtRangedDistanceAndShotsLandAfterTheirFlight) {
    // The ability is named by the string "Rock", so an object has to be registered under that name
    // for the shot to have something to spawn.
    device->templates().Register("Rock", [](World& w) -> GameObject& { return w.Create("Rock"); });
    std::vector<CreatureRangedAttack> launched;
    std::vector<Vector3> effectsAimedAt;
    float launchDistance = 0;
    // Set inside the setup lambda because the reference returned by Creature is not bound yet at
    // that point. The launch listener needs it later to measure the distance at the moment of
    // firing.
    CreatureAI* self = nullptr;
    CreatureAI& demon = Creature(
        {0, 0, 0},
        [&](CreatureAI& d) {
            d.weaponType = CreatureWeaponType::Ranged;
            d.rangedAttackDistance = 20;
            d.rangedTooCloseDistance = 6;
            // Melee distances of their own, so the ranged ones are seen to be taken.
            d.meleeAttackDistance = 3;
            d.meleeTooCloseDistance = 1;
            d.rangedDamage = 12;
            d.rangedAttackInterval = 2.0f;
            d.projectileSpeed = 10;
            d.detectionRadius = 40;
            d.rangedAbilities = {"Rock"};
            self = &d;
            d.onRangedAttackLaunched.AddListener([&](const CreatureRangedAttack& a) {
                launched.push_back(a);
                launchDistance = Math::Distance(self->transform().position(), a.targetPosition);
            });
            d.onAbilityEffectSpawned.AddListener(
                [&](GameObject&, Vector3 p) { effectsAimedAt.push_back(p); });
        },
        "Demon Loard");
    EXPECT_FLOAT_EQ(demon.attackDistance, 20)
        << "a ranged creature attacks from the ranged distance";
    EXPECT_FLOAT_EQ(demon.tooCloseDistance, 6);
    // 35 is inside the detection radius of 40 but beyond the attack distance of 20, so the demon
    // has to walk about 15 units first.
    TestHunter& hunter = Hunter({35, 0, 0});

    ASSERT_TRUE(AdvanceUntil(10, [&] { return demon.state() == CreatureState::Attack; }));
    const float standOff = Distance(demon, hunter);
    EXPECT_LE(standOff, 20.1f);
    EXPECT_GT(standOff, 15.0f) << "a ranged attacker does not walk up to its target";

    ASSERT_TRUE(AdvanceUntil(3, [&] { return !launched.empty(); }));
    const double launchedAt = Time::time();
    // Launch and hit are separate moments: the launch event fires first, and damage reaches the
    // hunter only after the flight.
    EXPECT_TRUE(hunter.hits.empty()) << "the shot is still flying";
    ASSERT_EQ(effectsAimedAt.size(), 1u);
    EXPECT_NEAR(effectsAimedAt[0].x, 35, 0.01);
    EXPECT_NE(device.world().Find("Rock"), nullptr);
    ASSERT_TRUE(AdvanceUntil(3, [&] { return !hunter.hits.empty(); }));
    // Flight time is distance over projectile speed, about 20 / 10 = 2 seconds here. The distance
    // taken at launch is used, not the stand-off measured earlier, as the two may differ.
    EXPECT_NEAR(Time::time() - launchedAt, launchDistance / 10.0, 0.05);
    EXPECT_EQ(hunter.hits[0].damage, 12);
    EXPECT_EQ(AnimatorOf(demon).GetInteger("Weapon Type State"), 1);

    // Six more seconds at a two second interval add about three hits to the first one, again with
    // one to spare either way.
    device.Advance(6);
    EXPECT_GE(hunter.hits.size(), 3u);
    EXPECT_LE(hunter.hits.size(), 5u);
}

// The hunter starts at 2, inside the too-close distance of 6, so the demon has to open the gap
// before anything else. Six is still well within its range of 20, so backing off must not keep it
// from shooting.
TEST_F(CreatureTest, ARangedAttackerBacksOffFromATargetTooClose) {
    CreatureAI& demon = Creature({0, 0, 0}, [&](CreatureAI& d) {
        d.weaponType = CreatureWeaponType::Ranged;
        d.rangedAttackDistance = 20;
        d.rangedTooCloseDistance = 6;
    });
    TestHunter& hunter = Hunter({2, 0, 0});
    ASSERT_TRUE(AdvanceUntil(5, [&] { return Distance(demon, hunter) >= 6; }));
    device.Advance(3);
    EXPECT_FALSE(hunter.hits.empty());
}

TEST_F(CreatureTest, WithBothWeaponTypesItUsesMeleeCloseAndRangedFar) {
    CreatureAI& golem = Creature({0, 0, 0}, [](CreatureAI& g) {
        g.bothWeaponTypes = true;
        g.meleeAttackDistance = 3;
        g.meleeDamage = 5;
        g.rangedAttackDistance = 25;
        // Zero turns backing off out of the picture; otherwise the golem might retreat from the
        // hunter placed 2 units away below.
        g.rangedTooCloseDistance = 0;
        g.rangedDamage = 9;
        g.projectileSpeed = 100;
        // With the creature nearly rooted, distance alone picks the weapon. At 20 the hunter is
        // beyond melee reach (3) but within ranged reach (25), so the damage is 9; at 2 it is
        // within melee reach and the damage is 5.
        g.runSpeed = 0.01f;  // it stays where it is
    });
    TestHunter& hunter = Hunter({20, 0, 0});
    ASSERT_TRUE(AdvanceUntil(4, [&] { return !hunter.hits.empty(); }));
    EXPECT_EQ(hunter.hits.back().damage, 9);
    hunter.transform().setPosition(golem.transform().position() + Vector3(2, 0, 0));
    hunter.hits.clear();
    ASSERT_TRUE(AdvanceUntil(4, [&] { return !hunter.hits.empty(); }));
    EXPECT_EQ(hunter.hits.back().damage, 5);
}

// The listener gets the hit by reference before it is delivered, so what it writes is what the
// target receives: 40 becomes 3. cancelNext is captured by reference too, which lets the test
// switch cancelling on in the middle of the fight.
TEST_F(CreatureTest, AttackHitHookChangesOrCancelsTheDamageBeforeTheTargetHearsIt) {
    bool cancelNext = false;
    CreatureAI& bear = Creature(
        {0, 0, 0},
        [&](CreatureAI& b) {
            b.meleeDamage = 40;
            b.meleeAttackInterval = 1.0f;
            b.onAttackHit.AddListener([&](CreatureAttackHit& hit) {
                EXPECT_EQ(hit.weapon, CreatureWeaponType::Melee);
                hit.damage = 3;  // the tutorial's soft hits
                hit.cancelled = cancelNext;
            });
        },
        "Bear");
    TestHunter& hunter = Hunter({1.5f, 0, 0});
    ASSERT_TRUE(AdvanceUntil(3, [&] { return !hunter.hits.empty(); }));
    EXPECT_EQ(hunter.hits[0].damage, 3);
    // No index was given to this creature, and -1 is what the target then sees as the attacker's
    // slot.
    EXPECT_EQ(hunter.hits[0].attackerSlot, -1);
    cancelNext = true;
    const size_t before = hunter.hits.size();
    device.Advance(3);
    EXPECT_EQ(hunter.hits.size(), before);
    // Three seconds leave time for about three attacks. The target is still set, so the hits are
    // missing because they were cancelled and not because the bear lost interest.
    EXPECT_TRUE(bear.combatTarget() != nullptr);
}

// In this mode the attack timer only sets the animator's trigger. Damage waits for OnAttackEvent
// and is dealt inside that call, so no frame is needed before reading the hit.
TEST_F(CreatureTest, AttackEventsCanComeFromTheAnimation) {
    CreatureAI& wolf = Creature(
        {0, 0, 0},
        [&](CreatureAI& w) {
            w.attackEventsFromAnimation = true;
            w.meleeDamage = 4;
        },
        "Wolf");
    TestHunter& hunter = Hunter({1.5f, 0, 0});
    device.Advance(3);
    EXPECT_TRUE(hunter.hits.empty()) << "no animation event came";
    EXPECT_TRUE(AnimatorOf(wolf).IsTriggerSet("Attack"));
    wolf.OnAttackEvent(0);
    ASSERT_EQ(hunter.hits.size(), 1u);
    EXPECT_EQ(hunter.hits[0].damage, 4);
}

TEST_F(CreatureTest, AHunterKilledMidFightIsNoLongerAttacked) {
    CreatureAI& golem = Creature({0, 0, 0}, [](CreatureAI& g) { g.meleeAttackInterval = 0.5f; });
    TestHunter& hunter = Hunter({1.5f, 0, 0});
    ASSERT_TRUE(AdvanceUntil(3, [&] { return !hunter.hits.empty(); }));
    // The hunter object stays in place and only stops counting as alive. At half a second per
    // attack, about six more hits would follow if the creature did not check this.
    hunter.alive = false;
    const size_t before = hunter.hits.size();
    device.Advance(3);
    EXPECT_EQ(hunter.hits.size(), before);
    EXPECT_EQ(golem.combatTarget(), nullptr);
}

}  // namespace
}  // namespace pinehunt::testing
