// Dropping the aim-point marker: refused on the sky, stuck to a creature, moved by a second
// drop, kept when its creature dies.

#include "CombatMatch.h"
#include "combat/MarkerDataUpdate.h"
#include "platform/engine/ui/Text.h"
#include "platform/kits/player/LookControl.h"

namespace pinehunt::testing {
namespace {

// Counts the markers in phone i's own world. Asking each phone in turn shows both a marker that
// never arrived and a second one left behind.
size_t MarkersOn(CombatMatch& match, size_t i) {
    return match.On(i, [&](NetworkClient&) {
        return match.device(i).world().FindObjectsOfType<MarkerDataUpdate>().size();
    });
}

void Drop(CombatMatch& match, size_t i) {
    // The marker is fetched first, since MarkerOf enters and leaves the device's scope by itself;
    // the drop then runs in a scope of its own.
    Marker& marker = match.MarkerOf(i);
    match.On(i, [&](NetworkClient&) {
        marker.DropMarker();
        return 0;
    });
}

TEST(Marker, MarkingTheSkyShowsCantMarkHereInRed) {
    CombatMatch match;
    match.On(0, [&](NetworkClient&) {
        // Tips the view to 85 degrees so that nothing lies under the crosshair. The ASSERT after
        // the wait confirms it, as the refusal would otherwise prove nothing.
        match.local(0)->fpsCamera->GetComponent<LookControl>()->ResetTo(85, 0);
        return 0;
    });
    match.Advance(0.2);
    ASSERT_EQ(match.On(0, [](NetworkClient&) { return Marker::Aim().markerObject.get(); }),
              nullptr);
    Drop(match, 0);
    bool shown = false;
    // The notice may be in any slot, so all are searched. Empty slots and hidden ones, which may
    // hold old text, are passed over.
    for (const Ref<Text>& slot : match.manager(0)->SideNoticification) {
        if (slot && slot->gameObject().activeSelf() && slot->text == "Can't Mark Here") {
            shown = true;
            EXPECT_EQ(slot->color, Color::red());
        }
    }
    EXPECT_TRUE(shown);
    EXPECT_FALSE(match.MarkerOf(0).inGameMarker);
    EXPECT_EQ(MarkersOn(match, 0), 0u);
}

TEST(Marker, AMarkerFollowsItsCreatureAndASecondDropMovesTheSameMarker) {
    CombatMatch match(2);
    CreatureAI& bear = match.CreatureAhead(0, "Bear", 20);
    match.On(0, [](NetworkClient&) {
        ToggleAutoshoot::SetAutoShoot(false);  // keep the bear alive
        return 0;
    });
    match.Advance(0.2);
    Drop(match, 0);
    GameObject* marker = match.MarkerOf(0).inGameMarker.get();
    ASSERT_NE(marker, nullptr);
    match.Advance(0.5);
    EXPECT_EQ(MarkersOn(match, 0), 1u);
    EXPECT_EQ(MarkersOn(match, 1), 1u) << "the other hunters see it";
    // The position is kept as the base for the next step: only the change is compared, so it does
    // not matter where on the bear the marker landed.
    const Vector3 dropped =
        match.On(0, [&](NetworkClient&) { return marker->transform().position(); });

    match.On(0, [&](NetworkClient&) {
        bear.transform().Translate(Vector3(5, 0, 0));
        return 0;
    });
    match.Advance(0.1);
    const Vector3 followed =
        match.On(0, [&](NetworkClient&) { return marker->transform().position(); });
    // The bear moved 5 along x and not at all along z, and the marker must have done the same.
    EXPECT_NEAR(followed.x - dropped.x, 5, 1e-3);
    EXPECT_NEAR(followed.z, dropped.z, 1e-3);

    // Back under the crosshair: the next drop moves the same marker.
    match.On(0, [&](NetworkClient&) {
        // Undoes the step of 5 to the side and brings the bear 5 closer, from 20 to 15. The
        // physics world is synchronised at once so that the aim finds the box in its new place.
        bear.transform().Translate(Vector3(-5, 0, -5));
        Physics::World().SyncTransforms();
        return 0;
    });
    match.Advance(0.2);
    Drop(match, 0);
    // The same address means the marker was moved; a new one in its place would still give a count
    // of one below.
    EXPECT_EQ(match.MarkerOf(0).inGameMarker.get(), marker);
    match.Advance(0.5);
    EXPECT_EQ(MarkersOn(match, 0), 1u);
    EXPECT_EQ(MarkersOn(match, 1), 1u);
}

TEST(Marker, AMarkerSurvivesItsCreaturesDeathWithoutAGhostElsewhere) {
    CombatMatch match(2);
    CreatureAI& bear = match.CreatureAhead(0, "Bear", 20);
    match.Advance(0.2);
    Drop(match, 0);
    GameObject* marker = match.MarkerOf(0).inGameMarker.get();
    ASSERT_NE(marker, nullptr);
    match.Advance(0.5);
    // Read before the creature is destroyed, because the marker must stay at exactly this point
    // afterwards.
    const Vector3 before =
        match.On(0, [&](NetworkClient&) { return marker->transform().position(); });
    // A marker that hangs on the creature as a child would be destroyed along with it, so it has
    // to be let go first.
    match.On(0, [&](NetworkClient&) {
        Destroy(bear.gameObject());
        return 0;
    });
    match.Advance(0.5);
    ASSERT_TRUE(match.MarkerOf(0).inGameMarker) << "the marker did not go with the creature";
    EXPECT_EQ(match.On(0, [&](NetworkClient&) { return marker->transform().position(); }), before);
    EXPECT_EQ(MarkersOn(match, 0), 1u);
    EXPECT_EQ(MarkersOn(match, 1), 1u);

    // The next drop, on another creature, moves that same marker: no second one anywhere.
    match.CreatureAhead(0, "Wolf", 15);
    // The aim needs a moment to find the new creature before the drop.
    match.Advance(0.2);
    Drop(match, 0);
    EXPECT_EQ(match.MarkerOf(0).inGameMarker.get(), marker);
    match.Advance(0.5);
    EXPECT_EQ(MarkersOn(match, 0), 1u);
    EXPECT_EQ(MarkersOn(match, 1), 1u);
}

TEST(Marker, AMarkerDestroyedOtherwiseIsMadeAnewAtTheNextDrop) {
    CombatMatch match;
    match.On(0, [](NetworkClient&) {
        ToggleAutoshoot::SetAutoShoot(false);
        return 0;
    });
    match.CreatureAhead(0, "Bear", 20);
    match.Advance(0.2);
    Drop(match, 0);
    GameObject* first = match.MarkerOf(0).inGameMarker.get();
    ASSERT_NE(first, nullptr);
    // Destroyed through the network client, not by the marker's own code, so the hunter's
    // reference has to notice the loss by itself.
    match.On(0, [&](NetworkClient& client) { return client.Destroy(*first); });
    match.Advance(0.1);
    Drop(match, 0);
    // Only presence and number are checked. `first` points to a destroyed object, and its address
    // would say nothing about the new marker.
    EXPECT_TRUE(match.MarkerOf(0).inGameMarker);
    EXPECT_EQ(MarkersOn(match, 0), 1u);
}

}  // namespace
}  // namespace pinehunt::testing
