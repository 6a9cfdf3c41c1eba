// Monster regions and safe zones: who creatures may hunt, notices, region reset.

#include <gtest/gtest.h>

#include "creatures/SafeZone.h"
#include "creatures/TriggerMonstersZone.h"
#include "support/ZoneSupport.h"

namespace pinehunt::testing {
namespace {

// kInside lies 10 along x and 5 along z from this centre. kOutside lies 80 away along x, beyond
// the zone's size of 40 whether that counts as a full or a half extent.
constexpr Vector3 kGolemRegion{-80, 0, 0};
constexpr Vector3 kInside{-70, 0, 5};
constexpr Vector3 kOutside{0, 0, 0};

// Fixture of two phones. The index i selects the phone, and each phone has its own zone and its
// own copy of the Golem, so a test can see which changes stay on one phone and which cross over.
class GolemRegion : public ::testing::Test {
  protected:
    void SetUp() override {
        world.StartMatch();
        for (size_t i = 0; i < 2; ++i) {
            zone[i] = &AddZone<TriggerMonstersZone>(world, i, kGolemRegion, {40, 20, 40});
            // Must be set before the Advance below, because the zone finds its creature by this
            // name during those seconds.
            zone[i]->MonsterName = "Golem";
            zone[i]->effect =
                world.On(i, [&] { return &world.device(i).world().Create("RegionEffect"); });
            // Starts switched off, so finding it active after the exit proves that leaving the
            // region turned it on.
            zone[i]->effect->SetActive(false);
        }
        world.Advance(5.5);  // the regions look their monster up
    }
    CreatureAI& Golem(size_t i) {
        CreatureAI* g = world.Creature(i, "Golem");
        EXPECT_NE(g, nullptr);
        return *g;
    }
    std::string CenterNotice(size_t i) {
        GameManager* m = world.manager(i);
        // A missing manager or notice gives a fallback text, so a test fails on the comparison
        // instead of reading through a null pointer.
        return m != nullptr && m->CenterNoticification ? m->CenterNoticification->text : "";
    }

