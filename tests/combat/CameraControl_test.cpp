// The camera's step: view toggle, third-person orbit and zoom, pitch limits, obstacle
// test, landing dip, and the guards against content values and a gone local player.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "combat/CameraControl.h"
#include "combat/CameraRig.h"
#include "combat/KeptRotation.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SameBits.h"
#include "platform/kits/player/FirstPersonBody.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/TestDevice.h"

namespace pinehunt {
namespace {

// Frame counts in the rig tests convert at 60 per second: 6 frames are 0.1 s, 180 are 3 s.
constexpr float kDt = 1.0f / 60.0f;

// Drives the rig's Step directly, without a device or a scene. A test changes kit_, the clock or
// the input between frames, and rig_ carries its state from one frame to the next, so the order of
// the calls is part of each test.
class CameraRigTest : public ::testing::Test {
  protected:
    CameraEffects Frame(CameraInputRecord input = {}) {
        // Time moves before the step, so clock_.time still reads the moment of the latest step
        // when Frame returns. deltaTime stays fixed, which makes every step equally long.
        clock_.time += kDt;
        clock_.timeSinceLevelLoad += kDt;
        return rig_.Step(input, kit_, clock_, lineOfSight_);
    }
    void Frames(int n, CameraInputRecord input = {}) {
        for (int i = 0; i < n; ++i)
            Frame(input);
    }
    // Press and release fall on neighbouring frames, 1/60 s apart and far below the fifth of a
    // second that turns a press into a hold. From first person this enters the orbit; from third
    // person it starts the switch back.
    void Tap() {
        CameraInputRecord down;
        down.toggleDown = true;
        down.toggleHeld = true;
        Frame(down);
        CameraInputRecord up;
        up.toggleUp = true;
        Frame(up);
    }
    static CameraClock StartClock() {
        CameraClock c;
        c.deltaTime = kDt;
        c.smoothDeltaTime = kDt;
        // Has to be nonzero: at a time scale of 0 the step ignores input and leaves the pose
        // alone.
        c.timeScale = 1;
        c.time = 5;
        c.timeSinceLevelLoad = 5;
        return c;
    }

