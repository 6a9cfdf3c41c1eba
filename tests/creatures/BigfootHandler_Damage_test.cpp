// A hunter's hits on creatures across two phones: the local damage record, the enemy-health
// panel and the region notice on the hunter's phone, the master applying the damage and the
// other phone mirroring the health.

#include <gtest/gtest.h>

#include "platform/engine/ui/Ui.h"
#include "support/CreatureWorld.h"
#include "support/TestNames.h"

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

// One hit that needs no region notice: whose hit it is and on what, what the hitting phone
// records and shows, and the health both phones end with.
struct PlainHitCase {
    std::string what;
    const char* creature;
    bool spawnBear;          // the bear is not in the match until it is spawned
    bool insideGolemRegion;  // of the hitting phone's hunter
    size_t hittingPhone;     // 0 is the master, which hits its own creature
    int32_t damage;
    int32_t recorded;    // the hitting phone's damage record afterwards
    bool panelShown;     // the enemy-health panel on the hitting phone
    bool appliedAtOnce;  // on the master before any message travels
};

class CreaturePlainHits : public CreatureDamage,
                          public ::testing::WithParamInterface<PlainHitCase> {};

TEST_P(CreaturePlainHits, TheHitIsRecordedAsItsCreatureAndPhoneSayAndAppliedEverywhere) {
    const PlainHitCase& c = GetParam();
    if (c.spawnBear) {
        world.On(0, [] { return AIManager::Instance()->SpawnAnimal(AIManager::kBear); });
        world.Advance(0.3);
    }
    if (c.insideGolemRegion) SetInsideGolemRegion(c.hittingPhone, true);
    CreatureAI* master = world.Creature(0, c.creature);
    ASSERT_NE(master, nullptr);
    CreatureAI* other = world.CopyOf(1, *master);
    ASSERT_NE(other, nullptr);
    CreatureAI& hit = c.hittingPhone == 0 ? *master : *other;
    const int32_t full = master->startingHealth;

    world.Hit(c.hittingPhone, hit, c.damage);
    EXPECT_EQ(hit.playersGivingDamage.damage, c.recorded);
    EXPECT_EQ(CenterNotice(c.hittingPhone), "");
    EXPECT_EQ(world.hud(c.hittingPhone)->EnemyHealthPanel()->activeSelf(), c.panelShown);
    if (c.appliedAtOnce) {
        EXPECT_EQ(master->currentHealth, full - c.damage);
    }

    world.Advance(0.3);
    EXPECT_EQ(master->currentHealth, full - c.damage);
    EXPECT_EQ(other->currentHealth, full - c.damage);
}

INSTANTIATE_TEST_SUITE_P(
    Hits, CreaturePlainHits,
    ::testing::Values(PlainHitCase{"the masters own hit is applied at once", "Golem", false, true,
                                   0, 25, 25, true, true},
                      PlainHitCase{"a hit on an animal never touches the record nor the panel",
                                   "Bear", true, false, 1, 30, 0, false, false},
                      PlainHitCase{"bigfoot counts from anywhere", "BIG FOOT", false, false, 1, 10,
                                   10, true, false}),
    NameBy(&PlainHitCase::what));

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

TEST_F(CreatureDamage, AForwardedHitIsTakenOnlyAsTheSendersOwn) {
    CreatureAI& master = MasterGolem();
    const int32_t before = master.currentHealth;
    auto forward = [&](int actor) {
        world.On(1, [&] {
            HunterGolem().GetComponent<NetworkView>()->RPC("SyncDamage", RpcTarget::MasterClient,
                                                           int32_t{25}, PlayerRef{actor});
            return 0;
        });
        world.Advance(0.3);
    };
    forward(world.actor(0));  // credited to the master's hunter
    EXPECT_EQ(master.currentHealth, before) << "a hit credited to another phone is refused";
    forward(0);
    EXPECT_EQ(master.currentHealth, before) << "and one credited to nobody";
    forward(world.actor(1));
    EXPECT_EQ(master.currentHealth, before - 25) << "the sender's own hit lands";
}

}  // namespace
}  // namespace pinehunt::testing
