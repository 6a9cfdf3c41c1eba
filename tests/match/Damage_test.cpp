// Damage from creatures, bots and hunters; the heal offer; death, its drops and credit.

#include <gtest/gtest.h>

#include "combat/HealthPickup.h"
#include "combat/WeaponPickup.h"
#include "content/PickupContent.h"
#include "support/MatchWorld.h"

namespace pinehunt::testing {
namespace {

// Two hunters in one room; device 0 is master. Spawn protection is lifted at once.
class MatchDamage : public ::testing::Test {
  protected:
    // Each device lifts the protection of its own avatar, because the owner decides about it.
    // Without this, the hits below would leave health unchanged.
    void SetUp() override {
        world.StartMatch();
        world.Advance(1.1);  // weapons equipped
        for (size_t i = 0; i < world.size(); ++i) {
            world.On(i, [&](NetworkClient&) { world.local(i)->resetfpsPlayer(); });
        }
    }
    // Device `from` deals damage to device `to`'s avatar, as the damage sources do.
    void Hit(size_t from, size_t to, float amount, std::optional<PlayerRef> credited, int slot) {
        world.On(from, [&](NetworkClient&) {
            // The sender acts on the object it holds for the target, as a real attack would. from
            // and to may be equal, which the forged hits use. A failed ASSERT here ends the lambda
            // only, not the calling test.
            NetworkPlayer* target = world.avatarOf(from, to);
            ASSERT_NE(target, nullptr);
            target->GetDamage(amount, credited, slot);
        });
        // Enough time for the damage to reach the owner and for its new health to return to the
        // others. Tests that measure time after a hit must count this 0.3 s.
        world.Advance(0.3);
    }
    // A reference that is null counts as not visible, so EXPECT_FALSE on it also passes when the
    // object does not exist.
    bool Visible(const Ref<GameObject>& o) { return o.get() != nullptr && o->activeSelf(); }

