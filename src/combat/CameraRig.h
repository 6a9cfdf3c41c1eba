#pragma once
// The camera's step, apart from the engine: one call per frame over an input record (the
// camera-toggle button, the look and scroll axes) and a kit-state record (body, walker,
// look, sights, bob), returning the camera pose and what the kit must be told. The
// CameraControl component gathers the records and applies the result; tests drive the step
// directly.
//
// Conventions: `vertical` is the orbit's downward tilt in degrees (Euler x: positive looks
// down on the body), `horizontal` the yaw; the kit's look pitch is positive upwards, so the
// third-person tilt is -(look pitch + recoil). Smoothing the Part names without a formula
// ("damped to", "damped towards") is the critically damped spring Math::SmoothDamp;
// "approaches at k × frame time" is a linear interpolation by that fraction (clamped to 1).

#include <functional>
#include <limits>

#include "combat/KeptRotation.h"
#include "platform/engine/MathUtil.h"

namespace pinehunt {

struct CameraSettings {
    float returnSpeedAmt = 4;
    bool allowThirdPerson = true;
    bool allowFirstPerson = true;
    float landTime = 0.35f;
    float landAmt = 1;
    float camSmoothSpeed = 0.075f;
    float minZoom = 1.45f;
    float maxZoom = 10;
    float verticalMin = -25;
    float verticalMax = 85;
    float horizontalRotateSpeed = 5;
    float verticalRotateSpeed = 5;
    float sphereSizeTpCol = 0.3f;
    float rayTestPadding = -0.5f;
    float fpZoomHeadHeight = 1.27f;
    float tpModeSwitchZoomDist = 0.65f;
    // Third-person shoulder offset x, height y, extra distance z (scene setting).
    Vector3 offset{0.5f, 1.0f, 0};
    // Height of the first-person eye above the body's feet (scene setting).
    float eyeHeight = 1.6f;
};

struct CameraInputRecord {
    bool toggleDown = false;  // the camera-toggle button, this frame
    bool toggleHeld = false;
    bool toggleUp = false;
    Vector2 look{0, 0};  // look axes of this frame
    float scroll = 0;    // "Mouse Scroll Wheel"
    bool moveInput = false;
};

struct CameraKitRecord {
    Vector3 bodyPosition{0, 0, 0};
    Vector3 bodyUp{0, 1, 0};
    Vector3 bodyRight{1, 0, 0};
    bool parentedElsewhere = false;  // the body rides an object other than its own root
    double worldRecentredAt = -std::numeric_limits<double>::infinity();
    // Walker.
    float lean = 0;  // sideways lean offset (negative left)
    bool crouched = false, moving = false, sprinting = false, grounded = true, jumping = false;
    float fallingDistance = 0;
    double movingTime = -std::numeric_limits<double>::infinity();
    // Stance.
    bool prone = false, swimming = false, constantLook = false;
    // Look.
    float lookYaw = 0, lookPitch = 0, recoil = 0;
    // Sights and weapon.
    bool aiming = false, weaponReady = true, meleeSwingDelay = false, fpZoomForTp = false;
    bool firing = false, throwingGrenade = false, meleeAttack = false;
    // Bob and roll.
    Vector3 bobOffset{0, 0, 0}, bobAngles{0, 0, 0}, cameraAnimOffset{0, 0, 0},
        cameraAnimAngles{0, 0, 0};
    float strafeRoll = 0, lookRoll = 0, rollReturnSpeed = 8, swimRollReturnSpeed = 2;
};

struct CameraClock {
    float deltaTime = 0;
    float smoothDeltaTime = 0;
    float timeScale = 1;
    double time = 0;
    double timeSinceLevelLoad = 0;
};

// What the step asks of the kit and the scene this frame.
struct CameraEffects {
    bool enteredThirdPerson = false;  // look yaw takes `cameraYaw`; gun sway off
    bool leftThirdPerson = false;     // look reset to `cameraPitch`/`cameraYaw`; sway on;
                                      // the third-person model notes the switch time
    bool recentreLook = false;        // the look component takes `cameraYaw` once
    float cameraPitch = 0;            // kit convention (positive up)
    float cameraYaw = 0;
    float ironSightsJumpOffset = 0;
    bool ironSightsOffsetsZero = false;  // the body stands: no side and raise offsets
};

struct CameraPose {
    Vector3 position{0, 0, 0};
    Quaternion rotation = Math::Identity();
    Quaternion weaponRotation = Math::Identity();  // third person: the weapon object's
};

struct CameraRigState {
    bool initialised = false;
    bool thirdPersonActive = false;
    bool tpState = false;
    bool tpSwitching = false;
    bool tpScopeState = false;
    bool rotating = false;
    bool idleRotating = false;
    bool rotated = false;
    bool justSwitched = false;
    double pressTime = -1;
    float zoomDistance = 0, previousZoomDist = 0, smoothedDistance = 0, targetDistance = 0,
          currentDistance = 0, currentDistanceVelocity = 0;
    bool zoomState = false;
    Vector3 direction{0, 0, -1};
    Quaternion camRotation = Math::Identity();
    float vertical = 0, horizontal = 0;
    bool landArmed = false, landState = false;
    double landStartTime = 0;
    float landValue = 0, gunDown = 0;
    Vector3 tempLerpPos{0, 0, 0}, followVelocity{0, 0, 0};
    float lerpSpeedAmt = 0.075f;
    Vector3 offsetAmt{0, 0, 0};
    float stanceOffset = 0;
    float roll = 0;
    float returnSpeedAmt = 4;
    CameraPose pose;
};

// The sphere test behind the orbit: (centre, direction, distance) -> correction (<= 0).
using LineOfSightTest = std::function<float(Vector3 centre, Vector3 direction)>;

class CameraRig {
  public:
    // Angle modulo 360 (kept within ±360), then clamped to [min, max].
    static float ClampAngle(float angle, float min, float max);
    // The obstacle correction for a hit at `hitDistance` (none: 0).
    static float ObstacleCorrection(bool hit, float hitDistance, float zoomDistance,
                                    float padding) {
        return hit ? hitDistance - zoomDistance + padding : 0.0f;
    }

