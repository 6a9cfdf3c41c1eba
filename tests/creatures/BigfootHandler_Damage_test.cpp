// A hunter's hits on creatures across two phones: the local damage record, the enemy-health
// panel and the region notice on the hunter's phone, the master applying the damage and the
// other phone mirroring the health.

#include <gtest/gtest.h>

#include "platform/engine/ui/Ui.h"
#include "support/CreatureWorld.h"

namespace pinehunt::testing {
namespace {

class CreatureDamage : public ::testing::Test {
  protected:
    void SetUp() override { world.StartMatch(); }

    // The Golem on the master, and its copy on the hunter's phone (device 1).
    CreatureAI& MasterGolem() {
        CreatureAI* golem = world.Creature(0, "Golem");
        EXPECT_NE(golem, nullptr);
        return *golem;
    }
    CreatureAI& HunterGolem() {
        CreatureAI* copy = world.CopyOf(1, MasterGolem());
        EXPECT_NE(copy, nullptr);
        return *copy;
    }
    std::string CenterNotice(size_t i) {
        GameManager* m = world.manager(i);
        return m != nullptr && m->CenterNoticification &&
                       m->CenterNoticification->gameObject().activeInHierarchy()
                   ? m->CenterNoticification->text
                   : "";
    }
    void SetInsideGolemRegion(size_t hunter, bool inside) {
        for (size_t i = 0; i < 2; ++i) {
            if (NetworkPlayer* avatar = world.Avatar(i, hunter))
                avatar->isInvisibleForGolem = !inside;
        }
    }

