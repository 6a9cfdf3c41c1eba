/*
 * Checks bots as targets and as shooters, and the registry that lists them. Damage reaches a
 * SoldierHealth either directly or through a hunter's ray shot, and the fixture's shared hooks
 * record what the game is told. Death is presented by a separate call, which the damage tests do
 * not make. A bot's own shots are followed to a receiver, and their spread is sampled on devices
 * built from a chosen seed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PlayerKitTestSupport.h"
#include "platform/kits/player/NpcRegistry.h"
#include "platform/kits/player/SoldierWeaponFire.h"
#include "platform/kits/player/WeaponSetBuilder.h"

namespace pinehunt::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class SoldierTest : public ::testing::Test {
  protected:
    // The box is 2 high and centred on the position. Bots of one test share the same hooks, so
    // their calls land in one list.
    SoldierHealth& MakeBot(const std::string& name, Vector3 position, float hitPoints = 100) {
        GameObject& bot = TargetBox(device.world(), name, position, "Flesh", {1, 2, 1});
        bot.setLayer(Layers::Bots);
        auto& health = bot.AddComponent<SoldierHealth>();
        health.hitPoints = hitPoints;
        health.SetGameHooks(&hooks);
        return health;
    }

    TestDevice device;
    // Must stay below device, which its initialiser uses; members are initialised in order of
    // declaration.
    PhysicsWorld& physics = device->Service<PhysicsWorld>();
    RecordingSoldierHooks hooks;
};

struct BotDamageCase {
    const char* label;
    float start;
    // Damage and the player to credit; nullopt means there is no player to credit.
    std::vector<std::pair<float, std::optional<int>>> hits;
    float expectedHitPoints;
    std::vector<std::string> expectedCalls;
};

// A hit of 30.5 on 100 leaves 69.5, reported as 69. A hit of 25 on 20 stops at 0, not -5, and the
// credit comes before the health report. Once the bot is dead, a further hit changes neither the
// points nor the calls.
TEST_F(SoldierTest, BotDamageStepCreditsTheKillerAndConfirmsTruncatedHealth) {
    const std::vector<BotDamageCase> cases = {
        {"a hunter's hit", 100, {{30.5f, 2}}, 69.5f, {"health 69"}},
        {"a hunter's killing hit", 20, {{25, 2}}, 0, {"credit 2", "health 0"}},
        {"a bot's killing shot credits nobody", 20, {{25, std::nullopt}}, 0, {"health 0"}},
        {"exactly to zero kills", 25, {{25, 6}}, 0, {"credit 6", "health 0"}},
        {"hits after death are ignored", 10, {{25, 2}, {25, 3}}, 0, {"credit 2", "health 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The hooks outlive a case, so without this the calls of the case before would be compared
        // too.
        hooks.calls.clear();
        SoldierHealth& bot = MakeBot("Bot", {0, 0, 0}, c.start);
        for (const auto& [damage, player] : c.hits)
            bot.ApplyDamage(damage, player);
        EXPECT_FLOAT_EQ(bot.hitPoints, c.expectedHitPoints);
        EXPECT_EQ(hooks.calls, c.expectedCalls);
    }
}

TEST_F(SoldierTest, AHuntersRayShotKillsABotAndCreditsTheShooter) {
    // The 40 points fall to 15 and then to 0 under two hits of 25. Bot and hunter share the height
    // 1.6, so a level shot along +z meets the box.
    SoldierHealth& bot = MakeBot("Bot", {0, 1.6f, 20}, 40);
    GameObject& hunter = device.world().Create("Hunter");
    const std::vector<WeaponDefinition> slots = {Unarmed(), Gun("Rifle", 7, true)};
    WeaponSet& set = BuildWeaponSet(hunter, slots);
    hunter.transform().setPosition({0, 1.6f, 0});
    set.shooterActor = 3;

    ASSERT_EQ(set.FireCurrent(), FireOutcome::Fired);
    EXPECT_FLOAT_EQ(bot.hitPoints, 15);
    // Longer than the rifle's 0.25 s fire rate; without the wait the second shot would come back
    // as TooSoon.
    device.Advance(0.3);
    ASSERT_EQ(set.FireCurrent(), FireOutcome::Fired);
    EXPECT_TRUE(bot.isDead());
    EXPECT_THAT(hooks.calls, ElementsAre("health 15", "credit 3", "health 0"));
}

TEST_F(SoldierTest, DeathIsPresentedOnceAsBodyOrRagdoll) {
    device->templates().Register("DeadSoldier",
                                 [](World& w) -> GameObject& { return w.Create("DeadSoldier"); });
    SoldierHealth& simple = MakeBot("Simple", {0, 0, 0});
    GameObject& model = device.world().Create("Model");
    model.transform().SetParent(&simple.transform());
    simple.modelObject = model;
    simple.deadBodyTemplate = "DeadSoldier";
    simple.deathSound = {"botDeath", 1};
    EXPECT_EQ(simple.PresentDeath(), SoldierDeath::Body);
    EXPECT_FALSE(model.activeSelf());
    EXPECT_NE(device.world().Find("DeadSoldier"), nullptr);
    // Either way of playing the sound will do, but the sum of both must be one.
    EXPECT_EQ(device->Service<AudioLog>().history.Count(AudioAction::PlayOneShot, "botDeath") +
                  device->Service<AudioLog>().history.Count(AudioAction::Play, "botDeath"),
              1);
    EXPECT_EQ(simple.PresentDeath(), SoldierDeath::None);

    SoldierHealth& jointed = MakeBot("Jointed", {5, 0, 0});
    jointed.bodyParts = 12;
    EXPECT_EQ(jointed.PresentDeath(), SoldierDeath::Ragdoll);
    EXPECT_TRUE(jointed.ragdollActive);
}

TEST_F(SoldierTest, BotShotHitsAHunterWithNoPlayerCredited) {
    GameObject& bot = device.world().Create("Bot");
    bot.AddComponent<CapsuleCollider>(0.4f, 2.0f);  // passed through by its own shot
    auto& gun = bot.AddComponent<SoldierWeaponFire>();
    gun.inaccuracy = 0;
    gun.damage = 12;
    GameObject& avatar = device.world().Create("Avatar");
    // The receiver sits on the parent of the object with the collider, so the shot has to look up
    // the hierarchy to find it.
    auto& log = avatar.AddComponent<ShotLog>();
    GameObject& body = TargetBox(device.world(), "Body", {0, 1, 15}, "Player", {1, 2, 1});
    body.transform().SetParent(&avatar.transform());

    const ShotResult result = gun.FireAt({0, 1.5f, 15});
    EXPECT_TRUE(result.hit && result.damagedTarget && result.player);
    ASSERT_EQ(log.shots.size(), 1u);
    EXPECT_FLOAT_EQ(log.shots[0].damage, 12);
    EXPECT_FALSE(log.shots[0].attacker);

    // The near face of the box is at z = 14.5, so a range of 10 falls short. The miss still counts
    // as a shot fired.
    gun.range = 10;
    EXPECT_FALSE(gun.FireAt({0, 1.5f, 15}).hit);
    EXPECT_EQ(gun.shotsFired(), 2);
}

// The spread comes from the device's generator: the same seed, the same shots.
std::vector<float> SpreadPattern(uint64_t seed) {
    DeviceConfig config;
    config.runSeed = seed;
    config.echoLevel = LogLevel::Off;
    Device device(config);
    DeviceScope scope(device);
    device.Service<PhysicsWorld>();
    GameObject& wall = device.world().Create("Wall");
    wall.transform().setPosition({0, 1.5f, 30});
    // The wall reaches 20 to each side of its centre, far more than the spread can stray, so the
    // shots land on it and give a point to record.
    wall.AddComponent<BoxCollider>(Vector3{40, 40, 1});
    GameObject& bot = device.world().Create("Bot");
    auto& gun = bot.AddComponent<SoldierWeaponFire>();
    gun.inaccuracy = 5;
    std::vector<float> out;
    for (int i = 0; i < 8; ++i) {
        const ShotResult r = gun.FireAt({0, 1.5f, 30});
        out.push_back(r.where.point.x);
        out.push_back(r.where.point.y);
    }
    return out;
}

TEST(SoldierSpreadTest, SpreadStaysInTheConeAndRepeatsBySeed) {
    const auto a = SpreadPattern(11);
    EXPECT_EQ(a, SpreadPattern(11));
    EXPECT_NE(a, SpreadPattern(12));
    // The radius of the cone at the wall's near face: 29.5 * tan(5 degrees) is about 2.58.
    const float maxOffset = 29.5f * std::tan(5 * Math::kDeg2Rad) + 1e-3f;
    // Guards against a gun that ignores its inaccuracy, which would pass the upper bound with
    // offsets of zero.
    bool anyOff = false;
    for (size_t i = 0; i < a.size(); i += 2) {
        const float dx = a[i];
        const float dy = a[i + 1] - 1.5f;
        EXPECT_LE(std::sqrt(dx * dx + dy * dy), maxOffset * 1.01f);
        anyOff = anyOff || std::abs(dx) > 1e-3f || std::abs(dy) > 1e-3f;
    }
    EXPECT_TRUE(anyOff);
}

TEST(NpcRegistryTest, BotsRegisterOnTheNpcManagerAndLeaveWhenDestroyed) {
    TestDevice device;
    World& world = device.world();
    EXPECT_EQ(NpcRegistry::Find(world), nullptr);
    auto& registry = world.Create(NpcRegistry::kObjectName).AddComponent<NpcRegistry>();
    ASSERT_EQ(NpcRegistry::Find(world), &registry);

    GameObject& a = world.Create("BotA");
    GameObject& b = world.Create("BotB");
    GameObject& c = world.Create("Raider");
    registry.Register(a);
    registry.Register(b);
    registry.Register(a);  // once only
    registry.Register(c, NpcFaction::Hostile);
    // Registration order is kept, and registering BotA again adds no second entry.
    EXPECT_THAT(registry.members(), ElementsAre(&a, &b, &c));
    EXPECT_THAT(registry.MembersOf(NpcFaction::Hostile), ElementsAre(&c));
    EXPECT_TRUE(NpcRegistry::AreHostile(NpcFaction::Hunters, NpcFaction::Hostile));
    EXPECT_FALSE(NpcRegistry::AreHostile(NpcFaction::Hunters, NpcFaction::Hunters));

    world.Destroy(b);
    EXPECT_FALSE(registry.Contains(b));  // leaving from the Destroy call on
    // The member list is compared after a frame has passed, while Contains has to answer correctly
    // right after the Destroy call.
    device.Frame();
    EXPECT_THAT(registry.members(), ElementsAre(&a, &c));
    registry.Unregister(a);
    EXPECT_THAT(registry.members(), ElementsAre(&c));
    registry.Unregister(c);
    EXPECT_THAT(registry.members(), IsEmpty());
}

}  // namespace
}  // namespace pinehunt::testing
