// Which creature the autopilot walks to: alone, what its gun can finish; with others in the
// room, the nearest.

#include <gtest/gtest.h>

#include "platform/kits/player/Weapon.h"
#include "platform/kits/player/WeaponSet.h"
#include "sim/Autopilot.h"
#include "support/FieldItemsWorld.h"

namespace pinehunt::testing {
namespace {

// A monster near the hunter and an animal farther off, the other way; then the autopilot
// plays for a few seconds. Returns how much nearer it came to each (metres).
struct Approach {
    float toMonster = 0;
    float toAnimal = 0;
};

Approach PlayAgainstAMonsterAndAnAnimal(int phones) {
    MatchWorldOptions options = MatchWorldOptions::With(phones);
    FieldItemsWorld world(options);
    NetworkPlayer& hunter = *world.local(0);
    const Vector3 at = world.On(0, [&](NetworkClient&) { return hunter.transform().position(); });
    CreatureAI& monster = world.MakeCreature(0, "Golem", bigFootType::Monster, 0, 2500);
    CreatureAI& animal = world.MakeCreature(0, "Wolf", bigFootType::Animal, -1, 100);
    world.On(0, [&](NetworkClient&) {
        monster.transform().setPosition(at + Vector3(0, 0, 40));
        animal.transform().setPosition(at + Vector3(0, 0, -60));
        Weapon* gun = hunter.weapons()->currentWeaponBehaviour();
        gun->SetAmmunition(12, 2);  // 14 shots: enough for the animal, not the monster
        hunter.gameObject().AddComponent<Autopilot>();
    });
    world.Advance(5);
    return world.On(0, [&](NetworkClient&) {
        const Vector3 now = hunter.transform().position();
        return Approach{40 - Math::Distance(now, monster.transform().position()),
                        60 - Math::Distance(now, animal.transform().position())};
    });
}

TEST(AutopilotTargets, AloneItHuntsWhatItsGunCanFinishBeforeANearerMonster) {
    const Approach a = PlayAgainstAMonsterAndAnAnimal(1);
    EXPECT_GT(a.toAnimal, 3) << "it walks to the animal";
    EXPECT_LT(a.toMonster, 0) << "away from the monster";
}

TEST(AutopilotTargets, WithOtherHuntersItTakesTheNearestCreature) {
    const Approach a = PlayAgainstAMonsterAndAnAnimal(2);
    EXPECT_GT(a.toMonster, 3) << "it walks to the monster";
    EXPECT_LT(a.toAnimal, 0);
}

}  // namespace
}  // namespace pinehunt::testing
