// The goggle power: its button's cycle, the highlights of the other team, the filter fade.

#include <gtest/gtest.h>

#include <cmath>

#include "support/FieldItemsWorld.h"

namespace pinehunt::testing {
namespace {

// Exercises the goggle power on simulated devices: who gets highlighted, how the filter fades, and
// how the button alternates between use and refill. This helper looks at one viewer's copy of
// another player's avatar and treats a missing copy or element as not highlighted, so a true
// result also proves that both exist. UseGoggle switches the highlights, the camera and the fade
// directly, while PowerButton calls for them on its own 20 s timers. The Advance steps are
// therefore chosen to land just before and just after a change.
bool Highlighted(FieldItemsWorld& world, size_t viewer, size_t owner) {
    NetworkPlayer* copy = world.avatarOf(viewer, owner);
    return copy != nullptr && copy->SelectedHudElement() != nullptr &&
           copy->SelectedHudElement()->activeSelf();
}

TEST(Goggles, InACoopMatchTheGogglesHighlightNobody) {
    FieldItemsWorld world(MatchWorldOptions::With(3));
    world.Press(0, [](GameManager& g) { g.UseGoggle(true); });
    for (size_t owner = 0; owner < 3; ++owner)
        EXPECT_FALSE(Highlighted(world, 0, owner)) << owner;
    // The camera goes on even in COOPS, where there is no other team to mark, so the missing
    // highlights are not due to the goggles being off.
    EXPECT_TRUE(world.manager(0)->HeighlightCamera->gameObject().activeSelf());
    world.Press(0, [](GameManager& g) { g.UseGoggle(false); });
    EXPECT_FALSE(world.manager(0)->HeighlightCamera->gameObject().activeSelf());
}

TEST(Goggles, WithABigfootPlayerTheHuntersSeeOnlyThatPlayerAndOffHidesEveryHighlight) {
    MatchWorldOptions options = MatchWorldOptions::With(3);
    options.gameMode = "IAMBIGFOOT";
    FieldItemsWorld world(options);
    // Runs on device 2 so that its own player changes team; the wait afterwards lets the change
    // reach device 0 before the goggles go on.
    world.On(2, [](NetworkClient&) { GameManager::SetPlayerTeam(Team::BIGFOOT); });
    world.Advance(0.5);
    world.Press(0, [](GameManager& g) { g.UseGoggle(true); });
    EXPECT_TRUE(Highlighted(world, 0, 2));
    EXPECT_FALSE(Highlighted(world, 0, 1)) << "own team";
    EXPECT_FALSE(Highlighted(world, 0, 0));

    // The Bigfoot player becomes a hunter while the goggles are on: off still hides it.
    world.On(2, [](NetworkClient&) { GameManager::SetPlayerTeam(Team::FPS); });
    world.Advance(0.5);
    world.Press(0, [](GameManager& g) { g.UseGoggle(false); });
    EXPECT_FALSE(Highlighted(world, 0, 2));
}

TEST(Goggles, TheFilterFadesInStepByStepAndSettlesAt086) {
    FieldItemsWorld world;
    NightVisionFilter& filter = *world.filter(0);
    ASSERT_FLOAT_EQ(filter.Fade, 0);
    world.Press(0, [](GameManager& g) { g.UseGoggle(true); });
    EXPECT_TRUE(filter.gameObject().activeSelf());
    // The first sample is taken right after the press and is expected to be 0.1 already, so the
    // first step does not wait for the timer.
    std::vector<float> seen{filter.Fade};
    for (int i = 0; i < 12; ++i) {
        world.Advance(0.1);
        // Keeps only changed values, so once the fade has settled the remaining samples add
        // nothing and the list stays at nine.
        if (std::abs(filter.Fade - seen.back()) > 1e-4f) seen.push_back(filter.Fade);
    }
    // The last step is only 0.06, because 0.8 + 0.1 would pass the top of 0.86.
    const std::vector<float> expected{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.86f};
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(seen[i], expected[i], 1e-4f) << i;

    world.Press(0, [](GameManager& g) { g.UseGoggle(false); });
    world.Advance(1.2);
    EXPECT_FLOAT_EQ(filter.Fade, 0);
    EXPECT_FALSE(filter.gameObject().activeSelf());
}

TEST(Goggles, ANewFadeStopsTheRunningOneAndFadeStaysInRange) {
    FieldItemsWorld world;
    NightVisionFilter& filter = *world.filter(0);
    world.Press(0, [](GameManager& g) { g.UseGoggle(true); });
    // Interrupts the fade part way up, while its routine still has steps to go.
    world.Advance(0.3);
    world.Press(0, [](GameManager& g) { g.UseGoggle(false); });
    // Each starts at the opposite end, so the first sample replaces both.
    float lowest = 1, highest = 0;
    for (int i = 0; i < 30; ++i) {
        world.Advance(0.1);
        lowest = std::min(lowest, filter.Fade);
        highest = std::max(highest, filter.Fade);
    }
    EXPECT_FLOAT_EQ(filter.Fade, 0) << "the on fade did not keep running";
    EXPECT_GE(lowest, 0);
    EXPECT_FALSE(filter.gameObject().activeSelf());
    // On while already on stays at the top.
    world.Press(0, [](GameManager& g) { g.UseGoggle(true); });
    world.Advance(1.5);
    world.Press(0, [](GameManager& g) { g.UseGoggle(true); });
    world.Advance(0.05);
    EXPECT_LE(filter.Fade, NightVisionFilter::kMaxFade + 1e-6f);
    EXPECT_LE(highest, NightVisionFilter::kMaxFade + 1e-6f);
}

TEST(Goggles, ThePowerCycles20sOnAnd20sFillingAndADoubleUseDoesNotDoubleTheRefill) {
    FieldItemsWorld world;
    bool picked = false;
    world.Press(0, [&](GameManager& g) { picked = g.PickupGoggle(); });
    EXPECT_TRUE(picked);
    world.Press(0, [&](GameManager& g) { picked = g.PickupGoggle(); });
    EXPECT_FALSE(picked) << "already shown";
    PowerButton& power = *world.power(0);
    EXPECT_FALSE(world.PowerUsable(0)) << "filling";
    world.Advance(19.5);
    EXPECT_FALSE(world.PowerUsable(0));
    // 19.5 + 0.6 makes 20.1 s, just past the 20 s filling time.
    world.Advance(0.6);
    ASSERT_TRUE(world.PowerUsable(0));

    world.On(0, [&](NetworkClient&) {
        power.UsePower();
        power.UsePower();  // a second press while active does nothing
    });
    EXPECT_TRUE(power.active());
    EXPECT_TRUE(power.radar->activeSelf());
    EXPECT_FALSE(world.PowerUsable(0));
    EXPECT_FLOAT_EQ(power.filler->fillAmount(), 0);
    world.Advance(19.9);
    EXPECT_TRUE(world.manager(0)->HeighlightCamera->gameObject().activeSelf()) << "still on";
    world.Advance(0.2);
    EXPECT_FALSE(power.active());
    EXPECT_FALSE(world.manager(0)->HeighlightCamera->gameObject().activeSelf());
    EXPECT_FALSE(power.radar->activeSelf());
    // About 10 s into the refill the count should be near 10; two refills running together would
    // have it near 20.
    world.Advance(10);
    EXPECT_NEAR(power.refilTimeCount, 10, 1) << "one refill, one step a second";
    world.Advance(9.5);
    EXPECT_FALSE(world.PowerUsable(0));
    // The refill began about 20.3 s ago by now, while at the check before it was about 19.6 s and
    // still short.
    world.Advance(0.7);
    EXPECT_TRUE(world.PowerUsable(0));
    EXPECT_FLOAT_EQ(power.filler->fillAmount(), 1);
    world.Advance(30);
    EXPECT_FALSE(power.active()) << "no second pending refill switched anything";
    EXPECT_TRUE(world.PowerUsable(0));
}

TEST(Goggles, ReenablingTheButtonWhileFillingStartsNoSecondFillingRoutine) {
    FieldItemsWorld world;
    world.Press(0, [](GameManager& g) { g.PickupGoggle(); });
    PowerButton& power = *world.power(0);
    // 5.5 s here and 5 s below make about 10 steps for one routine. If each re-enabling added
    // another, the count would be well above that.
    world.Advance(5.5);
    world.On(0, [&](NetworkClient&) {
        power.setEnabled(false);
        power.setEnabled(true);
        power.setEnabled(false);
        power.setEnabled(true);
    });
    world.Advance(5);
    EXPECT_NEAR(power.refilTimeCount, 10, 1) << "the count rises once a second";
}

}  // namespace
}  // namespace pinehunt::testing