    MatchWorld world{MatchWorldOptions::With(2, true)};
};

// The creature is created on both devices because each side uses its own: the victim's phone fills
// the panel from it, and the master makes it run.
TEST_F(MatchDamage, ACreatureHitLowersHealthShowsItsPanelAndSlotZeroRunsAway) {
    CreatureAI& golem = world.MakeCreature(1, "Golem", bigFootType::Monster, 0, 800);
    // Only the victim's Golem is wounded, so a fill of 600 / 800 = 0.75 shows that the panel reads
    // that phone's creature and not the master's.
    golem.currentHealth = 600;
    world.MakeCreature(0, "Golem", bigFootType::Monster, 0, 800);
    const float full = world.body(1)->hitPoints;
    Hit(0, 1, 30, std::nullopt, 0);
    EXPECT_EQ(world.body(1)->hitPoints, full - 30);
    UIManager& hud = *world.hud(1);
    ASSERT_NE(hud.EnemyHealthPanel(), nullptr);
    EXPECT_TRUE(hud.EnemyHealthPanel()->activeSelf());
    EXPECT_EQ(hud.intractedEnemyName->text, "Golem");
    EXPECT_FLOAT_EQ(hud.intractedEnemyHealth->fillAmount(), 600.0f / 800.0f);
    EXPECT_EQ(world.providers(0).ranAway, std::vector<int>{0}) << "the master makes slot 0 run";
    EXPECT_TRUE(world.providers(1).ranAway.empty());
    // ranAway keeps its history, so a list that still holds one 0 means the second hit added
    // nothing.
    Hit(0, 1, 30, std::nullopt, 1);
    EXPECT_EQ(world.providers(0).ranAway, std::vector<int>{0}) << "other slots do not run";
}

// A creature's hit that the master cannot vouch for still hurts, but no creature reacts to
// it, and the master's log says why.
struct ForgedHitCase {
    const char* name;
    size_t sender;   // the device that sends the hit
    int slot;        // the creature slot it names
    bool deadSlot0;  // the master's creature in slot 0 is dead
    // A piece of the warning expected in the master's log, so that each case is refused for its
    // own reason and not for another.
    const char* why;
};

class ForgedCreatureHits : public MatchDamage,
                           public ::testing::WithParamInterface<ForgedHitCase> {};

// Damage and reaction are judged separately: the victim loses 30 in each case, while the master
// checks the claimed creature before making anything run.
TEST_P(ForgedCreatureHits, AreRefusedByTheMasterAndLogged) {
    const ForgedHitCase& c = GetParam();
    CreatureAI& golem = world.MakeCreature(0, "Golem", bigFootType::Monster, 0, 800);
    world.MakeCreature(1, "Golem", bigFootType::Monster, 0, 800);
    // Only the master's Golem dies; the one on device 1 stays alive, so the refusal must rest on
    // the master's own state.
    if (c.deadSlot0) world.On(0, [&](NetworkClient&) { golem.EnterDeadState(); });
    const float full = world.body(1)->hitPoints;
    Hit(c.sender, 1, 30, std::nullopt, c.slot);
    EXPECT_EQ(world.body(1)->hitPoints, full - 30) << "the hit itself lands";
    EXPECT_TRUE(world.providers(0).ranAway.empty()) << "no creature reacts to a forged hit";
    // Exactly one warning, so a single refused hit may not be logged twice.
    EXPECT_EQ(world.LogCount(0, "refused", LogLevel::Warning), 1);
    EXPECT_TRUE(world.LogHas(0, c.why, LogLevel::Warning));
    // The master's own genuine hit still makes slot 0 run.
    if (!c.deadSlot0) {
        // An earlier refusal must not block later genuine hits. The dead case is left out, since
        // its creature could not run anyway.
        Hit(0, 1, 1, std::nullopt, 0);
        EXPECT_EQ(world.providers(0).ranAway, std::vector<int>{0});
    }
}

// The first case names a living creature in slot 0 but comes from device 1; the others come from
// the master and fail on the slot. Each one breaks a single condition.
INSTANTIATE_TEST_SUITE_P(
    Claims, ForgedCreatureHits,
    ::testing::Values(ForgedHitCase{"FromAnotherPhone", 1, 0, false, "only the master's"},
                      ForgedHitCase{"NamingAnEmptySlot", 0, 7, false, "no creature there"},
                      ForgedHitCase{"NamingANegativeSlot", 0, -5, false, "no creature there"},
                      ForgedHitCase{"NamingADeadCreature", 0, 0, true, "the creature is dead"}),
    [](const auto& info) { return std::string(info.param.name); });

// The hit names slot 0, where the Bear stands, yet the panel must show the Golem of slot 2. The
// shared fixture cannot be used because its world is created with other options, so protection is
// lifted here by hand.
TEST(MatchDamageTutorial, BeforeTheTutorialTheHealthPanelShowsSlotTwo) {
    MatchWorld world(MatchWorldOptions::With(1, false));
    world.StartMatch();
    world.MakeCreature(0, "Bear", bigFootType::Animal, 0);
    world.MakeCreature(0, "Golem", bigFootType::Monster, 2);
    world.On(0, [&](NetworkClient&) {
        world.local(0)->resetfpsPlayer();
        world.local(0)->GetDamage(3, std::nullopt, 0);
    });
    world.Advance(0.2);
    EXPECT_EQ(world.hud(0)->intractedEnemyName->text, "Golem");
}

// creature picks slot 1 or -1, and credited picks device 0's player or nobody. With both false,
// the hit comes from a bot.
struct SourceCase {
    const char* name;
    bool creature;  // a creature's attack (slot 1)
    bool credited;  // the shot of the other hunter (device 0's player)
    // The expected result: whether the deadly hit raises the shooter's KillPlayer to 1.
    bool killPlayerCredited;
};

class DamageSources : public MatchDamage, public ::testing::WithParamInterface<SourceCase> {};

// The first hit takes 25 and the second takes the full health, more than the remaining full - 25,
// so the kill is certain. The count must stay 0 after the first and change only with the second.
TEST_P(DamageSources, EveryKindHurtsButOnlyAHuntersDeadlyShotCountsKillPlayer) {
    const SourceCase& c = GetParam();
    world.MakeCreature(1, "Wolf", bigFootType::Animal, 1);
    const float full = world.body(1)->hitPoints;
    const std::optional<PlayerRef> shooter =
        c.credited ? std::optional<PlayerRef>(PlayerRef{world.actor(0)}) : std::nullopt;
    const int slot = c.creature ? 1 : -1;
    Hit(0, 1, 25, shooter, slot);
    EXPECT_EQ(world.body(1)->hitPoints, full - 25);
    EXPECT_EQ(world.Property(1, 0, "KillPlayer"), 0) << "not deadly yet";
    Hit(0, 1, full, shooter, slot);
    EXPECT_TRUE(world.body(1)->isDead());
    // Both devices must agree on the count, and the victim's own must stay 0.
    for (size_t viewer = 0; viewer < 2; ++viewer) {
        EXPECT_EQ(world.Property(viewer, 0, "KillPlayer"), c.killPlayerCredited ? 1 : 0);
        EXPECT_EQ(world.Property(viewer, 1, "KillPlayer"), 0);
    }
    // The master's copy learns the dead health from the owner's SyncDamage; from the next
    // hit on, creatures pass the dead player over.
    EXPECT_FALSE(world.avatarOf(0, 1)->isInvisible);
    // One more hit on the dead player makes the master notice the death and hide its copy from
    // creatures; the deadly hit alone did not do so.
    Hit(0, 1, 1, shooter, slot);
    EXPECT_TRUE(world.avatarOf(0, 1)->isInvisible);
    EXPECT_FALSE(world.local(1)->isInvisible) << "only the master's copy";
}

INSTANTIATE_TEST_SUITE_P(Sources, DamageSources,
                         ::testing::Values(SourceCase{"Creature", true, false, false},
                                           SourceCase{"Bot", false, false, false},
                                           SourceCase{"Hunter", false, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The limit is strict: 149 shows the offer, 150 hides it. Health goes from 149 to 150 by a heal of
// 1 and back to 149 by a hit of 1, so the offer must also return after it was hidden.
TEST_F(MatchDamage, TheHealOfferShowsOneButtonBelow150AndHidesBothFrom150) {
    FirstPersonBody& body = *world.body(1);
    UIManager& hud = *world.hud(1);
    const float full = body.hitPoints;
    Hit(0, 1, full - 149, std::nullopt, -1);
    ASSERT_EQ(body.hitPoints, 149);
    EXPECT_TRUE(Visible(hud.coinButtonHeal)) << "online: the coin offer";
    EXPECT_FALSE(Visible(hud.rewardedButtonHeal));
    world.On(1, [&](NetworkClient&) { world.local(1)->HealPlayer(1); });
    EXPECT_EQ(body.hitPoints, 150);
    EXPECT_FALSE(Visible(hud.coinButtonHeal));
    EXPECT_FALSE(Visible(hud.rewardedButtonHeal));
    Hit(0, 1, 1, std::nullopt, -1);
    EXPECT_TRUE(Visible(hud.coinButtonHeal));
}

// Controls and revive buttons change at once, but the panel waits 2 s. Hit has already used 0.3 s,
// so 1.5 s more makes 1.8 s, still hidden, and another 0.3 s makes 2.1 s.
TEST_F(MatchDamage, DeathShowsTheGameOverPanelTwoSecondsLaterWithTheCoinRevive) {
    UIManager& hud = *world.hud(1);
    Hit(0, 1, 100000, std::nullopt, -1);
    EXPECT_FALSE(Visible(hud.controlsObj));
    EXPECT_TRUE(Visible(hud.btnReviveCash));
    EXPECT_FALSE(Visible(hud.btnRevive));
    EXPECT_EQ(world.local(1)->isDead, 1);
    EXPECT_EQ(world.avatarOf(0, 1)->isDead, 1);
    EXPECT_FALSE(Visible(hud.gameOverPanel));
    world.Advance(1.5);
    EXPECT_FALSE(Visible(hud.gameOverPanel)) << "1.8 s after the death";
    world.Advance(0.3);
    EXPECT_TRUE(Visible(hud.gameOverPanel));
    EXPECT_EQ(world.providers(1).analytics, std::vector<std::string>{"COOP_playerdead_gameover"});
}

TEST_F(MatchDamage, ReviveForCoinsBringsThePlayerBackAndClearsItsDeath) {
    Hit(0, 1, 100000, std::nullopt, -1);
    // Waits until the game-over panel is up, so that the revive also has to close it.
    world.Advance(2.1);
    const PlayerRef dead{world.actor(1)};
    // Each device keeps its own list of the dead, and the death must be on both before the revive
    // can be seen to clear it.
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(world.manager(i)->nameOfKilledPlayers, std::vector<PlayerRef>{dead});
    }
    world.On(1, [&](NetworkClient&) { world.manager(1)->coinPurchase("Revive"); });
    world.Advance(0.3);
    EXPECT_EQ(world.Coins(1), Constants::defaultCoins - 2000);
    // The body and copies are looked up again here, because a paid revive creates a new avatar and
    // earlier references would point to the old one.
    EXPECT_FALSE(world.body(1)->isDead());
    EXPECT_FALSE(Visible(world.hud(1)->gameOverPanel));
    EXPECT_TRUE(Visible(world.hud(1)->controlsObj));
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(world.manager(i)->nameOfKilledPlayers.empty()) << "device " << i;
        EXPECT_EQ(world.avatarOf(i, 1)->isDead, 0);
    }
}

// --- Drops --------------------------------------------------------------------------------

struct DropCase {
    const char* name;
    std::vector<int> owned;    // slots owned at death (slot 1 released first)
    std::vector<int> dropped;  // the slots that come down as weapon drops
    // The counts the dead player carries, expected again as itemCount on the trap and grenade
    // drops.
    int traps;
    int grenades;
};

class Drops : public MatchDamage, public ::testing::WithParamInterface<DropCase> {};

// The dying player's phone knows the weapons, ammunition and camo, while the drops are searched
// for on the master. The test therefore sets values on device 1 and compares them with objects on
// device 0.
TEST_P(Drops, TheMasterDropsTheWeaponsWithTheirAmmunitionAndTheItemsWithTheirCounts) {
    const DropCase& c = GetParam();
    ProviderRecorder& seams = world.providers(1);
    std::map<int, std::pair<int, int>> ammoOf;  // slot: reserve, loaded
    std::map<int, int> camoOf;
    world.On(1, [&](NetworkClient&) {
        WeaponSet& weapons = *world.weapons(1);
        // Takes away the starting weapon, so that the slots of the case are the only candidates
        // for dropping.
        weapons.ReleaseWeapon(1);
        // Camo numbers count up from 3, so slots 2, 4 and 7 get 3, 4 and 5, and values swapped
        // between two weapons are noticed.
        int camo = 3;
        for (int slot : c.owned) {
            weapons.SetOwned(slot, true);
            Weapon& w = *weapons.weapon(slot);
            // Reserve and loaded rounds differ within a slot and between slots: slot 3 gets 13 and
            // 5.
            w.SetAmmunition(10 + slot, 2 + slot);
            ammoOf[slot] = {10 + slot, 2 + slot};
            camoOf[slot] = camo;
            seams.camo[&w] = camo++;
        }
        // The reserve of slot 10 is the number of grenades carried; it becomes the count on the
        // grenade drop.
        weapons.weapon(10)->SetAmmunition(c.grenades, 0);
        world.manager(1)->trapInHand = c.traps;
    });
    Hit(0, 1, 100000, std::nullopt, -1);
    world.Advance(0.3);

    const Vector3 around = world.avatarOf(0, 1)->SelectedModelPosition();
    // Accepts a drop within about 3 units of the body on x and z and at a height of 3 above it,
    // measured from the position on the master.
    auto nearTheBody = [&](const GameObject& o) {
        const Vector3 p = o.transform().position() - around;
        return p.x >= -3.0f && p.x <= 3.1f && p.z >= -3.0f && p.z <= 3.1f &&
               std::abs(p.y - 3.0f) < 1e-3f;
    };
    // The map's own weapons lie elsewhere in the forest.
    std::vector<WeaponPickup*> weaponsDropped;
    for (WeaponPickup* p : world.device(0).world().FindObjectsOfType<WeaponPickup>(true)) {
        if (nearTheBody(p->gameObject())) weaponsDropped.push_back(p);
    }
    // Must be an ASSERT, since the loop below indexes weaponsDropped by the expected size.
    ASSERT_EQ(weaponsDropped.size(), c.dropped.size());
    const WeaponSet& masterWeapons = *world.weapons(0);
    for (size_t k = 0; k < c.dropped.size(); ++k) {
        // Drops are paired with slots by position, so they must also be found in the order of the
        // expected list.
        const int slot = c.dropped[k];
        const WeaponPickup& drop = *weaponsDropped[k];
        const NetworkView& view = *drop.GetComponent<NetworkView>();
        EXPECT_EQ(view.templateName(), masterWeapons.weapon(slot)->weaponDropObj());
        // The name is the template followed by the view id, which tells apart two drops of the
        // same weapon.
        EXPECT_EQ(drop.gameObject().name(),
                  masterWeapons.weapon(slot)->weaponDropObj() + std::to_string(view.viewId()));
        EXPECT_EQ(drop.weaponNumber, masterWeapons.weapon(slot)->weaponNumber());
        EXPECT_EQ(drop.myCamoIndex, camoOf[slot]);
        EXPECT_EQ(drop.ammo, ammoOf[slot].first);
        EXPECT_EQ(drop.bulletLeft, ammoOf[slot].second);
        EXPECT_TRUE(view.isRoomObject());
    }
    // Keyed by template name, so two items of one kind would merge into one entry; the count of 3
    // on the other device covers that.
    std::map<std::string, int> items;
    for (HealthPickup* item : world.device(0).world().FindObjectsOfType<HealthPickup>(true)) {
        EXPECT_FALSE(item->doRandom);
        EXPECT_TRUE(nearTheBody(item->gameObject()));
        items[item->GetComponent<NetworkView>()->templateName()] = item->itemCount;
    }
    // All three items appear even with a count of 0, as the cases without traps or without
    // grenades show.
    EXPECT_EQ(items, (std::map<std::string, int>{
                         {"TrapDrop", c.traps}, {"GrenadeDrop", c.grenades}, {"HealthDrop", 0}}));
    // The room objects reach the other client too; it made none itself.
    EXPECT_EQ(world.device(1).world().FindObjectsOfType<HealthPickup>(true).size(), 3u);
    // The dead player's manager remembers the dropped slots, with -1 in weapon1 when there was
    // only one.
    EXPECT_EQ(world.manager(1)->weapon0, c.dropped[0]);
    EXPECT_EQ(world.manager(1)->weapon1, c.dropped.size() > 1 ? c.dropped[1] : -1);
}

// Slots 11 and 12 are passed over without using up a place, so 5, 11, 12, 13 yields 5 and 13. From
// 2, 4, 7 the third weapon is lost.
INSTANTIATE_TEST_SUITE_P(
    DeadHunters, Drops,
    ::testing::Values(DropCase{"OneWeaponThreeTraps", {2}, {2}, 3, 4},
                      DropCase{"TwoWeapons", {3, 6}, {3, 6}, 0, 1},
                      DropCase{"KnifeAndFlareSlotsAreSkipped", {5, 11, 12, 13}, {5, 13}, 1, 0},
                      DropCase{"OnlyTheFirstTwoAreKept", {2, 4, 7}, {2, 4}, 2, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a weapon the trap, grenade and health items are not created either, but the master must
// still list the player as killed.
TEST_F(MatchDamage, ADeathWithoutAWeaponDropsNothing) {
    world.On(1, [&](NetworkClient&) { world.weapons(1)->ReleaseWeapon(1); });
    Hit(0, 1, 100000, std::nullopt, -1);
    world.Advance(0.3);
    EXPECT_TRUE(world.device(0).world().FindObjectsOfType<HealthPickup>(true).empty());
    // The map places weapons of its own, so the expected number of pickups is that count and not
    // zero.
    const size_t mapWeapons = SharedPickupContent().mapWeapons.size();
    EXPECT_EQ(world.device(0).world().FindObjectsOfType<WeaponPickup>(true).size(), mapWeapons)
        << "only the map's weapons";
    EXPECT_EQ(world.manager(0)->nameOfKilledPlayers.size(), 1u) << "the death is still recorded";
}

}  // namespace
}  // namespace pinehunt::testing