    CreatureWorld world{2};
};

TEST_F(CreatureDamage, TheMatchListsTheFourMonstersOnBothPhones) {
    for (size_t i = 0; i < 2; ++i) {
        AIManager* p = world.population(i);
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(p->AllBotsBigFoot.size(), 4u) << "device " << i;
        const char* names[] = {"BIG FOOT", "Golem", "Ware Wolf", "Demon Loard"};
        for (int slot = 0; slot < 4; ++slot) {
            EXPECT_EQ(p->CreatureInSlot(slot)->AIName, names[slot]);
            EXPECT_EQ(p->CreatureInSlot(slot)->myIndex, slot);
        }
    }
}

TEST_F(CreatureDamage, AHitFromInsideTheRegionCountsAndTheMasterAppliesAndMirrorsIt) {
    SetInsideGolemRegion(1, true);
    CreatureAI& master = MasterGolem();
    CreatureAI& copy = HunterGolem();
    const int32_t full = master.startingHealth;
    world.Hit(1, copy, 40);

    // On the hunter's phone at once: the record and the panel with health - 40.
    EXPECT_EQ(copy.playersGivingDamage.damage, 40);
    UIManager* hud = world.hud(1);
    ASSERT_TRUE(hud->EnemyHealthPanel()->activeSelf());
    EXPECT_EQ(hud->intractedEnemyName->text, "Golem");
    EXPECT_FLOAT_EQ(hud->intractedEnemyHealth->fillAmount(),
                    static_cast<float>(full - 40) / static_cast<float>(full));
    EXPECT_EQ(CenterNotice(1), "");

    // "SyncDamage" reaches the master, which applies it; "SyncHealth" comes back.
    world.Advance(0.3);
    EXPECT_EQ(master.currentHealth, full - 40);
    EXPECT_EQ(copy.currentHealth, full - 40);
    EXPECT_EQ(master.playersGivingDamage.damage, 0) << "the record is the hunter's phone's only";
}

TEST_F(CreatureDamage, AHitFromOutsideTheRegionShowsTheNoticeAtMostOnceASecondAndStillHurts) {
    SetInsideGolemRegion(1, false);
    CreatureAI& master = MasterGolem();
    CreatureAI& copy = HunterGolem();
    const int32_t full = master.startingHealth;
    GameManager* hunterManager = world.manager(1);

    world.Hit(1, copy, 40);
    EXPECT_EQ(CenterNotice(1), "Get Inside Golem Region To Inflict Damage");
    EXPECT_EQ(copy.playersGivingDamage.damage, 0);
    EXPECT_FALSE(world.hud(1)->EnemyHealthPanel()->activeSelf());

    // A second hit within the second shows no new notice; one after it does.
    hunterManager->CenterNoticification->text = "";
    world.Advance(0.5);
    world.Hit(1, copy, 40);
    EXPECT_EQ(hunterManager->CenterNoticification->text, "");
    world.Advance(0.6);
    world.Hit(1, copy, 40);
    EXPECT_EQ(hunterManager->CenterNoticification->text,
              "Get Inside Golem Region To Inflict Damage");

    world.Advance(0.3);
    EXPECT_EQ(master.currentHealth, full - 120);
    EXPECT_EQ(copy.currentHealth, full - 120);
    EXPECT_EQ(copy.playersGivingDamage.damage, 0);
}

TEST_F(CreatureDamage, TheMastersOwnHitIsAppliedAtOnce) {
    SetInsideGolemRegion(0, true);
    CreatureAI& master = MasterGolem();
    const int32_t full = master.startingHealth;
    world.Hit(0, master, 25);
    EXPECT_EQ(master.currentHealth, full - 25);
    EXPECT_EQ(master.playersGivingDamage.damage, 25);
    world.Advance(0.3);
    EXPECT_EQ(HunterGolem().currentHealth, full - 25);
}

TEST_F(CreatureDamage, AHitOnAnAnimalNeverTouchesTheRecordNorShowsTheNotice) {
    world.On(0, [] { return AIManager::Instance()->SpawnAnimal(AIManager::kBear); });
    world.Advance(0.3);
    CreatureAI* bear = world.Creature(0, "Bear");
    ASSERT_NE(bear, nullptr);
    CreatureAI* copy = world.CopyOf(1, *bear);
    ASSERT_NE(copy, nullptr);
    world.Hit(1, *copy, 30);
    EXPECT_EQ(copy->playersGivingDamage.damage, 0);
    EXPECT_EQ(CenterNotice(1), "");
    EXPECT_FALSE(world.hud(1)->EnemyHealthPanel()->activeSelf());
    world.Advance(0.3);
    EXPECT_EQ(bear->currentHealth, bear->startingHealth - 30);
    EXPECT_EQ(copy->currentHealth, bear->startingHealth - 30);
}

TEST_F(CreatureDamage, BigfootCountsFromAnywhere) {
    CreatureAI* bigfoot = world.Creature(0, "BIG FOOT");
    ASSERT_NE(bigfoot, nullptr);
    CreatureAI* copy = world.CopyOf(1, *bigfoot);
    world.Hit(1, *copy, 10);
    EXPECT_EQ(copy->playersGivingDamage.damage, 10);
    EXPECT_EQ(CenterNotice(1), "");
}

TEST_F(CreatureDamage, TheKillingHitIsAccountedOnceOnTheMasterAndMirroredDead) {
    SetInsideGolemRegion(1, true);
    CreatureAI& master = MasterGolem();
    CreatureAI& copy = HunterGolem();
    world.Hit(1, copy, master.startingHealth);
    world.Hit(1, copy, 50);  // a shot at the corpse changes nothing
    world.Advance(0.3);
    EXPECT_TRUE(master.isDead());
    EXPECT_TRUE(copy.isDead());
    EXPECT_TRUE(copy.bigfootDead);
    EXPECT_EQ(world.population(0)->AllBotsBigFoot.size(), 3u);
    EXPECT_EQ(world.population(1)->AllBotsBigFoot.size(), 3u);
    EXPECT_EQ(world.hud(0)->bigmonsterKillCount, 1);
    EXPECT_EQ(world.hud(1)->bigmonsterKillCount, 1);
    // The killer's "Kills" and "KillGolem" went up once.
    const NetPlayer* killer = world.net().client(0).room()->GetPlayer(world.actor(1));
    ASSERT_NE(killer, nullptr);
    const Value* kills = killer->customProperties.Find(Value("KillGolem"));
    ASSERT_NE(kills, nullptr);
    EXPECT_EQ(*kills, Value(1));
}

TEST_F(CreatureDamage, ANegativeForwardedHitIsRefused) {
    CreatureAI& master = MasterGolem();
    const int32_t before = master.currentHealth;
    world.On(1, [&] {
        HunterGolem().GetComponent<NetworkView>()->RPC("SyncDamage", RpcTarget::MasterClient,
                                                       int32_t{-500}, PlayerRef{world.actor(1)});
        return 0;
    });
    world.Advance(0.3);
    EXPECT_EQ(master.currentHealth, before);
}

}  // namespace
}  // namespace pinehunt::testing