    CameraSettings settings;
    CameraRigState state;

    // One frame. Nothing happens (empty effects, pose unchanged) while the time scale, the
    // frame time, the smoothed frame time or the game time is 0.
    CameraEffects Step(const CameraInputRecord& input, const CameraKitRecord& kit,
                       const CameraClock& clock, const LineOfSightTest& lineOfSight);

    // The current pose (the camera's, also the starting one the component sets).
    void SetPose(Vector3 position, Quaternion rotation);

  private:
    void ViewToggle(const CameraInputRecord& input, const CameraKitRecord& kit,
                    const CameraClock& clock, CameraEffects& effects);
    void ScopedWeapon(const CameraKitRecord& kit, const CameraClock& clock, CameraEffects& effects);
    void FollowPoint(const CameraKitRecord& kit, const CameraClock& clock);
    void Stance(const CameraKitRecord& kit, const CameraClock& clock);
    void EnterThirdPerson(const CameraKitRecord& kit, CameraEffects& effects);
    void LeaveThirdPerson(const CameraClock& clock, CameraEffects& effects);
    void ThirdPerson(const CameraInputRecord& input, const CameraKitRecord& kit,
                     const CameraClock& clock, const LineOfSightTest& lineOfSight,
                     CameraEffects& effects);
    void FirstPerson(const CameraKitRecord& kit, const CameraClock& clock);
    void LandingDip(const CameraKitRecord& kit, const CameraClock& clock, CameraEffects& effects);
    // The camera's pitch (kit convention, positive up) and yaw of a rotation.
    void PitchYaw(Quaternion rotation, float& pitch, float& yaw);

    // The look and the bob's angles stand still on most frames, and then so does the pose.
    KeptEuler keptLook_, keptAngles_;
    KeptPitchYaw keptFacing_;
};

}  // namespace pinehunt
