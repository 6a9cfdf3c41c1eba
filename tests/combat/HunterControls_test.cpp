// The hunter played through the HUD's touch controls in a match: the stick walks, the look
// pad turns, the fire button fires, the camera button switches views.

#include "combat/HunterControls.h"
#include "CombatMatch.h"
#include "content/ControlsContent.h"
#include "platform/input/TouchScript.h"
#include "platform/kits/player/LookControl.h"
#include "platform/kits/player/Weapon.h"

namespace pinehunt::testing {
namespace {

// Finds the control by the button it presses, so the tests follow the layout content instead of
// naming controls themselves. The first match wins; a button without a control gives an empty
// name.
std::string ControlFor(const std::string& button) {
    for (const ControlLayoutEntry& e : ControlsContent::Shared().controls) {
        if (e.button == button) return e.name;
    }
    return "";
}

// The first control marked as a stick, or an empty name when the layout has none.
std::string Stick() {
    for (const ControlLayoutEntry& e : ControlsContent::Shared().controls) {
        if (e.stick) return e.name;
    }
    return "";
}

TEST(HunterControls, TheFireButtonFiresTheWeaponInHandWhileHeld) {
    CombatMatch match;
    match.On(0, [](NetworkClient&) {
        // Automatic fire is off, so the shots counted below can come only from the button.
        ToggleAutoshoot::SetAutoShoot(false);
        return 0;
    });
    TouchScript touch;
    HunterControls& controls = *match.On(0, [&](NetworkClient&) {
        return match.local(0)->fpsPlayer->GetComponent<HunterControls>();
    });
    ASSERT_TRUE(match.On(0, [&](NetworkClient&) { return touch.Hold(ControlFor("Fire")); }));
    match.Advance(0.5);
    // The exact number depends on the weapon's rate of fire, so it is kept and compared with the
    // count after the release.
    const int held = controls.shots();
    EXPECT_GT(held, 0);
    match.On(0, [&](NetworkClient&) { return touch.Release(ControlFor("Fire")); });
    match.Advance(0.5);
    EXPECT_EQ(controls.shots(), held) << "released: no more shots";
}

TEST(HunterControls, TheStickWalksTheAvatarAndTheLookPadTurnsIt) {
    CombatMatch match;
    TouchScript touch;
    const Vector3 start =
        match.On(0, [&](NetworkClient&) { return match.local(0)->transform().position(); });
    // The push is forward only: z has to grow by more than one unit while x stays within 0.05.
    ASSERT_TRUE(match.On(0, [&](NetworkClient&) {
        return touch.PushStick(Stick(), {0, 0.5f}, ControlsContent::Shared().stickRadius);
    }));
    match.Advance(1.0);
    // The stick is centred before the position is read, so the avatar is not still being driven
    // during the look test.
    match.On(0, [&](NetworkClient&) { return touch.PushStick(Stick(), {0, 0}, 1); });
    const Vector3 walked =
        match.On(0, [&](NetworkClient&) { return match.local(0)->transform().position(); });
    EXPECT_GT(walked.z - start.z, 1.0f) << "forward, at walking speed";
    EXPECT_NEAR(walked.x, start.x, 0.05f);

    LookControl& look = *match.On(
        0, [&](NetworkClient&) { return match.local(0)->fpsCamera->GetComponent<LookControl>(); });
    const float yaw = look.yaw();
    ASSERT_TRUE(match.On(0, [&](NetworkClient&) {
        return touch.Swipe(ControlsContent::Shared().lookPad, {100, 0});
    }));
    match.Advance(0.1);
    // The turn is taken as an angle difference, not a subtraction, so a yaw passing from 350 to 10
    // degrees counts as 20.
    const float turned = Math::DeltaAngle(yaw, look.yaw());
    // The swipe of 100 is scaled twice, by the content's sensitivity and by the control's own
    // factor.
    EXPECT_NEAR(turned, 100 * ControlsContent::Shared().lookSensitivity * look.sensitivity, 0.01f);
    EXPECT_NEAR(
        match.On(0, [&](NetworkClient&) { return match.local(0)->transform().eulerAngles().y; }),
        look.yaw(), 0.01f)
        << "the avatar turns with the view";
}

// A half push of the stick walks; with the run button held the same push runs.
TEST(HunterControls, TheRunButtonRunsAHalfPushedStick) {
    CombatMatch match;
    TouchScript touch;
    // Measures one second of the same push, with or without the run button. It reads its own start
    // position, because the second run begins where the first one ended.
    auto walked = [&](bool run) {
        const Vector3 start =
            match.On(0, [&](NetworkClient&) { return match.local(0)->transform().position(); });
        match.On(0, [&](NetworkClient&) {
            if (run) {
                // An EXPECT, since an ASSERT cannot be used in a lambda that returns a value.
                EXPECT_TRUE(touch.Hold(ControlFor(HunterControls::kRun)));
            }
            return touch.PushStick(Stick(), {0, 0.5f}, ControlsContent::Shared().stickRadius);
        });
        match.Advance(1.0);
        match.On(0, [&](NetworkClient&) {
            if (run) touch.Release(ControlFor(HunterControls::kRun));
            return touch.PushStick(Stick(), {0, 0}, 1);
        });
        // Both controls are released and the avatar gets time to come to rest, so no speed carries
        // over into the next measurement.
        match.Advance(0.5);
        const Vector3 end =
            match.On(0, [&](NetworkClient&) { return match.local(0)->transform().position(); });
        return Math::Distance(start, end);
    };
    const float walking = walked(false);
    const float running = walked(true);
    EXPECT_GT(walking, 1.0f);
    // A ratio keeps the test free of the configured speeds: a walk of 2 units would need a run of
    // more than 3.
    EXPECT_GT(running, walking * 1.5f);
}

TEST(HunterControls, TheCameraButtonSwitchesToThirdPersonAndBack) {
    CombatMatch match;
    TouchScript touch;
    CameraControl& camera = *match.On(0, [&](NetworkClient&) {
        return match.local(0)->fpsCamera->GetComponent<CameraControl>();
    });
    const std::string button = ControlFor(CameraControl::kToggleButton);
    // Without a control for the camera button the taps below would have nothing to press, so the
    // test stops here.
    ASSERT_FALSE(button.empty());
    match.On(0, [&](NetworkClient&) { return touch.Tap(button); });
    match.Advance(1.0);
    EXPECT_TRUE(camera.thirdPersonActive());
    // The eye is worked out from the avatar, 1.6 above its position, because the camera itself has
    // moved away by now.
    const Vector3 eye = match.On(0, [&](NetworkClient&) {
        return match.local(0)->transform().position() + Vector3(0, 1.6f, 0);
    });
    EXPECT_GT(Math::Distance(camera.transform().position(), eye), 3.0f) << "behind the body";
    match.On(0, [&](NetworkClient&) { return touch.Tap(button); });
    match.Advance(1.5);
    EXPECT_FALSE(camera.thirdPersonActive());
}

}  // namespace
}  // namespace pinehunt::testing
