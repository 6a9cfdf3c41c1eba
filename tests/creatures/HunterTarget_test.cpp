// Hunters as the creatures on the master see them: a hunter of another phone is passed over
// while its spawn protection holds, then chosen and attacked.

#include <gtest/gtest.h>

#include "support/CreatureWorld.h"

namespace pinehunt::testing {
namespace {

constexpr Vector3 kHunterB{3, 0, 0};
constexpr Vector3 kNearB{3, 0, 7};

class HunterTargetOnTheMaster : public ::testing::Test {
  protected:
    void SetUp() override {
        world.setup.wolfCount = 1;
        world.setup.wolfSpawns = {kNearB};
        world.StartMatch();
        matchStarted = world.net().runner.now();  // phone 1's avatar exists from here
        ASSERT_TRUE(world.AdvanceUntil([&] { return world.Creature(0, "Wolf") != nullptr; }, 8));
        wolf = world.Creature(0, "Wolf");
        world.PlaceAvatar(0, Vector3(-70, 0, 0));  // the master's own hunter out of reach
        world.PlaceAvatar(1, kHunterB);
    }
    // The wolf on the master is after phone 1's hunter (its copy there, or a part of it).
    bool WolfHuntsB() {
        const GameObject* target = wolf->combatTarget();
        const NetworkPlayer* copy = world.Avatar(0, 1);
        return target != nullptr && copy != nullptr &&
               target->transform().IsChildOf(copy->transform());
    }

    CreatureWorld world{2};
    CreatureAI* wolf = nullptr;
    double matchStarted = 0;
};

TEST_F(HunterTargetOnTheMaster, AProtectedHunterIsPassedOverUntilItsTwentySecondsEnd) {
    NetworkPlayer& owners = *world.Avatar(1, 1);
    NetworkPlayer& masters = *world.Avatar(0, 1);
    auto protectedOnOwner = [&] {
        return world.On(1, [&] { return owners.IsInvoking("resetfpsPlayer"); });
    };
    ASSERT_TRUE(protectedOnOwner()) << "still in its spawn protection";
    const double start = world.net().runner.now();
    EXPECT_LT(start - matchStarted, 10) << "the wolf came late";
    int samples = 0;
    for (;;) {
        world.PlaceCreature(0, *wolf, kNearB);  // keep the wolf at the hunter's side
        world.Advance(0.25);
        if (!protectedOnOwner()) break;
        ++samples;
        const double at = world.net().runner.now() - start;
        EXPECT_TRUE(masters.isInvisible) << "at " << at << " s";
        EXPECT_FALSE(WolfHuntsB()) << "at " << at << " s";
    }
    EXPECT_GT(world.net().runner.now() - matchStarted, 18.5) << "protected for its first 20 s";
    EXPECT_GT(samples, 30);

    world.PlaceCreature(0, *wolf, kNearB);
    ASSERT_TRUE(world.AdvanceUntil([&] { return WolfHuntsB(); }, 3))
        << "chosen once the protection ended";
    EXPECT_FALSE(masters.isInvisible);
}

TEST_F(HunterTargetOnTheMaster, TheMastersCreatureAttacksTheHunterOfAnotherPhone) {
    world.On(1, [&] {
        world.Avatar(1, 1)->resetfpsPlayer();
        return 0;
    });
    world.PlaceCreature(0, *wolf, kNearB);
    FirstPersonBody& body = *world.Avatar(1, 1)->body();
    const float full = body.hitPoints;
    ASSERT_TRUE(world.AdvanceUntil([&] { return body.hitPoints < full; }, 15))
        << "the wolf's bite reached phone 1";
    world.Advance(0.3);
    EXPECT_TRUE(WolfHuntsB());
    EXPECT_FLOAT_EQ(world.Avatar(0, 1)->body()->hitPoints, body.hitPoints)
        << "mirrored on the master";
}

}  // namespace
}  // namespace pinehunt::testing
