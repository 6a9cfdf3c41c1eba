// Ten simulated minutes of a two-phone match with two hunters that shoot whatever they see:
// the monsters and animals die on the master and are mirrored dead on the other phone, the
// animals come back, and the room closes after the second main monster.

#include <gtest/gtest.h>

#include <set>

#include "support/CreatureWorld.h"

namespace pinehunt::testing {
namespace {

// The nearest living creature device i's hunter can see (the whole flat floor); a hunter
// who prefers monsters takes the nearest main monster while one lives.
CreatureAI* NearestTarget(CreatureWorld& world, size_t i, bool prefersMonsters) {
    NetworkPlayer* self = world.Avatar(i, i);
    AIManager* population = world.population(i);
    if (self == nullptr || population == nullptr) return nullptr;
    const Vector3 here = self->transform().position();
    CreatureAI* best = nullptr;
    float bestDistance = 1e9f;
    for (const Ref<CreatureAI>& r : population->AllBotsBigFoot) {
        CreatureAI* c = r.get();
        if (c == nullptr || c->isDead() || c->bigfootDead) continue;
        float d = Math::Distance(here, c->transform().position());
        if (prefersMonsters && c->bigFootType != bigFootType::Animal) d -= 1e6f;
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    return best;
}

int KillValue(CreatureWorld& world, const char* key) {
    int sum = 0;
    for (const NetPlayer* p : world.net().client(0).playerList()) {
        const Value* v = p->customProperties.Find(Value(key));
        if (v != nullptr && v->is<int32_t>()) sum += *v->as<int32_t>();
    }
    return sum;
}

TEST(CreatureMatch, TenMinutesOfHuntingKillMirrorAndRespawn) {
    CreatureWorld world(2);
    world.setup.bearCount = 2;
    world.setup.wolfCount = 2;
    world.setup.dearCount = 2;
    world.StartMatch();

    std::set<int32_t> deadOnMaster;
    std::set<int32_t> mirroredDead;
    std::set<int32_t> bearsSeen;
    bool closedAfterSecond = true;
    const double end = world.net().runner.now() + 600;
    while (world.net().runner.now() < end) {
        world.Advance(0.5);
        for (size_t i = 0; i < 2; ++i) {
            if (NetworkPlayer* self = world.Avatar(i, i);
                self != nullptr && self->body() != nullptr) {
                self->body()->invulnerable = true;  // the hunters keep shooting
            }
            if (CreatureAI* target = NearestTarget(world, i, i == 1)) world.Hit(i, *target, 60);
        }
        for (CreatureAI* c : world.On(
                 0, [&] { return world.device(0).world().FindObjectsOfType<CreatureAI>(true); })) {
            if (c->isDead()) deadOnMaster.insert(CreatureWorld::ViewId(*c));
            if (c->AIName == "Bear") bearsSeen.insert(CreatureWorld::ViewId(*c));
        }
        for (CreatureAI* c : world.On(
                 1, [&] { return world.device(1).world().FindObjectsOfType<CreatureAI>(true); })) {
            if (c->bigfootDead && c->isDead()) mirroredDead.insert(CreatureWorld::ViewId(*c));
        }
        const int mainDead = world.hud(0)->bigmonsterKillCount;
        if (mainDead < 2 && !world.net().client(0).room()->isOpen()) closedAfterSecond = false;
        if (mainDead >= 2 && world.net().client(0).room()->isOpen()) closedAfterSecond = false;
    }
    world.Advance(1);

    // Every main monster died once on the master and is shown dead on the other phone.
    for (const char* name : {"BIG FOOT", "Golem", "Ware Wolf", "Demon Loard"}) {
        SCOPED_TRACE(name);
        CreatureAI* master = world.Creature(0, name);
        ASSERT_NE(master, nullptr);
        EXPECT_TRUE(master->isDead());
        CreatureAI* copy = world.CopyOf(1, *master);
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(copy->bigfootDead);
    }
    EXPECT_EQ(world.hud(0)->bigmonsterKillCount, 4);
    EXPECT_EQ(world.hud(1)->bigmonsterKillCount, 4);
    EXPECT_EQ(KillValue(world, "KillBigfoot") + KillValue(world, "KillGolem") +
                  KillValue(world, "KillWareWolf") + KillValue(world, "KillDeamonLoard"),
              4);
    EXPECT_TRUE(closedAfterSecond);
    EXPECT_FALSE(world.net().client(0).room()->isOpen());
    EXPECT_FALSE(world.net().client(0).room()->isVisible());

    // Animals were killed many times over and replaced each time.
    const int animalKills = KillValue(world, "KillBear") + KillValue(world, "KillWolf") +
                            KillValue(world, "KillFeralPig");
    EXPECT_GT(animalKills, 20);
    EXPECT_GT(bearsSeen.size(), 2u) << "dead bears were replaced";
    EXPECT_EQ(deadOnMaster.size(), static_cast<size_t>(animalKills + 4));
    // Every death the master saw was mirrored (the last half second may still be on its way).
    size_t missing = 0;
    for (int32_t id : deadOnMaster)
        missing += mirroredDead.count(id) == 0 ? 1 : 0;
    EXPECT_LE(missing, 2u);
    // The population holds the living creatures only: the routine's six animals, alive.
    AIManager* population = world.population(0);
    size_t living = 0;
    for (const Ref<CreatureAI>& r : population->AllBotsBigFoot)
        living += r && !r->isDead() ? 1 : 0;
    EXPECT_EQ(living, population->AllBotsBigFoot.size());
    EXPECT_EQ(living, 6u);
}

}  // namespace
}  // namespace pinehunt::testing
