// Hunters shooting the copies of other phones' avatars: the hit reaches the owner, every
// phone sees the health drop, and a deadly shot credits the shooter's "KillPlayer".

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/physics/Collider.h"
#include "support/MatchWorld.h"

namespace pinehunt::testing {
namespace {

// Runs several simulated phones in one process and checks that a shot fired on one of them changes
// health and kill counts on all of them. The fixture starts the match and waits until remote
// avatars are set up; FaceOff then lines up a shooter and a victim, and world.FireAt takes the
// shot at the shooter's copy of the victim. Damage travels to the owner and back to the copies as
// network traffic, so each test advances the world's clock before it reads a result. Health and
// the "KillPlayer" property are then read for each pair of viewing phone and player.
constexpr float kDistance = 6;
constexpr float kChestHeight = 1.2f;

// Three phones in one room (device 0 is master), every avatar's copy shown on the other
// phones and every spawn protection lifted.
class RemoteHits : public ::testing::Test {
  protected:
    void SetUp() override {
        world.StartMatch();
        // The half second on top of the delay leaves the copies time to finish their setup.
        // Resetting the players comes after it, each on its own device.
        world.Advance(NetworkPlayer::kRemoteInitDelay + 0.5);
        for (size_t i = 0; i < world.size(); ++i) {
            world.On(i, [&](NetworkClient&) { world.local(i)->resetfpsPlayer(); });
        }
    }

    // Stands `shooter` and `victim` kDistance apart on open ground, the shooter facing the
    // victim, everyone else well aside; returns the victim's chest.
    Vector3 FaceOff(size_t shooter, size_t victim) {
        // Nine points from 0 to 6 along z, 0.75 apart, are sampled and the highest ground is used
        // for both hunters, so a rise between them can't stand in the line of fire.
        const Vector3 base = world.local(0)->transform().position();
        float floor = -1e9f;
        for (int step = 0; step <= 8; ++step) {
            const float z = base.z + kDistance * static_cast<float>(step) / 8.0f;
            floor = std::max(floor, world.GroundAt(0, base.x, z));
        }
        const Vector3 from(base.x, floor, base.z);
        const Vector3 to(base.x, floor, base.z + kDistance);
        for (size_t i = 0; i < world.size(); ++i) {
            if (i == shooter || i == victim) continue;
            // The index keeps bystanders apart from each other as well as off the firing line:
            // device 0 goes to x + 15, device 1 to x + 18 and device 2 to x + 21.
            world.PlaceAvatar(i, from + Vector3(15.0f + 3.0f * static_cast<float>(i), 0, 0));
        }
        world.PlaceAvatar(shooter, from, 0);
        world.PlaceAvatar(victim, to, 180);
        return to + Vector3(0, kChestHeight, 0);
    }

    // Device `viewer`'s view of device `owner`'s health (the owner's own body, or the copy
    // that the owner's "SyncDamage" keeps).
    float HealthOn(size_t viewer, size_t owner) {
        return world.avatarOf(viewer, owner)->body()->hitPoints;
    }

