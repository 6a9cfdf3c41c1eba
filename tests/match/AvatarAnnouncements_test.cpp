// The owner's announcements about its avatar ("SetModelIndex", "RPC_SetTeam", "SyncDamage",
// "RPC_SetPlayerDead", "RPC_HealHunger", "RPC_HealThirst"): taken from the owner on every
// copy, refused on every copy when another phone sends them on the owner's avatar.

#include <gtest/gtest.h>

#include <functional>

#include "match/PlayerNameTag.h"
#include "support/MatchWorld.h"

namespace pinehunt::testing {
namespace {

// One announcement together with the part of the hunter it changes. The same send function is used
// by the owner and by the other phone, so the sender is the only difference between the two tests.
struct AnnouncementCase {
    const char* name;
    std::function<void(NetworkView&)> send;
    // What phone 0's hunter looks like on device `viewer` (compared before and after).
    std::function<std::string(MatchWorld&, size_t viewer)> state;
};

class AvatarAnnouncements : public ::testing::TestWithParam<AnnouncementCase> {
  protected:
    // Brings both copies of phone 0's hunter into a state in which each announcement has a visible
    // effect.
    void SetUp() override {
        world.StartMatch();
        // Remote avatars finish their set-up after this delay; comparing earlier could mistake the
        // set-up for an announcement's effect.
        world.Advance(NetworkPlayer::kRemoteInitDelay + 0.5);
        world.On(0, [&](NetworkClient&) {
            world.local(0)->resetfpsPlayer();
            // Hunger and thirst are set to 40 so that healing has something to raise.
            world.body(0)->hungerPoints = 40;
            world.body(0)->thirstPoints = 40;
        });
    }
    // Reads the hunter as the given device sees it. A string lets one comparison serve flags,
    // numbers and team names alike.
    std::string State(size_t viewer) {
        return world.On(viewer, [&](NetworkClient&) { return GetParam().state(world, viewer); });
    }

    MatchWorld world{MatchWorldOptions::With(2)};
};

// Phone 1 sends through its own copy of phone 0's avatar, so the view is the right one and only
// the sender is wrong. The state must stay as it was on both devices, including the sender's,
// where a call to all targets also runs.
TEST_P(AvatarAnnouncements, AnotherPhoneCannotAnnounceForTheOwner) {
    const std::string before0 = State(0);
    const std::string before1 = State(1);
    world.On(1, [&](NetworkClient&) { GetParam().send(*world.avatarOf(1, 0)->PV); });
    // Gives the call time to arrive; without it an unchanged state would prove nothing.
    world.Advance(0.5);
    EXPECT_EQ(State(0), before0) << "the owner's own copy";
    EXPECT_EQ(State(1), before1) << "the forging phone's copy";
    // The refusal must leave a warning on the owner's device, which shows that the call arrived
    // and was turned down.
    EXPECT_TRUE(world.LogHas(0, "refused", LogLevel::Warning));
}

// The counterpart to the test above: without it, a handler that refuses everybody would pass.
TEST_P(AvatarAnnouncements, TheOwnersAnnouncementIsTaken) {
    const std::string before0 = State(0);
    const std::string before1 = State(1);
    world.On(0, [&](NetworkClient&) { GetParam().send(*world.local(0)->PV); });
    world.Advance(0.5);
    // A change on either device is enough, because SyncDamage goes to the others only and need not
    // alter the owner's own copy.
    EXPECT_TRUE(State(0) != before0 || State(1) != before1) << "the hunter changed";
    EXPECT_FALSE(world.LogHas(0, "refused", LogLevel::Warning));
    EXPECT_FALSE(world.LogHas(1, "refused", LogLevel::Warning));
}

// Writes six decimals, so a difference smaller than that does not count as a change.
std::string Number(double v) {
    return std::to_string(v);
}

// Six announcements run through both tests, which makes twelve in all. The last argument takes the
// case name as the suffix of the test name, so names must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Calls, AvatarAnnouncements,
    ::testing::Values(
        AnnouncementCase{
            "SetPlayerDead",
            [](NetworkView& v) {
                v.RPC("RPC_SetPlayerDead", RpcTarget::AllBuffered, RpcBuffering::State, 1);
            },
            [](MatchWorld& w, size_t i) { return std::to_string(w.avatarOf(i, 0)->isDead); }},
        AnnouncementCase{
            "SyncDamage", [](NetworkView& v) { v.RPC("SyncDamage", RpcTarget::Others, 1.0f); },
            [](MatchWorld& w, size_t i) { return Number(w.avatarOf(i, 0)->body()->hitPoints); }},
        AnnouncementCase{"SetTeam",
                         [](NetworkView& v) {
                             // The team has to differ from the hunter's current one, as the state
                             // compares nothing but the team name; the string sent along is not
                             // looked at.
                             v.RPC("RPC_SetTeam", RpcTarget::AllBuffered, RpcBuffering::State,
                                   static_cast<int32_t>(Team::BIGFOOT), std::string("Forged"));
                         },
                         [](MatchWorld& w, size_t i) {
                             return std::string(TeamName(w.avatarOf(i, 0)->myTeam));
                         }},
        AnnouncementCase{"SetModelIndex",
                         [](NetworkView& v) {
                             // Index 0 shows as a change only if at least one copy had another
                             // index before.
                             v.RPC("SetModelIndex", RpcTarget::AllBuffered, RpcBuffering::State, 0);
                         },
                         [](MatchWorld& w, size_t i) {
                             return std::to_string(w.avatarOf(i, 0)->selectedModelIndex);
                         }},
        AnnouncementCase{
            "HealHunger", [](NetworkView& v) { v.RPC("RPC_HealHunger", RpcTarget::All); },
            [](MatchWorld& w, size_t i) { return Number(w.avatarOf(i, 0)->body()->hungerPoints); }},
        AnnouncementCase{"HealThirst",
                         [](NetworkView& v) { v.RPC("RPC_HealThirst", RpcTarget::All); },
                         [](MatchWorld& w, size_t i) {
                             return Number(w.avatarOf(i, 0)->body()->thirstPoints);
                         }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pinehunt::testing
