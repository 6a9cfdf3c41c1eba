// Requests a phone sends about its own hunter, as every other phone takes them: traps and
// bait placed in front of the sender's hunter, a death announced with its drop, and a
// revival. Each is taken only when it is about the sender's own hunter; a forged one,
// sent on or naming another phone's hunter, changes nothing (and is logged).

#include <gtest/gtest.h>

#include "combat/HealthPickup.h"
#include "combat/WeaponPickup.h"
#include "creatures/FruitBaitDetection.h"
#include "creatures/PlacedTrap.h"
#include "support/FieldItemsWorld.h"

namespace pinehunt::testing {
namespace {

template <typename T>
size_t CountOn(FieldItemsWorld& world, size_t i) {
    return world.On(
        i, [&](NetworkClient&) { return world.device(i).world().FindObjectsOfType<T>().size(); });
}

struct PlacementCase {
    const char* name;
    const char* call;
    bool fromOwnAvatar;
    size_t traps;
    size_t baits;
};

class RemotePlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(RemotePlacement, TheMasterPlacesOnlyForTheAvatarsOwner) {
    const PlacementCase& c = GetParam();
    FieldItemsWorld world(MatchWorldOptions::With(2));
    world.On(1, [&](NetworkClient&) {
        NetworkPlayer* avatar = c.fromOwnAvatar ? world.local(1) : world.avatarOf(1, 0);
        ASSERT_NE(avatar, nullptr);
        avatar->PV->RPC(c.call, RpcTarget::All);
    });
    world.Advance(0.6);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(CountOn<PlacedTrap>(world, i), c.traps) << "phone " << i;
        EXPECT_EQ(CountOn<FruitBaitDetection>(world, i), c.baits) << "phone " << i;
    }
    if (!c.fromOwnAvatar) {
        EXPECT_TRUE(world.LogHas(0, std::string(c.call) + " from player", LogLevel::Warning))
            << "the master says what it refused";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Calls, RemotePlacement,
    ::testing::Values(PlacementCase{"OwnTrap", "RPC_SpawnTrap", true, 1, 0},
                      PlacementCase{"OwnBait", "RPC_SpawnBait", true, 0, 1},
                      PlacementCase{"TrapAtAnotherHunter", "RPC_SpawnTrap", false, 0, 0},
                      PlacementCase{"BaitAtAnotherHunter", "RPC_SpawnBait", false, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Phone `from` announces the death of phone `dead`'s hunter, with a rifle, a kit and a
// trap to drop, on the match manager's view.
void AnnounceDeath(FieldItemsWorld& world, size_t from, size_t dead) {
    world.On(from, [&](NetworkClient&) {
        world.manager(from)->GetComponent<NetworkView>()->RPC(
            "AddMyNameToKilledPlayer", RpcTarget::All, PlayerRef{world.actor(dead)}, 1, -1, 1, 1,
            -1, -1, 0, 10, 0, 5, 0);
    });
    world.Advance(0.5);
}

size_t Pickups(FieldItemsWorld& world) {
    return CountOn<WeaponPickup>(world, 0) + CountOn<HealthPickup>(world, 0);
}

TEST(RemoteDeaths, AHunterAnnouncesItsOwnDeathAndTheMasterDropsItsItems) {
    FieldItemsWorld world(MatchWorldOptions::With(2));
    const size_t before = Pickups(world);
    AnnounceDeath(world, 1, 1);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(world.manager(i)->nameOfKilledPlayers,
                  std::vector<PlayerRef>{PlayerRef{world.actor(1)}})
            << "phone " << i;
    }
    EXPECT_GT(Pickups(world), before) << "the master dropped the items";
}

TEST(RemoteDeaths, ADeathAnnouncedForAnotherHunterIsRefusedEverywhere) {
    FieldItemsWorld world(MatchWorldOptions::With(2));
    const size_t before = Pickups(world);
    AnnounceDeath(world, 1, 0);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_TRUE(world.manager(i)->nameOfKilledPlayers.empty()) << "phone " << i;
    EXPECT_EQ(Pickups(world), before) << "nothing was dropped";
    EXPECT_TRUE(world.LogHas(0, "AddMyNameToKilledPlayer", LogLevel::Warning));
}

TEST(RemoteDeaths, OnlyTheDeadHunterItselfAnnouncesItsRevival) {
    FieldItemsWorld world(MatchWorldOptions::With(2));
    AnnounceDeath(world, 1, 1);
    const std::vector<PlayerRef> dead{PlayerRef{world.actor(1)}};
    auto revive = [&](size_t from) {
        world.On(from, [&](NetworkClient&) {
            world.manager(from)->GetComponent<NetworkView>()->RPC("RevivePlayer", RpcTarget::All,
                                                                  PlayerRef{world.actor(1)});
        });
        world.Advance(0.3);
    };
    revive(0);  // the master names phone 1's hunter
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(world.manager(i)->nameOfKilledPlayers, dead) << "phone " << i;
    EXPECT_TRUE(world.LogHas(1, "RevivePlayer", LogLevel::Warning));
    revive(1);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_TRUE(world.manager(i)->nameOfKilledPlayers.empty()) << "phone " << i;
}

}  // namespace
}  // namespace pinehunt::testing