    CameraRig rig_;
    CameraKitRecord kit_;
    CameraClock clock_ = StartClock();
    // Left as constructed except in the wall test, so the other tests run with nothing in the
    // camera's way.
    LineOfSightTest lineOfSight_;
};

TEST_F(CameraRigTest, ATapEntersThirdPersonAtSixAndAHalfUnitsAndASecondTapSwitchesBack) {
    Frames(5);
    ASSERT_FALSE(rig_.state.thirdPersonActive);
    Tap();
    ASSERT_TRUE(rig_.state.thirdPersonActive);
    EXPECT_FLOAT_EQ(rig_.state.zoomDistance, 6.5f);
    EXPECT_FALSE(rig_.state.tpSwitching) << "the release of the entering tap does not switch";
    // Each frame closes 9 * kDt = 0.15 of the gap to the zoom distance. After 180 frames 0.85 to
    // the power of 180 of it is left, next to nothing.
    Frames(180);
    EXPECT_NEAR(rig_.state.smoothedDistance, 6.5f, 0.01f);

    Tap();
    ASSERT_TRUE(rig_.state.tpSwitching);
    float lastOrbit = rig_.state.smoothedDistance;
    int frames = 0;
    bool left = false;
    // The cap of 600 frames, or 10 s, lets a switch that never completes fail the test instead of
    // hanging it.
    while (frames++ < 600) {
        const CameraEffects effects = Frame();
        if (effects.leftThirdPerson) {
            left = true;
            break;
        }
        // Updated only after a frame that stayed in third person. Leaving resets smoothedDistance
        // to 0, so reading it after the loop would lose the last orbit distance.
        lastOrbit = rig_.state.smoothedDistance;
    }
    ASSERT_TRUE(left);
    EXPECT_FALSE(rig_.state.thirdPersonActive);
    EXPECT_GE(lastOrbit, 0.85f) << "still third person at or above 0.85";
    EXPECT_EQ(rig_.state.smoothedDistance, 0);
    EXPECT_EQ(rig_.state.currentDistance, 0);
}

TEST_F(CameraRigTest, EnteringWhileSprintingStartsTheOrbitCloser) {
    kit_.sprinting = true;
    Frames(2);
    CameraInputRecord down;
    down.toggleDown = true;
    // A start value that entering must overwrite. From 0.1 the first approach gives 0.1 + 6.4 *
    // 0.15 = 1.06; had the -1 been kept, it would give -1 + 7.5 * 0.15 = 0.125.
    rig_.state.smoothedDistance = -1;
    const CameraEffects effects = Frame(down);
    EXPECT_TRUE(effects.enteredThirdPerson);
    // 0.65 - 0.2 - 0.35 before this frame's approach towards the zoom distance.
    EXPECT_NEAR(rig_.state.smoothedDistance, 0.1f + (6.5f - 0.1f) * 9 * kDt, 1e-4);
}

TEST_F(CameraRigTest, HoldingTheToggleBeyondAFifthOfASecondOrbitsAndZoomsWithinLimits) {
    Frames(2);
    Tap();
    CameraInputRecord down;
    down.toggleDown = true;
    down.toggleHeld = true;
    Frame(down);
    CameraInputRecord held;
    held.toggleHeld = true;
    Frames(6, held);
    EXPECT_FALSE(rig_.state.rotating) << "0.1 s is a tap";
    // Together with the six frames before, this makes 18 frames or 0.3 s since the press, past the
    // limit of a fifth of a second.
    Frames(12, held);
    ASSERT_TRUE(rig_.state.rotating);

    // The three scrolls build on each other: 6.5 - 2.5 = 4; then 4 - 50 = -46, held at 1.45; then
    // 1.45 + 50 = 51.45, held at 10.
    held.scroll = 0.5f;
    Frame(held);
    EXPECT_FLOAT_EQ(rig_.state.zoomDistance, 4.0f) << "-5 per unit of scroll";
    held.scroll = 10;
    Frame(held);
    EXPECT_FLOAT_EQ(rig_.state.zoomDistance, 1.45f);
    held.scroll = -10;
    Frame(held);
    EXPECT_FLOAT_EQ(rig_.state.zoomDistance, 10.0f);

    CameraInputRecord up;
    up.toggleUp = true;
    Frame(up);
    EXPECT_FALSE(rig_.state.rotating);
    EXPECT_FALSE(rig_.state.tpSwitching) << "a long hold is not a tap";
    EXPECT_TRUE(rig_.state.thirdPersonActive);
}

TEST_F(CameraRigTest, WithoutHoldingTheScrollDoesNotZoom) {
    Frames(2);
    Tap();
    CameraInputRecord scroll;
    scroll.scroll = 1;
    kit_.moving = true;
    // If these frames counted, each would take 5 off the zoom, and the distance would end at its
    // lower limit of 1.45.
    Frames(3, scroll);
    EXPECT_FLOAT_EQ(rig_.state.zoomDistance, 6.5f);
}

TEST_F(CameraRigTest, ThirdPersonPitchNeverLeavesItsLimits) {
    Frames(2);
    Tap();
    kit_.moving = true;  // the orbit follows the look
    struct Case {
        float lookPitch;
        float vertical;
    };
    // The orbit's pitch is the look's pitch with its sign turned, then limited to -25 to 85: -80
    // gives 80, -120 gives 120 and is cut to 85, 60 gives -60 and is cut to -25. One frame per
    // case is enough because a moving body's orbit takes the look without smoothing.
    for (const Case& c : std::vector<Case>{{-80, 80}, {-120, 85}, {10, -10}, {60, -25}}) {
        kit_.lookPitch = c.lookPitch;
        Frame();
        EXPECT_FLOAT_EQ(rig_.state.vertical, c.vertical) << "look pitch " << c.lookPitch;
    }
    // Free orbit with a wild look input.
    kit_.moving = false;
    // A body at rest lets the look input add to the orbit's angle instead. Inputs of both signs,
    // far larger than the allowed range, push against both limits in turn.
    CameraInputRecord look;
    for (float y : {100.0f, -300.0f, 1000.0f}) {
        look.look = {0, y};
        Frames(3, look);
        EXPECT_GE(rig_.state.vertical, -25);
        EXPECT_LE(rig_.state.vertical, 85);
    }
}

TEST_F(CameraRigTest, AimingThroughTheSightsZoomsInAndAScopedWeaponGoesToFirstPerson) {
    Frames(2);
    Tap();
    kit_.moving = true;
    kit_.aiming = true;
    Frame();
    // Aiming takes the zoom to its nearest limit within one frame. The 6.5 from before has to be
    // remembered, since the next frame without aiming must bring it back.
    EXPECT_FLOAT_EQ(rig_.state.zoomDistance, 1.45f);
    kit_.aiming = false;
    Frame();
    EXPECT_FLOAT_EQ(rig_.state.zoomDistance, 6.5f) << "the previous zoom comes back";

    kit_.fpZoomForTp = true;
    kit_.aiming = true;
    const CameraEffects toSights = Frame();
    EXPECT_TRUE(toSights.leftThirdPerson);
    EXPECT_FALSE(rig_.state.thirdPersonActive);
    // Marks that third person was left for the sights, not by a tap. Without it, the end of aiming
    // could not tell that the orbit has to come back.
    EXPECT_TRUE(rig_.state.tpScopeState);
    kit_.aiming = false;
    const CameraEffects back = Frame();
    EXPECT_TRUE(back.enteredThirdPerson);
    EXPECT_TRUE(rig_.state.thirdPersonActive);
    EXPECT_FALSE(rig_.state.tpScopeState);
}

TEST(CameraRig, ClampAngleKeepsWithinAFullTurnAndThenTheLimits) {
    struct Case {
        float angle, min, max, expected;
    };
    // One full turn is taken off or added first, then the limits apply: 370 - 360 = 10 and -400 +
    // 360 = -40 lie within their limits, while 100 needs no turn and is cut to 85.
    for (const Case& c : std::vector<Case>{{370, -360, 360, 10},
                                           {-400, -360, 360, -40},
                                           {100, -25, 85, 85},
                                           {-30, -25, 85, -25},
                                           {40, -25, 85, 40}}) {
        EXPECT_FLOAT_EQ(CameraRig::ClampAngle(c.angle, c.min, c.max), c.expected)
            << c.angle << " in [" << c.min << ", " << c.max << "]";
    }
}

TEST_F(CameraRigTest, AWallBehindPullsTheOrbitIn) {
    // The stub gives the same correction whatever the two points are, so the test covers only what
    // the rig does with the result.
    lineOfSight_ = [](Vector3, Vector3) { return -4.0f; };  // a hit 2.5 units behind
    kit_.moving = true;
    Frames(2);
    Tap();
    Frames(240);
    EXPECT_FLOAT_EQ(rig_.state.targetDistance, -4.0f);
    // A zoom of 6.5 with a correction of -4 leaves 2.5, and the two smoothed parts have to add up
    // to that. The 240 frames, 4 s, give both time to settle.
    EXPECT_NEAR(rig_.state.currentDistance + rig_.state.smoothedDistance, 2.5f, 0.05f);
}

TEST_F(CameraRigTest, ALandingDipsTheGunForItsTimeThreeTimesLessWhileAiming) {
    for (bool aiming : {false, true}) {
        SCOPED_TRACE(aiming ? "aiming" : "hip");
        kit_.aiming = aiming;
        // A landing is the change from airborne to grounded, so each pass needs airborne frames
        // first; a body that stays grounded never dips.
        kit_.grounded = false;
        Frames(10);
        kit_.grounded = true;
        float lowest = 0;
        double dipEnded = -1;
        const double landed = clock_.time;
        for (int i = 0; i < 60; ++i) {
            const CameraEffects effects = Frame();
            lowest = std::min(lowest, rig_.state.gunDown);
            EXPECT_EQ(effects.ironSightsJumpOffset, rig_.state.gunDown);
            // The first grounded frame is left out, so that a landValue still at zero there is not
            // taken for the end of the dip. Only the first later zero is kept.
            if (dipEnded < 0 && i > 0 && rig_.state.landValue == 0) dipEnded = clock_.time;
        }
        // Half of 0.35 s falling at 1 per second, times 0.3 (0.1 aiming).
        const float depth = 0.175f * (aiming ? 0.1f : 0.3f);
        // The dip counts downwards as a negative offset: about -0.0525 from the hip (0.175 * 0.3)
        // and -0.0175 while aiming (0.175 * 0.1).
        EXPECT_NEAR(lowest, -depth, depth * 0.1f);
        EXPECT_NEAR(dipEnded - landed, 0.35, 2 * kDt);
        // After a full second the gun is back at exactly zero, so no rest of the dip adds to the
        // next one and the aiming pass starts level.
        EXPECT_EQ(rig_.state.gunDown, 0);
    }
}

TEST_F(CameraRigTest, NoDipShowsRightAfterTheBodyStartedMoving) {
    kit_.grounded = false;
    Frames(5);
    kit_.grounded = true;
    // The landing step comes one frame later, so the body has then been moving for only 1/60 s.
    kit_.movingTime = clock_.time;
    const CameraEffects effects = Frame();
    Frame();
    EXPECT_LT(rig_.state.gunDown, 0);
    EXPECT_EQ(effects.ironSightsJumpOffset, 0);
}

TEST_F(CameraRigTest, ASwitchDistanceAtOrBelowTheSprintShorteningKeepsThePoseFinite) {
    rig_.settings.tpModeSwitchZoomDist = 0.3f;
    kit_.sprinting = true;
    kit_.moving = true;
    Frames(2);
    Tap();
    // Normalising a vector of no length gives values that are not finite, and smoothing would
    // carry them into later frames. Every frame is therefore checked, and the message gives the
    // first bad one.
    for (int i = 0; i < 30; ++i) {
        Frame();
        const Vector3 p = rig_.state.pose.position;
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << i;
        ASSERT_TRUE(std::isfinite(rig_.state.direction.x));
    }
}

TEST_F(CameraRigTest, NothingMovesWhileTimeIsStopped) {
    Frames(3);
    const CameraRigState before = rig_.state;
    // Frame still adds to clock_.time and deltaTime keeps its value, so the rig has to go by
    // timeScale to know that the game is paused.
    clock_.timeScale = 0;
    CameraInputRecord down;
    down.toggleDown = true;
    Frame(down);
    EXPECT_FALSE(rig_.state.thirdPersonActive);
    EXPECT_EQ(rig_.state.pose.position, before.pose.position);
}

TEST_F(CameraRigTest, FirstPersonSitsAtTheEyeAndRollsWithTheLean) {
    kit_.bodyPosition = {1, 2, 3};
    kit_.lean = 0.5f;
    // Two seconds let the smoothed lean and roll settle before they are compared.
    Frames(120);
    // The eye is 1.6 above the body. The look has no yaw, so a lean of 0.5 moves the follow point
    // along x, from 1 to 1.5, and rolls the view by -3 degrees per unit, here -1.5.
    EXPECT_NEAR(rig_.state.pose.position.y, 2 + 1.6f, 1e-3);
    EXPECT_NEAR(rig_.state.pose.position.x, 1.5f, 1e-3) << "the follow point leans";
    EXPECT_NEAR(rig_.state.roll, -1.5f, 1e-3);
}

// The first-person pose is the look's rotation times the bob's, and the reported pitch and
// yaw those of the pose, on every frame: while the look and the bob stand still, after each
// kind of change, and back to an earlier value, whatever the step kept from before.
TEST_F(CameraRigTest, TheFirstPersonRotationFollowsEveryChangeOfTheLookAndTheBob) {
    struct Change {
        const char* what;
        void (*apply)(CameraKitRecord&);
    };
    // The changes pile up, since kit_ is not reset between entries: the recoil case still has the
    // yaw of 30 and the pitch of -12.5. Only the last entry clears everything. The two zero cases
    // matter because -0 equals 0 in a comparison although the bits differ.
    const Change changes[] = {
        {"nothing", [](CameraKitRecord&) {}},
        {"yaw", [](CameraKitRecord& k) { k.lookYaw = 30; }},
        {"nothing again", [](CameraKitRecord&) {}},
        {"pitch", [](CameraKitRecord& k) { k.lookPitch = -12.5f; }},
        {"recoil", [](CameraKitRecord& k) { k.recoil = 2; }},
        {"bob angles",
         [](CameraKitRecord& k) {
             k.bobAngles = {1, -0.5f, 0.25f};
         }},
        {"animation angles",
         [](CameraKitRecord& k) {
             k.cameraAnimAngles = {0, 3, 0};
         }},
        {"lean (the roll)", [](CameraKitRecord& k) { k.lean = 0.5f; }},
        {"yaw back", [](CameraKitRecord& k) { k.lookYaw = 0; }},
        {"yaw to -0", [](CameraKitRecord& k) { k.lookYaw = -0.0f; }},
        {"yaw to 0", [](CameraKitRecord& k) { k.lookYaw = 0.0f; }},
        {"everything back", [](CameraKitRecord& k) { k = CameraKitRecord{}; }},
    };
    for (const Change& change : changes) {
        change.apply(kit_);
        // The first frame meets the change; the next two repeat it with the same look, where a
        // kept rotation may be used again.
        for (int frame = 0; frame < 3; ++frame) {
            SCOPED_TRACE(std::string(change.what) + ", frame " + std::to_string(frame));
            const CameraEffects effects = Frame();
            // Pitch and recoil are added before the sign turns: -12.5 with a recoil of 2 gives
            // -(-12.5 + 2) = 10.5 degrees.
            const Quaternion look = Math::Euler(-(kit_.lookPitch + kit_.recoil), kit_.lookYaw, 0);
            // The roll is smoothed by the step, so it is read from the rig after Frame and not
            // worked out from the lean. A value read before the step would be one frame old.
            const Vector3 angles =
                kit_.cameraAnimAngles + kit_.bobAngles + Vector3(0, 0, rig_.state.roll);
            // The comparison is by bits, so the order of the product counts: the look first, then
            // the bob within it.
            EXPECT_TRUE(SameBits(rig_.state.pose.rotation, look * Math::Euler(angles)));
            const PitchAndYaw facing = PitchYawOf(rig_.state.pose.rotation);
            EXPECT_TRUE(SameBits(effects.cameraPitch, facing.pitch));
            EXPECT_TRUE(SameBits(effects.cameraYaw, facing.yaw));
        }
    }
}

// A kept rotation is the one worked out anew, for angles and rotations that repeat, change
// in one part, differ only in the sign of a zero, or are not numbers (a NaN is kept by its
// bits; it never equals itself).
TEST(KeptRotation, GivesWhatANewCallGives) {
    const float nan = std::nanf("");
    // The order matters, as each entry tests what was kept from the ones before: equal neighbours
    // should repeat an answer, {10, 20, 31} differs in one part, and the later entries swap the
    // sign of a zero or repeat a NaN.
    const Vector3 angles[] = {{0, 0, 0},    {0, 0, 0},     {10, 20, 30}, {10, 20, 30},
                              {10, 20, 31}, {-0.0f, 0, 0}, {0, 0, 0},    {0, -0.0f, 0},
                              {nan, 0, 0},  {nan, 0, 0},   {10, 20, 30}};
    // One keeper of each kind serves the whole list; new ones per entry would have nothing old to
    // return by mistake.
    KeptEuler kept;
    KeptPitchYaw keptFacing;
    for (const Vector3& a : angles) {
        SCOPED_TRACE(::testing::Message() << a.x << " " << a.y << " " << a.z);
        const Quaternion fresh = Math::Euler(a.x, a.y, a.z);
        EXPECT_TRUE(SameBits(kept(a), fresh));
        // Fed with the fresh rotation, not the kept one, so an error in KeptEuler cannot pass into
        // this check.
        const PitchAndYaw facing = keptFacing(fresh);
        const PitchAndYaw freshFacing = PitchYawOf(fresh);
        EXPECT_TRUE(SameBits(facing.pitch, freshFacing.pitch));
        EXPECT_TRUE(SameBits(facing.yaw, freshFacing.yaw));
    }
    // The old pitch and yaw, by their own formula.
    const Quaternion r = Math::Euler(-20, 45, 0);
    // Yaw is the heading of the turned forward vector in the ground plane, from its x and z. Pitch
    // is reported with the opposite sign to the Euler angle: -20 in, 20 out.
    const Vector3 forward = r * Math::Forward();
    EXPECT_NEAR(PitchYawOf(r).pitch, 20, 1e-4);
    EXPECT_FLOAT_EQ(PitchYawOf(r).yaw, glm::degrees(std::atan2(forward.x, forward.z)));
}

// --- The component ----------------------------------------------------------------------

class CameraControlTest : public ::testing::Test {
  protected:
    CameraControlTest() {
        camera_ = &GameObject::Create("Main Camera");
        control_ = &camera_->AddComponent<CameraControl>();
        // No tap has entered third person here, so the distance that AdjustLineOfSight measures
        // against is set by hand.
        control_->rig.state.zoomDistance = 6.5f;
    }
    GameObject& Wall(const std::string& tag, float z) {
        GameObject& wall = GameObject::Create("Wall");
        wall.setTag(tag);
        wall.transform().setPosition({0, 0, z});
        BoxCollider& box = wall.AddComponent<BoxCollider>();
        // The box is 1 deep, so a wall placed at z = -3 has its near face at -2.5.
        box.setSize({10, 10, 1});
        box.setStatic(true);
        // The sight test runs right after this, with no frame between, so the physics world has to
        // take over the wall's position now.
        Physics::World().SyncTransforms();
        return wall;
    }

