// Weapon pickups: the swap of a full weapon set, the drop made with room left, the drop's
// camouflage and ammunition on every phone and for a late joiner, the lifetime, the empty
// hands, the tutorial step, and what the master refuses of a swap request.

#include <gtest/gtest.h>

#include "PickupMatch.h"
#include "menu/WeaponCamoApplyInfo.h"

namespace pinehunt::testing {
namespace {

constexpr int kRifle = 1;    // HunterRifle, drop "HunterRifleDrop"
constexpr int kScout = 2;    // ScoutRifle
constexpr int kShotgun = 6;  // DoubleBarrel, clip 2, reserve up to 24

// Each test gets a new match of two phones. Phone 0 is the master and phone 1 usually takes the
// pickup, so a passing test shows the request reaching the master and its result coming back.
class WeaponPickups : public ::testing::Test {
  protected:
    PickupMatch world;

    // Phone 1 holds the rifle with camouflage 3, 60 in reserve and 20 loaded.
    void HoldDressedRifle(std::vector<int> carried) {
        // Carry sets what is owned and what is in hand, not ammunition or camouflage, so those are
        // set after it. The 20 loaded differ from the rifle's starting 30, which tells a
        // carried-over value from a default.
        world.Carry(1, carried, kRifle);
        world.On(1, [&](NetworkClient&) {
            Weapon& rifle = *world.weapons(1)->weapon(kRifle);
            rifle.SetAmmunition(60, 20);
            // The camouflage is kept per weapon object, so the key is the address of this hunter's
            // own rifle.
            world.providers(1).camo[&rifle] = 3;
        });
    }
};

TEST_F(WeaponPickups, AFullSetSwapsTheRifleForTheShotgunAndTheRifleLiesWhereTheShotgunLay) {
    // Two weapons fill the set, which is why the rifle in hand has to leave it.
    HoldDressedRifle({kRifle, kScout});
    const Vector3 at = world.Spot();
    // Camouflage 1 with 14 and 2 rounds, against the rifle's 3 with 60 and 20. No value is shared,
    // so a mix-up between the two weapons would show.
    const std::string shotgun = world.DropWeapon(kShotgun, at, 1, 14, 2);
    world.TakeWeapon(1, shotgun);

    // Checked with no time advanced since the take: the hunter's own set changes at once and does
    // not wait for the master.
    world.On(1, [&](NetworkClient&) {
        WeaponSet& set = *world.weapons(1);
        EXPECT_FALSE(set.weapon(kRifle)->haveWeapon) << "the rifle left the set";
        EXPECT_TRUE(set.weapon(kScout)->haveWeapon);
        const Weapon& taken = *set.weapon(kShotgun);
        EXPECT_TRUE(taken.haveWeapon);
        EXPECT_EQ(set.currentWeapon, kShotgun);
        EXPECT_EQ(taken.ammo, 14);
        EXPECT_EQ(taken.bulletsLeft, 2);
        // One weapon out and one in: the count stays at 2.
        EXPECT_EQ(set.totalWeapons, 2);
        EXPECT_EQ(world.providers(1).camo[&taken], 1) << "the pickup's camouflage";
    });
    ASSERT_TRUE(world.AdvanceUntil([&] { return world.Everywhere(shotgun, false); }));
    world.Advance(1.0);  // the rifle's camouflage call follows 0.5 s after it was made
    for (size_t i = 0; i < world.size(); ++i) {
        // Dropped leaves out the weapons the map laid out and those already marked for removal, so
        // exactly one rifle means exactly one drop.
        std::vector<WeaponPickup*> rifles = world.Dropped(i, "HunterRifleDrop");
        ASSERT_EQ(rifles.size(), 1u) << "phone " << i;
        const WeaponPickup& rifle = *rifles[0];
        EXPECT_EQ(rifle.weaponNumber, kRifle);
        EXPECT_EQ(rifle.myCamoIndex, 3) << "phone " << i;
        EXPECT_EQ(rifle.ammo, 60) << "phone " << i;
        EXPECT_EQ(rifle.bulletLeft, 20) << "phone " << i;
        // The drop takes the place of the shotgun, not that of the hunter who swapped.
        EXPECT_LT(Math::Distance(rifle.transform().position(), at), 1e-3f) << "phone " << i;
        EXPECT_TRUE(rifle.GetComponent<NetworkView>()->isRoomObject());
    }
}

TEST_F(WeaponPickups, WithRoomLeftTheHeldWeaponStaysAndItsDropIsMadeAllTheSame) {
    HoldDressedRifle({kRifle});
    const std::string shotgun = world.DropWeapon(kShotgun, world.Spot(), 1, 10, 1);
    world.TakeWeapon(1, shotgun);
    world.Advance(1.0);
    world.On(1, [&](NetworkClient&) {
        // The hunter keeps the rifle and a rifle drop lies on the ground as well. With one weapon
        // carried there is room for the second, so nothing has to leave the set.
        EXPECT_TRUE(world.weapons(1)->weapon(kRifle)->haveWeapon);
        EXPECT_TRUE(world.weapons(1)->weapon(kShotgun)->haveWeapon);
        EXPECT_EQ(world.weapons(1)->currentWeapon, kShotgun);
    });
    EXPECT_EQ(world.Dropped(0, "HunterRifleDrop").size(), 1u);
    EXPECT_EQ(world.Dropped(1, "HunterRifleDrop").size(), 1u);
    EXPECT_TRUE(world.Everywhere(shotgun, false));
}

TEST_F(WeaponPickups, APickupIsGoneOneHundredEightySecondsAfterItWasMade) {
    const std::string shotgun = world.DropWeapon(kShotgun, world.Spot(), -1, 0, 0);
    // 0.7 + 179 = 179.7 seconds after it was made, the pickup must still lie there. The next 0.6
    // brings this to 180.3, past the limit.
    world.Advance(PickupBasics::kLifetimeSeconds - 1.0);  // 0.7 s went by in DropWeapon
    EXPECT_TRUE(world.Everywhere(shotgun, true));
    world.Advance(0.6);
    EXPECT_TRUE(world.Everywhere(shotgun, false));
}

TEST_F(WeaponPickups, ALateJoinerSeesTheDropsCamouflageAndAmmunition) {
    // Camouflage 3 matters here: with -1 the ammunition would stay on the master's copy, as
    // another test in this fixture shows.
    const std::string rifle = world.DropWeapon(kRifle, world.Spot(), 3, 60, 20);
    // The third phone, index 2, comes in after the camouflage call was made, so it can know the
    // values only from what the room kept for it.
    world.AddDevice();
    world.JoinAndPlay(2);
    world.Advance(0.5);
    WeaponPickup* seen = world.Find<WeaponPickup>(2, rifle);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->myCamoIndex, 3);
    EXPECT_EQ(seen->ammo, 60);
    EXPECT_EQ(seen->bulletLeft, 20);
}

TEST_F(WeaponPickups, WithoutCamouflageOnlyTheMastersCopyHoldsTheDroppedAmmunition) {
    // 5 and 3 differ from the rifle's starting 60 and 30, so each phone's copy shows plainly which
    // values it holds.
    const std::string rifle = world.DropWeapon(kRifle, world.Spot(), -1, 5, 3);
    EXPECT_EQ(world.Find<WeaponPickup>(0, rifle)->ammo, 5);
    // The other phone keeps the template's values: the weapon's start ammunition.
    EXPECT_EQ(world.Find<WeaponPickup>(1, rifle)->ammo, 60);
    EXPECT_EQ(world.Find<WeaponPickup>(1, rifle)->bulletLeft, 30);
}

TEST_F(WeaponPickups, AMapWeaponWithoutCamouflageIsTakenInItsOwnLook) {
    // Only the scout rifle is carried, so there is room and the rifle can be taken without a swap.
    world.Carry(1, {kScout}, kScout);
    const std::string rifle = world.DropWeapon(kRifle, world.Spot(), -1, 0, 0);
    world.TakeWeapon(1, rifle);
    world.On(1, [&](NetworkClient&) {
        Weapon& taken = *world.weapons(1)->weapon(kRifle);
        // The pickup's -1 is not stored as it stands: the provider records 0 for the weapon taken.
        EXPECT_EQ(world.providers(1).camo[&taken], 0) << "-1 is the weapon's own look";
    });
}

TEST_F(WeaponPickups, EmptyHandsTakeTheWeaponAndThePickupGoesWithoutADrop) {
    // Slot 0 is the empty hands. The scout rifle is in the set but not held, so there is no weapon
    // in hand to lay down.
    world.Carry(1, {kScout}, 0);
    const std::string shotgun = world.DropWeapon(kShotgun, world.Spot(), 1, 10, 1);
    world.TakeWeapon(1, shotgun);
    // No time has passed since the first take, so phone 1 still has the pickup object. The second
    // take must find it used and do nothing.
    world.TakeWeapon(1, shotgun);  // before the removal arrives: nothing more
    world.Advance(1.0);
    world.On(1, [&](NetworkClient&) {
        EXPECT_TRUE(world.weapons(1)->weapon(kShotgun)->haveWeapon);
        EXPECT_EQ(world.weapons(1)->currentWeapon, kShotgun);
    });
    EXPECT_TRUE(world.Everywhere(shotgun, false));
    // Neither the stowed scout rifle nor the shotgun just taken may appear as a drop.
    EXPECT_TRUE(world.Dropped(0, "ScoutRifleDrop").empty());
    EXPECT_TRUE(world.Dropped(0, "DoubleBarrelDrop").empty());
    // The sound shows how many takes went through. A second one would change nothing in the set,
    // since the shotgun is already there.
    EXPECT_EQ(world.device(1).Service<AudioLog>().history.Count(AudioAction::Play, "pickup_weapon"),
              1)
        << "taken once";
}

TEST_F(WeaponPickups, TwoHuntersTakingOnePickupMakeOneDrop) {
    world.Carry(0, {kRifle}, kRifle);
    world.Carry(1, {kScout}, kScout);
    const std::string shotgun = world.DropWeapon(kShotgun, world.Spot(), 1, 10, 1);
    // Phone 1 acts first, but its request still has to travel. The master's own hunter takes the
    // pickup before any time passes, so the master handles that request first and finds the pickup
    // gone for the other.
    world.TakeWeapon(1, shotgun);
    world.TakeWeapon(0, shotgun);  // the master's own hunter, before phone 1's call arrives
    world.Advance(1.0);
    EXPECT_EQ(world.Dropped(0, "HunterRifleDrop").size(), 1u);
    // Had both requests been granted, one shotgun would have been exchanged for two drops.
    EXPECT_TRUE(world.Dropped(0, "ScoutRifleDrop").empty()) << "the second request is refused";
    EXPECT_TRUE(world.Everywhere(shotgun, false));
}

TEST_F(WeaponPickups, InTheOnlineTutorialHuntTakingAWeaponIsStepEleven) {
    TutorialRecorder tutorial;
    // The flags and the port are set on phone 1, the phone whose hunter takes the weapon.
    world.On(1, [&](NetworkClient&) {
        Constants::IsGameplayTutorialComplete(false);
        Constants::PlayTutorialHuntOnline(true);
        gameplayTutorialPort.Bind(tutorial, tutorial);
    });
    const std::string shotgun = world.DropWeapon(kShotgun, world.Spot(), -1, 0, 0);
    world.TakeWeapon(1, shotgun);
    // Read with no time advanced: the step is reported during the take, with a delay of 0.
    EXPECT_EQ(tutorial.steps, (std::vector<std::pair<float, int>>{{0.0f, 11}}));

    // Only the tutorial hunt flag changes. The tutorial still counts as not completed, so this
    // flag alone decides that no step is reported.
    world.On(1, [&](NetworkClient&) { Constants::PlayTutorialHuntOnline(false); });
    const std::string second = world.DropWeapon(kRifle, world.Spot(2), -1, 0, 0);
    world.TakeWeapon(1, second);
    EXPECT_EQ(tutorial.steps.size(), 1u) << "outside the tutorial hunt: no step";
    // The recorder is a local of this test while the match belongs to the fixture and outlives it.
    // Without this the port would keep pointing at a destroyed object.
    world.On(1, [&](NetworkClient&) { gameplayTutorialPort.Unbind(tutorial); });
}

// A drop's camouflage and ammunition come from the master alone: a phone that sends them
// itself changes nothing anywhere, late joiners included, and every phone says who tried.
TEST_F(WeaponPickups, ACamouflageCallFromAPhoneThatIsNotTheMasterIsRefusedEverywhere) {
    const std::string rifle = world.DropWeapon(kRifle, world.Spot(), 3, 60, 20);
    world.On(1, [&](NetworkClient&) {
        // Sent to everyone and buffered, so the call reaches the phones in the room now and would
        // also be replayed to later ones. 5 and 9999 match none of the true values.
        world.Find<WeaponPickup>(1, rifle)->myPV->RPC("RPC_SetCamo", RpcTarget::AllBuffered,
                                                      RpcBuffering::State, 5, 9999, 9999);
    });
    world.Advance(1.0);
    // Joins after the refused call, to show that the forged values do not reach a newcomer and
    // that the master's 3, 60 and 20 still do.
    world.AddDevice();
    world.JoinAndPlay(2);
    world.Advance(0.5);
    for (size_t i = 0; i < world.size(); ++i) {
        const WeaponPickup* seen = world.Find<WeaponPickup>(i, rifle);
        ASSERT_NE(seen, nullptr) << "phone " << i;
        EXPECT_EQ(seen->myCamoIndex, 3) << "phone " << i;
        EXPECT_EQ(seen->ammo, 60) << "phone " << i;
        EXPECT_EQ(seen->bulletLeft, 20) << "phone " << i;
        // Exactly one warning per phone, the sender and the late joiner included. Phone index 1 is
        // player 2, since player numbers start at 1.
        EXPECT_EQ(world.LogCount(i,
                                 "RPC_SetCamo on '" + rifle +
                                     "' from player 2, who is not "
                                     "the master: refused",
                                 LogLevel::Warning),
                  1)
            << "phone " << i;
    }
}

// --- What the master refuses --------------------------------------------------------------

struct SwapRequest {
    const char* name;
    std::string dropTemplate;  // "" : the empty hands' request
    bool pickupName;           // names the pickup (else a medical-kit pickup)
    bool fromOwnAvatar;        // sent on the sender's own avatar
    // Whether a rifle drop should appear. It is separate from pickupRemoved because the empty
    // hands remove the pickup without making a drop.
    bool dropMade;
    bool pickupRemoved;
};

// The fixture already derives from Test, so the parameter comes in through WithParamInterface
// rather than a second Test base.
class SwapRequests : public WeaponPickups, public ::testing::WithParamInterface<SwapRequest> {};

TEST_P(SwapRequests, TheMasterSwapsOnlyAWeaponPickupForADropOfTheSetWhereThePickupLies) {
    const SwapRequest& c = GetParam();
    const Vector3 at = world.Spot();
    const std::string shotgun = world.DropWeapon(kShotgun, at, -1, 0, 0);
    const std::string kit = world.DropItem("MedKitItem", world.Spot(3), 1);
    // A place far from the pickup. A drop found here would mean the master used the position sent
    // to it.
    const Vector3 elsewhere(150, 5, 150);
    world.On(1, [&](NetworkClient&) {
        NetworkPlayer* avatar = c.fromOwnAvatar ? world.local(1) : world.avatarOf(1, 0);
        // Sent by hand rather than through PickUpItem, so that a row can name any template and any
        // pickup. The last three values are the drop's camouflage, 2, its ammunition, 7, and the
        // rounds loaded, 1.
        avatar->PV->RPC("TrowGunRPC", RpcTarget::MasterClient, c.dropTemplate,
                        c.pickupName ? shotgun : kit, elsewhere, Math::Identity(), 2, 7, 1);
    });
    world.Advance(1.0);
    const std::vector<WeaponPickup*> made = world.Dropped(0, "HunterRifleDrop");
    EXPECT_EQ(made.size(), c.dropMade ? 1u : 0u);
    // The rows that expect no drop have nothing to compare here. The count above has already
    // decided them.
    if (!made.empty()) {
        EXPECT_LT(Math::Distance(made[0]->transform().position(), at), 1e-3f)
            << "the pickup's own place, not the one sent";
        EXPECT_EQ(made[0]->myCamoIndex, 2);
        EXPECT_EQ(made[0]->ammo, 7);
    }
    // The shotgun is checked even in the row that names the kit, where it must stay because the
    // request was not about it.
    EXPECT_TRUE(world.Everywhere(shotgun, !c.pickupRemoved));
    EXPECT_TRUE(world.Everywhere(kit, true)) << "an item pickup is never a weapon pickup";
    // Two hunters mean two avatars. A request for the template "Player1" must not add a third.
    EXPECT_EQ(world.device(0).world().FindObjectsOfType<NetworkPlayer>(true).size(), 2u)
        << "nothing else was created";
}

// The first row is the plain swap, and each other row changes one thing in it. An empty template
// is a valid request that removes the pickup, while a template that is no weapon drop refuses the
// whole request and leaves the pickup lying.
INSTANTIATE_TEST_SUITE_P(
    Requests, SwapRequests,
    ::testing::Values(SwapRequest{"ADropOfTheSet", "HunterRifleDrop", true, true, true, true},
                      SwapRequest{"EmptyHands", "", true, true, false, true},
                      SwapRequest{"AnyOtherTemplate", "Player1", true, true, false, false},
                      SwapRequest{"AnItemTemplate", "MedKitItem", true, true, false, false},
                      SwapRequest{"NotAWeaponPickup", "HunterRifleDrop", false, true, false, false},
                      SwapRequest{"OnAnotherPlayersAvatar", "HunterRifleDrop", true, false, false,
                                  false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pinehunt::testing

namespace pinehunt::testing {
namespace {

// The first material of a dropped weapon's model: what a player sees on it.
std::string DropLook(const WeaponPickup& drop) {
    const auto* model = drop.GetComponentInChildren<WeaponCamoApplyInfo>(true);
    // The names in brackets stand for a missing model or material. They match no expected look, so
    // the comparison fails with a readable reason instead of a null access.
    if (model == nullptr || model->weaponCamosinfo.empty()) return "(no model)";
    const MaterialRef& m = model->weaponCamosinfo[0].rendrer->sharedMaterials()[0];
    return m ? m->name : "(none)";
}

TEST(DroppedWeaponLooks, EveryPhonePaintsTheDropInItsCamouflageAndTheMapsWeaponsInTheirOwn) {
    MatchWorldOptions options = MatchWorldOptions::With(2);
    options.loadout = true;
    PickupMatch world(options);
    const std::string rifle = world.DropWeapon(kRifle, world.Spot(), 3, 60, 20);
    // Same weapon and same ammunition as the first drop. Only the camouflage differs, -1 instead
    // of 3, so the look can come from nothing else.
    const std::string plain = world.DropWeapon(kRifle, world.Spot(2), -1, 60, 20);
    for (size_t i = 0; i < world.size(); ++i) {
        // Camouflage 3 paints the model with "camo_snow", and -1 leaves it "hunterrifle_body".
        // Both are checked on the master and on the other phone, since each paints its own copy.
        EXPECT_EQ(DropLook(*world.Find<WeaponPickup>(i, rifle)), "camo_snow") << "phone " << i;
        EXPECT_EQ(DropLook(*world.Find<WeaponPickup>(i, plain)), "hunterrifle_body")
            << "phone " << i;
    }
}

}  // namespace
}  // namespace pinehunt::testing

namespace pinehunt::testing {
namespace {

struct GuardCase {
    const char* name;
    int weaponNumber;  // what the pickup claims to give
};

// The pickup is a real shotgun drop with its number changed on one phone, so everything but the
// number is in order when it is taken.
class PickupGuards : public ::testing::TestWithParam<GuardCase> {};

TEST_P(PickupGuards, APickupOfNoWeaponOfTheSetGivesNothingAndStays) {
    PickupMatch world;
    world.Carry(1, {kRifle}, kRifle);
    const std::string drop = world.DropWeapon(kShotgun, world.Spot(), -1, 0, 0);
    world.On(1, [&](NetworkClient&) {
        // Changes phone 1's copy alone, and the master still knows the pickup as a shotgun. Phone
        // 1 must therefore stop the take itself.
        world.Find<WeaponPickup>(1, drop)->weaponNumber = GetParam().weaponNumber;
    });
    world.TakeWeapon(1, drop);
    world.Advance(0.5);
    world.On(1, [&](NetworkClient&) {
        const WeaponSet& set = *world.weapons(1);
        EXPECT_EQ(set.currentWeapon, kRifle);
        EXPECT_TRUE(set.weapon(kRifle)->haveWeapon);
        // The empty hands' slot must not be left marked for a drop. This matters most in the row
        // with number 0, where that slot is the one the pickup names.
        EXPECT_FALSE(set.weapon(0)->dropWillDupe);
        EXPECT_EQ(set.totalWeapons, 1);
    });
    // Half a second is enough for a removal to arrive if one had been asked for, so finding the
    // pickup on both phones shows that none was.
    EXPECT_TRUE(world.Everywhere(drop, true));
    EXPECT_TRUE(world.LogHas(1, "has no weapon", LogLevel::Warning));
}

// 99 lies past the end of the set and -3 before its start. 0 is a slot that exists, but it holds
// the empty hands, so a check of the bounds alone would let it through.
INSTANTIATE_TEST_SUITE_P(Numbers, PickupGuards,
                         ::testing::Values(GuardCase{"PastTheSet", 99}, GuardCase{"Negative", -3},
                                           GuardCase{"EmptyHands", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pinehunt::testing