    CreatureWorld world{2};
    TriggerMonstersZone* zone[2] = {};
};

TEST_F(GolemRegion, EntryListsTheHunterExitDropsTargetsAndFiveSecondsLaterTheGolemResets) {
    ASSERT_EQ(zone[0]->corvelComponent.get(), &Golem(0));
    NetworkPlayer& hunter = *world.Avatar(0, 0);
    // The flag is already true before the first entry. Entering clears it and leaving sets it
    // again.
    EXPECT_TRUE(hunter.isInvisibleForGolem);
    WalkHunter(world, 0, kInside);
    world.Advance(0.1);
    EXPECT_FALSE(hunter.isInvisibleForGolem);
    EXPECT_EQ(CenterNotice(0), "Entered in Golem region");
    EXPECT_TRUE(Golem(0).HasPotentialTarget(hunter.gameObject()));
    EXPECT_FALSE(zone[0]->effect->activeSelf());

    // Damage dealt from inside, on both phones' records.
    world.On(0, [&] {
        Golem(0).currentHealth -= 40;
        Golem(0).playersGivingDamage.damage = 40;
        return 0;
    });
    // Differs from the 40 on phone 0, so the two records can be told apart until the reset sets
    // both to 0.
    Golem(1).playersGivingDamage.damage = 25;

    WalkHunter(world, 0, kOutside);
    world.Advance(0.1);
    EXPECT_TRUE(hunter.isInvisibleForGolem);
    EXPECT_EQ(CenterNotice(0), "Get Inside Golem region to continue hunting");
    EXPECT_TRUE(zone[0]->effect->activeSelf());
    // The exit empties the target list at once, while health and damage record wait for the
    // delayed reset.
    EXPECT_EQ(Golem(0).potentialTargetCount(), 0u);
    EXPECT_EQ(Golem(0).combatTarget(), nullptr);
    // The reset is due five seconds after the exit. Here 0.1 + 4.7 = 4.8 seconds have passed, so
    // the record still stands; the next 0.5 makes 5.3 and the reset has run.
    world.Advance(4.7);
    EXPECT_EQ(Golem(0).playersGivingDamage.damage, 40) << "not yet";
    world.Advance(0.5);
    EXPECT_EQ(Golem(0).currentHealth, Golem(0).startingHealth);
    EXPECT_EQ(Golem(0).playersGivingDamage.damage, 0);
    // The effect marks the waiting time: on from the exit until the reset, then off.
    EXPECT_FALSE(zone[0]->effect->activeSelf());
    // Gives the master's reset time to travel; phone 1 is checked only after this.
    world.Advance(0.3);
    EXPECT_EQ(Golem(1).playersGivingDamage.damage, 0) << "the master's reset reached phone 1";
    EXPECT_EQ(Golem(1).currentHealth, Golem(1).startingHealth);
}

TEST_F(GolemRegion, ANonMasterPhoneKeepsItsRecordUntilTheMasterResets) {
    WalkHunter(world, 1, kInside);
    world.Advance(0.1);
    EXPECT_EQ(CenterNotice(1), "Entered in Golem region");
    Golem(1).playersGivingDamage.damage = 30;
    WalkHunter(world, 1, kOutside);
    // Longer than the five-second delay, so a reset made by phone 1 on its own would already have
    // cleared the 30.
    world.Advance(6);
    EXPECT_EQ(Golem(1).playersGivingDamage.damage, 30)
        << "phone 1 saw its hunter leave, but the master did not reset the Golem";
}

TEST_F(GolemRegion, AHunterWhoDiesInsideIsDroppedAtTheReset) {
    WalkHunter(world, 0, kInside);
    world.Advance(0.1);
    NetworkPlayer& hunter = *world.Avatar(0, 0);
    ASSERT_TRUE(Golem(0).HasPotentialTarget(hunter.gameObject()));
    // Set directly while the hunter still stands in the region. No exit takes place, so CheckAi
    // has to notice the death itself and drop the target.
    hunter.isDead = 1;
    world.On(0, [&] {
        zone[0]->CheckAi();
        return 0;
    });
    EXPECT_FALSE(Golem(0).HasPotentialTarget(hunter.gameObject()));
}

TEST(SafeZoneTest, AHunterInsideIsTargetedByNoCreatureAndLeavingListsItAgain) {
    CreatureWorld world(1);
    world.StartMatch();
    AddZone<SafeZone>(world, 0, {0, 0, 0}, {20, 20, 20});
    world.Advance(0.5);
    NetworkPlayer& hunter = *world.Avatar(0, 0);
    std::vector<Ref<CreatureAI>> creatures = world.population(0)->AllBotsBigFoot;
    // Without this check an empty population would let the loops below pass without testing
    // anything.
    ASSERT_FALSE(creatures.empty());
    for (auto& c : creatures) {
        world.On(0, [&] {
            // The hunter becomes both a listed and a current target, so entering the zone has two
            // things to undo on each creature.
            c->AddPotentialTarget(hunter.gameObject());
            c->SetCombatTarget(hunter.gameObject());
            return 0;
        });
    }
    WalkHunter(world, 0, {2, 0, 2});
    world.Advance(0.1);
    EXPECT_TRUE(hunter.body()->hiddenBy.Holds(SafeZone::kReason));
    for (auto& c : creatures) {
        EXPECT_EQ(c->combatTarget(), nullptr) << c->AIName;
        EXPECT_FALSE(c->HasPotentialTarget(hunter.gameObject())) << c->AIName;
    }
    world.On(0, [&] {
        // A second reason for being hidden. IsHidden stays true while one reason remains, so the
        // zone may take back only its own.
        hunter.body()->isInvisible = true;  // spawn protection, held apart from the zone
        return 0;
    });
    WalkHunter(world, 0, {40, 0, 40});
    world.Advance(0.1);
    EXPECT_FALSE(hunter.body()->hiddenBy.Holds(SafeZone::kReason));
    EXPECT_TRUE(hunter.body()->IsHidden()) << "leaving the zone keeps the other reason";
    // Listing again follows from leaving the zone and does not wait for the other reason to end:
    // the hunter is still hidden here.
    for (auto& c : creatures)
        EXPECT_TRUE(c->HasPotentialTarget(hunter.gameObject())) << c->AIName;
}

}  // namespace
}  // namespace pinehunt::testing