    MatchWorld world{MatchWorldOptions::With(3, true)};
};

// Shooter and victim are device indices, not actor numbers; device 0 is the master.
struct RifleCase {
    const char* name;
    size_t shooter;
    size_t victim;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of the raw bytes of the struct.
void PrintTo(const RifleCase& c, std::ostream* os) {
    *os << c.name;
}

class RifleHits : public RemoteHits, public ::testing::WithParamInterface<RifleCase> {};

TEST_P(RifleHits, TheShotHurtsTheVictimOnEveryPhoneAndItsKillCountsForTheShooter) {
    const RifleCase& c = GetParam();
    const Vector3 chest = FaceOff(c.shooter, c.victim);
    const float full = world.body(c.victim)->hitPoints;
    // Health and damage are read from the running match before the first shot, so the expectations
    // below follow the weapon's balance instead of fixed numbers.
    const float damage = world.weapons(c.shooter)->currentWeaponBehaviour()->damage();

    const ShotResult shot = world.FireAt(c.shooter, chest);
    ASSERT_TRUE(shot.hit);
    EXPECT_TRUE(shot.damagedTarget);
    EXPECT_TRUE(shot.player) << "a hunter's collider, tagged Player";
    EXPECT_LT(shot.where.distance, kDistance) << "the shot stops on the victim, not behind it";
    const GameObject* struck = shot.where.gameObject.get();
    ASSERT_NE(struck, nullptr);
    EXPECT_TRUE(struck->transform().IsChildOf(world.avatarOf(c.shooter, c.victim)->transform()))
        << "the shooter's copy of the victim took it: " << struck->name();
    // Time for the damage to reach the owner and for the owner's new health to come back to the
    // copies.
    world.Advance(0.3);
    for (size_t viewer = 0; viewer < world.size(); ++viewer) {
        EXPECT_FLOAT_EQ(HealthOn(viewer, c.victim), full - damage) << "on device " << viewer;
    }

    // The shot above is already counted. Each round waits and looks for death before it fires, so
    // no shot after the deadly one is added. The bound of 60 ends the loop if the victim doesn't
    // die, and the assertion after it then reports the failure.
    int shots = 1;
    while (shots < 60) {
        world.Advance(0.15);  // past the fire rate, and the last hit has reached the owner
        if (world.body(c.victim)->isDead()) break;
        world.FireAt(c.shooter, chest);
        ++shots;
    }
    world.Advance(0.5);
    ASSERT_TRUE(world.body(c.victim)->isDead()) << shots << " shots";
    // Rounded up because the last shot may carry more damage than is left: 100 health against 30
    // damage would go 70, 40, 10 and end on the fourth shot. Health is still expected to read
    // exactly 0 afterwards, not -20.
    EXPECT_EQ(shots, static_cast<int>(std::ceil(full / damage)));
    for (size_t viewer = 0; viewer < world.size(); ++viewer) {
        EXPECT_FLOAT_EQ(HealthOn(viewer, c.victim), 0) << "on device " << viewer;
        EXPECT_EQ(world.avatarOf(viewer, c.victim)->isDead, 1) << "on device " << viewer;
        // Nine readings, three viewers by three players. The shooter's count must be exactly 1, so
        // a kill credited twice or to the wrong player fails here.
        for (size_t player = 0; player < world.size(); ++player) {
            EXPECT_EQ(world.Property(viewer, player, "KillPlayer"), player == c.shooter ? 1 : 0)
                << "device " << viewer << " sees player " << player;
        }
    }
}

// The master is the victim, then the shooter, then a bystander, so the last case covers a hit
// between two clients.
INSTANTIATE_TEST_SUITE_P(Phones, RifleHits,
                         ::testing::Values(RifleCase{"AClientShootsTheMaster", 1, 0},
                                           RifleCase{"TheMasterShootsAClient", 0, 1},
                                           RifleCase{"AClientShootsAClient", 2, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Counts active colliders under the avatar's models for all nine pairs. A copy must have exactly
// one, as a second would be another target for the same shot.
TEST_F(RemoteHits, TheOwnersCopyHasNoModelColliderAndTheOthersHaveOne) {
    auto liveHitBoxes = [&](size_t viewer, size_t owner) {
        int live = 0;
        for (const Ref<GameObject>& model : world.avatarOf(viewer, owner)->playercharacterModel) {
            for (const Collider* collider : model->GetComponentsInChildren<Collider>(false)) {
                if (collider->gameObject().activeInHierarchy()) ++live;
            }
        }
        return live;
    };
    for (size_t owner = 0; owner < world.size(); ++owner) {
        for (size_t viewer = 0; viewer < world.size(); ++viewer) {
            EXPECT_EQ(liveHitBoxes(viewer, owner), viewer == owner ? 0 : 1)
                << "device " << viewer << "'s copy of device " << owner << "'s avatar";
        }
    }
}

// The sender and the shooter it names differ. The damage still counts, but neither of them gets
// the kill, and the victim's phone logs a warning.
TEST_F(RemoteHits, AHitClaimedForAnotherPlayerHurtsButCreditsNobody) {
    // Phone 2 sends a deadly damage call on phone 0's avatar naming phone 1 as the shooter.
    world.On(2, [&](NetworkClient&) {
        world.avatarOf(2, 0)->PV->RPC("RPC_GetDamage", RpcTarget::All, 100000.0f,
                                      PlayerRef{world.actor(1)}, -1);
    });
    world.Advance(0.5);
    EXPECT_TRUE(world.body(0)->isDead());
    for (size_t viewer = 0; viewer < world.size(); ++viewer) {
        for (size_t player = 0; player < world.size(); ++player) {
            EXPECT_EQ(world.Property(viewer, player, "KillPlayer"), 0);
        }
    }
    EXPECT_TRUE(world.LogHas(0, "credited to nobody", LogLevel::Warning));
}

// Uses a world of its own because the game mode has to be set in the options before the match is
// built.
TEST(RemoteHitsBigfoot, HuntersShootTheBigfootPlayer) {
    MatchWorldOptions options = MatchWorldOptions::With(2, true);
    options.gameMode = "IAMBIGFOOT";
    MatchWorld world(options);
    world.StartMatch();
    world.On(1, [&](NetworkClient&) {
        world.manager(1)->RPC_ConvertToBigfoot(PlayerRef{world.actor(1)});
    });
    world.Advance(NetworkPlayer::kRemoteInitDelay + 0.5);
    // Asserted before the shot, since a target that had stayed a hunter would make the rest of the
    // test meaningless.
    ASSERT_EQ(world.On(1, [](NetworkClient&) { return GameManager::GetPlayerTeam(); }),
              Team::BIGFOOT);
    world.On(1, [&](NetworkClient&) { world.local(1)->resetfpsPlayer(); });

    const Vector3 base = world.local(0)->transform().position();
    const float floor =
        std::max(world.GroundAt(0, base.x, base.z), world.GroundAt(0, base.x, base.z + kDistance));
    world.PlaceAvatar(0, Vector3(base.x, floor, base.z));
    world.PlaceAvatar(1, Vector3(base.x, floor, base.z + kDistance), 180);
    const float full = world.body(1)->hitPoints;
    const ShotResult shot =
        world.FireAt(0, Vector3(base.x, floor + kChestHeight, base.z + kDistance));
    EXPECT_TRUE(shot.damagedTarget);
    world.Advance(0.3);
    // Just a drop is required here, not an exact amount; the next check is that the shooter's copy
    // agrees with the owner.
    EXPECT_LT(world.body(1)->hitPoints, full);
    EXPECT_FLOAT_EQ(world.avatarOf(0, 1)->body()->hitPoints, world.body(1)->hitPoints);
}

}  // namespace
}  // namespace pinehunt::testing
