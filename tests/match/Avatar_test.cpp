// The networked avatar: team and model announcements, remote copies, spawn protection.

#include <gtest/gtest.h>

#include "match/PlayerNameTag.h"
#include "support/MatchWorld.h"

namespace pinehunt::testing {
namespace {

// Simulated phones share one room inside a MatchWorld, and each test changes something on one of
// them, lets time pass, then compares what the others show. local(i) is the avatar on its owner's
// device, while avatarOf(viewer, owner) is the object a viewing device holds for it. Code that
// acts as a player runs inside world.On for that device, and Advance must follow before another
// device is read, because calls take time to arrive. The checks go from team, model and death,
// through the owner's own view, to the hiding flags that spawn protection sets and later clears.
TEST(Avatar, TeamModelAndDeathReachALateJoinerFromTheBufferedCalls) {
    MatchWorldOptions options = MatchWorldOptions::With(3, true);
    // Each device gets its own number (4, 5 and 6), so an announcement credited to the wrong
    // player would show up in the index checks below.
    options.beforeMatch = [](Device&, int index) { Constants::CharacterEquipped(4 + index); };
    MatchWorld world(options);
    world.JoinAndPlay(0);
    world.JoinAndPlay(1);
    // Protection has to be lifted before the damage, since a protected body loses no health. Both
    // happen before device 2 joins, so it can know of this death only from what was buffered.
    world.On(1, [&](NetworkClient&) {
        world.local(1)->resetfpsPlayer();
        world.body(1)->ApplyDamage(100000);
    });
    world.Advance(0.5);
    world.JoinAndPlay(2);
    world.Advance(3.5);  // remote copies show themselves 3 s after creation

    for (size_t owner = 0; owner < 2; ++owner) {
        NetworkPlayer* copy = world.avatarOf(2, owner);
        ASSERT_NE(copy, nullptr) << "owner " << owner;
        EXPECT_EQ(copy->myTeam, Team::FPS);
        EXPECT_EQ(copy->selectedModelIndex, 4 + static_cast<int>(owner));
        auto* tag = copy->SelectedModel()->GetComponent<PlayerNameTag>();
        ASSERT_NE(tag, nullptr);
        EXPECT_EQ(tag->nickName, world.client(owner).nickName());
        EXPECT_TRUE(tag->enabled());
        EXPECT_EQ(copy->SelectedNameLabel()->text, world.client(owner).nickName());
        EXPECT_FALSE(copy->fpsPlayer->activeSelf()) << "the first-person rig is the owner's";
    }
    // Player 0 stays alive as the counterpart: a joiner that hid every model would fail here.
    EXPECT_EQ(world.avatarOf(2, 0)->isDead, 0);
    EXPECT_TRUE(world.avatarOf(2, 0)->SelectedModel()->activeSelf());
    EXPECT_EQ(world.avatarOf(2, 1)->isDead, 1);
    EXPECT_FALSE(world.avatarOf(2, 1)->SelectedModel()->activeSelf()) << "dead: model hidden";
    // The late joiner's own team reached the others.
    EXPECT_EQ(world.avatarOf(0, 2)->myTeam, Team::FPS);
    EXPECT_EQ(world.avatarOf(0, 2)->selectedModelIndex, 6);
    world.On(0, [&](NetworkClient&) {
        EXPECT_EQ(world.manager(0)->GetTeam(PlayerRef{world.actor(2)}),
                  std::optional<std::string>("FPS"));
        EXPECT_EQ(world.manager(0)->GetTeamEnum(PlayerRef{world.actor(2)}), Team::FPS);
        EXPECT_EQ(world.manager(0)->GetTeamEnum(std::nullopt), Team::None);
    });
}

// The announced number stays 15 on the copy, while the model, name label and HUD element are all
// looked up at index 0. The three must fall back together, or the name would belong to a model
// that is not shown.
TEST(Avatar, ACharacterNumberWithoutAModelShowsModelZeroItsLabelAndHighlight) {
    MatchWorldOptions options = MatchWorldOptions::With(2, true);
    options.beforeMatch = [](Device&, int index) {
        Constants::CharacterEquipped(index == 1 ? 15 : 2);
    };
    MatchWorld world(options);
    world.StartMatch();
    world.Advance(3.5);
    NetworkPlayer* copy = world.avatarOf(0, 1);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->selectedModelIndex, 15);
    EXPECT_EQ(copy->SelectedModel(), copy->playercharacterModel[0].get());
    EXPECT_EQ(copy->SelectedNameLabel(), copy->playerName[0].get());
    EXPECT_EQ(copy->SelectedHudElement(), copy->hudElement[0].get());
    EXPECT_TRUE(copy->playercharacterModel[0]->activeSelf());
    EXPECT_EQ(copy->playerName[0]->text, "player-b");
    EXPECT_EQ(copy->playercharacterModel[0]->GetComponent<PlayerNameTag>()->nickName, "player-b");
    // A number that has a model uses it.
    NetworkPlayer* other = world.avatarOf(1, 0);
    EXPECT_EQ(other->SelectedModel(), other->playercharacterModel[2].get());
}

// The owner's object and the remote copy have opposite settings: the rig is on and disableForLocal
// off for the owner, and the reverse on the copy. The "(Local)" suffix appears only on the owner's
// object.
TEST(Avatar, OwnerSideSwitchesTheRigOnAndMarksItsCopies) {
    MatchWorld world(MatchWorldOptions::With(2, true));
    world.StartMatch();
    NetworkPlayer& mine = *world.local(0);
    EXPECT_EQ(mine.gameObject().name(), "player-a(Local)");
    EXPECT_TRUE(mine.fpsPlayer->activeSelf());
    EXPECT_TRUE(mine.fpsWeapons->activeSelf());
    EXPECT_TRUE(mine.skybox->activeSelf());
    EXPECT_TRUE(mine.NightLight->activeSelf()) << "theme 1 by default";
    EXPECT_FALSE(mine.SelectedNameLabel()->gameObject().activeSelf());
    EXPECT_FALSE(mine.disableForLocal[0]->activeSelf());
    EXPECT_TRUE(world.avatarOf(1, 0)->disableForLocal[0]->activeSelf());
    EXPECT_EQ(world.avatarOf(1, 0)->gameObject().name(), "player-a");
}

TEST(SpawnProtection, TwentySecondsWithoutDamageAndUnseenByCreatures) {
    MatchWorld world(MatchWorldOptions::With(2, true));
    world.StartMatch();
    NetworkPlayer& victim = *world.local(1);
    const float full = world.body(1)->hitPoints;
    // Device 0 shoots its copy of player 1; slot -1 means that no creature is involved. The 0.3 s
    // let the damage reach the owner and the new health come back.
    auto hit = [&] {
        world.On(0, [&](NetworkClient&) {
            world.avatarOf(0, 1)->GetDamage(40, PlayerRef{world.actor(0)}, -1);
        });
        world.Advance(0.3);
    };
    EXPECT_TRUE(victim.isInvisible);
    EXPECT_TRUE(world.body(1)->invulnerable);
    hit();
    EXPECT_EQ(world.body(1)->hitPoints, full);
    // The clock after StartMatch reads 0.3 s here, so the second hit is fired at 19.3 s and
    // checked at 19.6 s. One more second makes 20.6 s, just past the limit.
    world.Advance(19.0);
    hit();
    EXPECT_EQ(world.body(1)->hitPoints, full) << "still within 20 s";
    world.Advance(1.0);
    EXPECT_FALSE(victim.isInvisible);
    EXPECT_FALSE(world.body(1)->invulnerable);
    hit();
    EXPECT_EQ(world.body(1)->hitPoints, full - 40);
    EXPECT_EQ(world.avatarOf(0, 1)->body()->hitPoints, full - 40) << "SyncDamage mirrored it";
}

TEST(SpawnProtection, EveryCopyHoldsTheOwnersHidingAndALateJoinerLearnsIt) {
    MatchWorld world(MatchWorldOptions::With(2, true));
    world.StartMatch();
    // The reference is kept through the test because this one copy has to follow each change the
    // owner makes.
    const NetworkPlayer& mastersCopy = *world.avatarOf(0, 1);
    EXPECT_TRUE(mastersCopy.isInvisible);
    EXPECT_TRUE(mastersCopy.body()->isInvisible);
    world.Advance(NetworkPlayer::kSpawnProtectionSeconds);
    EXPECT_FALSE(mastersCopy.isInvisible);
    EXPECT_FALSE(mastersCopy.body()->isInvisible);

    // The owner enters the Golem's region: the flag follows on the other copies too.
    world.On(1, [&](NetworkClient&) { world.local(1)->isInvisibleForGolem = false; });
    world.Advance(0.2);
    EXPECT_FALSE(mastersCopy.isInvisibleForGolem);
    // The hiding flags are separate for each creature kind, so clearing the Golem's must leave
    // this one set.
    EXPECT_TRUE(mastersCopy.isInvisibleForWareWolf);

    // A late joiner learns it from the buffered calls, and is protected on the others.
    world.AddDevice();
    world.JoinAndPlay(2);
    EXPECT_FALSE(world.avatarOf(2, 1)->isInvisible);
    EXPECT_FALSE(world.avatarOf(2, 1)->isInvisibleForGolem);
    EXPECT_TRUE(world.avatarOf(0, 2)->isInvisible);
    EXPECT_TRUE(world.avatarOf(1, 2)->isInvisible);
}

TEST(SpawnProtection, OnlyTheOwnerMayHideItsAvatar) {
    MatchWorld world(MatchWorldOptions::With(3, true));
    world.StartMatch();
    world.Advance(NetworkPlayer::kSpawnProtectionSeconds);
    // The flag has to be down before the forged call, otherwise the later checks could not tell a
    // refusal from protection that is still running.
    ASSERT_FALSE(world.avatarOf(2, 1)->isInvisible);
    world.On(0, [&](NetworkClient&) {
        // The call goes out on device 0's copy of player 1's avatar, so both the owner and device
        // 2 receive a request to hide it from someone who does not own it.
        world.avatarOf(0, 1)->PV->RPC("RPC_SetHiding", RpcTarget::Others, true, true, true, true,
                                      true);
    });
    world.Advance(0.3);
    EXPECT_FALSE(world.avatarOf(2, 1)->isInvisible);
    EXPECT_FALSE(world.local(1)->isInvisible) << "the owner's copy decides by itself";
    EXPECT_TRUE(world.LogHas(2, "may not hide", LogLevel::Warning));
}

}  // namespace
}  // namespace pinehunt::testing