    // Constructed before the fixture's constructor body runs, so there is a device for the camera
    // object it creates. The two pointers below do not own what they point to.
    testing::TestDevice device_;
    GameObject* camera_;
    CameraControl* control_;
};

TEST_F(CameraControlTest, AWallPullsTheCameraInButAPickupOrANoHitMarkDoesNot) {
    struct Case {
        const char* tag;
        bool counts;
    };
    for (const Case& c :
         std::vector<Case>{{"Untagged", true}, {"Usable", false}, {"NoHitMark", false}}) {
        SCOPED_TRACE(c.tag);
        GameObject& wall = Wall(c.tag, -3);
        // The second point lies only 1 unit behind, yet the wall at 2.5 counts, so the test
        // reaches past it. A negative result is how far to pull in, here -4.8; zero means no
        // correction.
        const float correction = control_->AdjustLineOfSight({0, 0, 0}, {0, 0, -1});
        if (c.counts) {
            // The sphere (0.3) meets the wall's face at 2.5: 2.2 - 6.5 - 0.5.
            EXPECT_NEAR(correction, 2.2f - 6.5f - 0.5f, 0.02f);
        } else {
            EXPECT_EQ(correction, 0);
        }
        Destroy(wall);
        // Destroy takes effect at the end of a frame. Without this one, the old wall would still
        // stand in the way when the next case runs.
        device_.Frame();
    }
    EXPECT_EQ(control_->AdjustLineOfSight({0, 0, 0}, {0, 0, -1}), 0) << "open air";
}

TEST_F(CameraControlTest, TheLocalPlayerReadsAsGoneAfterItsDeathUntilANewOneIsSet) {
    GameObject& body = GameObject::Create("FPSPlayer");
    body.AddComponent<FirstPersonBody>();
    // The null weapons argument is allowed and reads back as null, independently of the body.
    control_->SetLocalPlayer(&body, nullptr);
    EXPECT_NE(control_->LocalBody(), nullptr);
    EXPECT_EQ(control_->LocalWeapons(), nullptr);
    Destroy(body);
    // The object still exists until the frame ends, but the getter must already treat it as gone.
    // The check after the frame covers the time when the object has really been removed and a
    // plain pointer would dangle.
    EXPECT_EQ(control_->LocalBody(), nullptr) << "leaving at the end of the frame";
    device_.Frame();
    EXPECT_EQ(control_->LocalBody(), nullptr);
    device_.Frame();  // the camera step skips without a player

    GameObject& revived = GameObject::Create("FPSPlayer");
    revived.AddComponent<FirstPersonBody>();
    control_->SetLocalPlayer(&revived, nullptr);
    // Compared with the new object's own component, since a non-null result alone would not show
    // which body is meant.
    EXPECT_EQ(control_->LocalBody(), revived.GetComponent<FirstPersonBody>());
}

}  // namespace
}  // namespace pinehunt
