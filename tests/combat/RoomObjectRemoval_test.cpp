// What the master removes when a hunter's phone asks it to ("RPCDestroyRoomObject" on the
// asking hunter's own avatar): a weapon pickup, or an item pickup with nothing left in it.
// Anything else — a pickup still holding items, a trap, another hunter's avatar, or a
// request sent on another hunter's avatar — stays on every phone.

#include <gtest/gtest.h>

#include "PickupMatch.h"
#include "creatures/PlacedTrap.h"

namespace pinehunt::testing {
namespace {

constexpr int kShotgun = 6;

// What the name in the request refers to. Make turns each value into a live object and returns its
// name, so the test body handles all of them alike.
enum class Target { WeaponPickup, EmptyItemPickup, ItemPickupWithItems, Trap, MastersAvatar };

struct RemovalCase {
    const char* name;
    Target target;
    // True sends the request on phone 1's own avatar. False sends it from the same phone, but on
    // its copy of hunter 0's avatar.
    bool fromOwnAvatar;
    bool removed;
};

class RoomObjectRemoval : public ::testing::TestWithParam<RemovalCase> {
  protected:
    PickupMatch world;

    std::string Make(Target target) {
        switch (target) {
            case Target::WeaponPickup:
                return world.DropWeapon(kShotgun, world.Spot(), -1, 0, 0);
            case Target::EmptyItemPickup:
                // The count of 0 is what makes this pickup empty. DropItem switches the random
                // draw off, so the count given here is the one the master sees.
                return world.DropItem("MedKitItem", world.Spot(2), 0);
            case Target::ItemPickupWithItems:
                return world.DropItem("MedKitItem", world.Spot(2), 2);
            case Target::Trap: {
                std::string name;
                world.On(0, [&](NetworkClient& c) {
                    GameObject* trap =
                        c.InstantiateRoomObject("TrapToSpawn", world.Spot(4), Math::Identity());
                    EXPECT_NE(trap, nullptr);
                    if (trap != nullptr) name = trap->name();
                });
                // Gives the trap time to reach phone 1 before its name is used, as DropWeapon and
                // DropItem do for theirs.
                world.Advance(0.3);
                return name;
            }
            case Target::MastersAvatar:
                return world.local(0)->gameObject().name();
        }
        // Also what a failed creation amounts to: the name stays empty, and the test stops at its
        // first assertion.
        return "";
    }
};

TEST_P(RoomObjectRemoval, TheMasterRemovesOnlyAPickupTheAskingHunterMayHaveUsedUp) {
    const RemovalCase& c = GetParam();
    const std::string name = Make(c.target);
    ASSERT_FALSE(name.empty());
    // The object must exist before the request. Otherwise the rows that expect a removal would
    // pass without one.
    ASSERT_NE(world.device(0).world().Find(name), nullptr);
    world.On(1, [&](NetworkClient&) {
        NetworkPlayer* avatar = c.fromOwnAvatar ? world.local(1) : world.avatarOf(1, 0);
        ASSERT_NE(avatar, nullptr);
        avatar->PV->RPC("RPCDestroyRoomObject", RpcTarget::MasterClient, name);
    });
    world.Advance(1.0);
    // The avatar is looked up by name on the master but through avatarOf on phone 1, so this check
    // does not depend on both copies having the same name.
    if (c.target == Target::MastersAvatar) {
        EXPECT_NE(world.device(0).world().Find(name), nullptr) << "the master's avatar stays";
        EXPECT_NE(world.avatarOf(1, 0), nullptr) << "and its copy on the asking phone";
    } else {
        // A removal must show on both phones, and a refusal must leave the object on both. One
        // phone that disagrees fails the row either way.
        EXPECT_TRUE(world.Everywhere(name, !c.removed));
    }
    if (!c.removed) {
        EXPECT_GE(world.LogCount(0, "RPCDestroyRoomObject", LogLevel::Warning), 1)
            << "the master says what it refused";
    }
}

// The last two rows repeat the first two targets and change only the avatar the request is sent
// on, so the sender's avatar alone accounts for the different result.
INSTANTIATE_TEST_SUITE_P(
    Requests, RoomObjectRemoval,
    ::testing::Values(
        RemovalCase{"AWeaponPickup", Target::WeaponPickup, true, true},
        RemovalCase{"AnEmptyItemPickup", Target::EmptyItemPickup, true, true},
        RemovalCase{"AnItemPickupWithItemsLeft", Target::ItemPickupWithItems, true, false},
        RemovalCase{"ATrap", Target::Trap, true, false},
        RemovalCase{"AnotherHuntersAvatar", Target::MastersAvatar, true, false},
        RemovalCase{"AWeaponPickupAskedOnAnotherHuntersAvatar", Target::WeaponPickup, false, false},
        RemovalCase{"AnEmptyItemPickupAskedOnAnotherHuntersAvatar", Target::EmptyItemPickup, false,
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

// Goes through the static call rather than a hand-sent RPC. It runs inside On(1), so phone 1 is
// the one asking, and the pickup must then vanish from both phones.
TEST(RoomObjectRemovalCall, DestroyRoomObjectAsksOnTheLocalAvatarAndThePickupGoes) {
    PickupMatch world;
    const std::string shotgun = world.DropWeapon(kShotgun, world.Spot(), -1, 0, 0);
    world.On(1, [&](NetworkClient&) { NetworkPlayer::DestroyRoomObject(shotgun); });
    world.Advance(1.0);
    EXPECT_TRUE(world.Everywhere(shotgun, false));
}

}  // namespace
}  // namespace pinehunt::testing
