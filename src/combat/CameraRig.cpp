/*
 * Computes the camera pose from plain input, kit and clock records, without touching engine
 * objects. Step runs the parts in a fixed order: view switches, the smoothed follow point, the
 * stance height, then one of the two views, which writes state.pose, and last the landing dip. The
 * parts share their running values through state, so one rig serves one camera. What the caller
 * must do outside the rig, such as turning the look component, is returned as effects.
 */
#include "combat/CameraRig.h"

#include <algorithm>
#include <cmath>

namespace pinehunt {

namespace {
// A tap is released within 30 frames of its press; a hold beyond 0.2 s orbits.
constexpr float kTapFrames = 30;
constexpr double kOrbitHoldSeconds = 0.2;
// The follow point does not smooth right after the body starts or stops moving.
constexpr double kMovingSettle = 0.75;
// The orbit distance the sideways shoulder shift is divided by never goes below this:
// content can set a switch distance that makes the smoothed distance 0 or negative.
constexpr float kMinShiftDistance = 0.05f;
// The smoothed distance only creeps towards its goal, so the switch to first person counts as
// complete within this margin.
constexpr float kSwitchCompleteMargin = 0.2f;
constexpr float kSprintEntryShortening = 0.35f;

// Share of the remaining gap to close in one step. The clamp makes a long frame land on the goal
// instead of passing it: rate 9 and 0.2 s give 1, not 1.8.
float Fraction(float rate, float dt) {
    return std::clamp(rate * dt, 0.0f, 1.0f);
}

}  // namespace

// Wraps before clamping: 370 within ±360 becomes 10. It does not convert to signed form, so 350
// within -80 to 80 gives 80, not -10.
float CameraRig::ClampAngle(float angle, float min, float max) {
    angle = std::fmod(angle, 360.0f);  // keeps the sign, so within ±360
    return std::clamp(angle, min, max);
}

void CameraRig::SetPose(Vector3 position, Quaternion rotation) {
    state.pose.position = position;
    state.pose.rotation = rotation;
}

CameraEffects CameraRig::Step(const CameraInputRecord& input, const CameraKitRecord& kit,
                              const CameraClock& clock, const LineOfSightTest& lineOfSight) {
    CameraEffects effects;
    // The third-person turn divides by timeScale, so a paused step must stop here. state.pose
    // stays as it was, and the step's input is ignored.
    if (clock.timeScale == 0 || clock.deltaTime == 0 || clock.smoothDeltaTime == 0 ||
        clock.time == 0) {
        return effects;
    }
    if (!state.initialised) {
        state.initialised = true;
        state.tempLerpPos = kit.bodyPosition;
        state.offsetAmt = settings.offset;
        state.lerpSpeedAmt = settings.camSmoothSpeed;
        state.returnSpeedAmt = settings.returnSpeedAmt;
    }
    // Both switches come before FollowPoint, which adds lean only in first person, and before the
    // choice of view below, so both see the new view in the same step.
    ViewToggle(input, kit, clock, effects);
    ScopedWeapon(kit, clock, effects);
    FollowPoint(kit, clock);
    Stance(kit, clock);
    if (state.thirdPersonActive) {
        ThirdPerson(input, kit, clock, lineOfSight, effects);
    } else {
        FirstPerson(kit, clock);
    }
    LandingDip(kit, clock, effects);
    // A switch reports the angles the camera had at the switch; otherwise the current ones.
    if (!effects.enteredThirdPerson && !effects.leftThirdPerson)
        PitchYaw(state.pose.rotation, effects.cameraPitch, effects.cameraYaw);
    return effects;
}

void CameraRig::PitchYaw(Quaternion rotation, float& pitch, float& yaw) {
    const PitchAndYaw facing = keptFacing_(rotation);
    pitch = facing.pitch;
    yaw = facing.yaw;
}

// From first person the press itself switches, and justSwitched keeps the release of that press
// from switching back. In third person a tap sets tpSwitching, which ThirdPerson carries out over
// the following steps, while a longer hold orbits until release unless the player is aiming.
void CameraRig::ViewToggle(const CameraInputRecord& input, const CameraKitRecord& kit,
                           const CameraClock& clock, CameraEffects& effects) {
    if (!settings.allowThirdPerson) return;
    if (input.toggleDown) {
        state.pressTime = clock.time;
        state.justSwitched = false;
        if (!state.thirdPersonActive) {
            EnterThirdPerson(kit, effects);
            state.justSwitched = true;
        }
    }
    const bool pressed = state.pressTime >= 0;
    if (pressed && input.toggleHeld && !kit.aiming &&
        clock.time - state.pressTime > kOrbitHoldSeconds) {
        state.rotating = true;
    }
    if (pressed && input.toggleUp) {
        // The limit scales with this frame's length: at 1/60 s it is 0.5 s.
        const bool tap = clock.time - state.pressTime <= kTapFrames * clock.deltaTime;
        if (tap && !state.justSwitched && !state.rotating && state.thirdPersonActive &&
            settings.allowFirstPerson && !state.tpSwitching) {
            state.tpSwitching = true;
        }
        state.rotating = false;
        state.justSwitched = false;
        state.pressTime = -1;
    }
}

void CameraRig::ScopedWeapon(const CameraKitRecord& kit, const CameraClock& clock,
                             CameraEffects& effects) {
    if (!kit.fpZoomForTp) return;
    if (state.thirdPersonActive && kit.aiming && kit.weaponReady) {
        // Remembers that aiming, not the toggle button, ended third person, so that lowering the
        // sights brings it back.
        state.tpScopeState = true;
        LeaveThirdPerson(clock, effects);
    } else if (state.tpScopeState && !kit.aiming) {
        state.tpScopeState = false;
        EnterThirdPerson(kit, effects);
    }
}

void CameraRig::FollowPoint(const CameraKitRecord& kit, const CameraClock& clock) {
    Vector3 target = kit.bodyPosition;
    if (!state.thirdPersonActive) target += kit.bodyRight * kit.lean;
    // Smoothing after the origin moved would sweep the camera across the whole shift, so the point
    // jumps and its velocity is reset.
    if (clock.time - kit.worldRecentredAt <= 0.1 * clock.timeScale) {
        state.tempLerpPos = target;
        state.followVelocity = Vector3(0);
        return;
    }
    if (clock.time - kit.movingTime < kMovingSettle) {
        state.lerpSpeedAmt = 0;
    } else {
        const float goal = kit.parentedElsewhere ? 0.01f : settings.camSmoothSpeed;
        // lerpSpeedAmt is SmoothDamp's smoothing time. It changes by at most the step's length, so
        // the lag builds up gradually: from 0, a goal of 0.1 takes five steps of 0.02 s.
        state.lerpSpeedAmt = Math::MoveTowards(state.lerpSpeedAmt, goal, clock.deltaTime);
    }
    if (state.lerpSpeedAmt <= 0) {
        state.tempLerpPos = target;
        state.followVelocity = Vector3(0);
        return;
    }
    state.tempLerpPos = Math::SmoothDamp(state.tempLerpPos, target, state.followVelocity,
                                         state.lerpSpeedAmt, clock.deltaTime);
}

// Crouching counts only while moving; otherwise the later cases decide, with 0 if none fits. Both
// views use the offset, and a 0.02 s step closes 8% of its gap.
void CameraRig::Stance(const CameraKitRecord& kit, const CameraClock& clock) {
    float target = 0;
    if (kit.crouched && kit.moving) {
        target = 0.5f * state.offsetAmt.y;
    } else if (kit.prone) {
        target = -0.7f * state.offsetAmt.y;
    } else if (kit.swimming && kit.aiming) {
        target = -0.3f * state.offsetAmt.y;
    }
    state.stanceOffset += (target - state.stanceOffset) * Fraction(4, clock.deltaTime);
}

void CameraRig::EnterThirdPerson(const CameraKitRecord& kit, CameraEffects& effects) {
    state.thirdPersonActive = true;
    state.tpState = true;
    state.tpSwitching = false;
    // The orbit turns on from the current view instead of snapping to its goal. Pitch is negated
    // below because vertical counts the other way.
    state.camRotation = state.pose.rotation;
    float pitch = 0, yaw = 0;
    PitchYaw(state.pose.rotation, pitch, yaw);
    state.horizontal = yaw;
    state.vertical = ClampAngle(-pitch, settings.verticalMin, settings.verticalMax);
    state.currentDistance = 0;
    state.currentDistanceVelocity = 0;
    // Starts a little below the switch distance and eases towards zoomDistance from there: a
    // switch distance of 1 gives 0.8, or 0.45 when sprinting.
    state.smoothedDistance = settings.tpModeSwitchZoomDist - kSwitchCompleteMargin -
                             (kit.sprinting ? kSprintEntryShortening : 0.0f);
    state.zoomDistance = 0.65f * settings.maxZoom;
    state.zoomState = false;
    effects.enteredThirdPerson = true;
    effects.cameraPitch = pitch;
    effects.cameraYaw = yaw;
}

void CameraRig::LeaveThirdPerson(const CameraClock&, CameraEffects& effects) {
    // Read before FirstPerson overwrites the pose, so the look can continue from where the orbit
    // faced.
    PitchYaw(state.pose.rotation, effects.cameraPitch, effects.cameraYaw);
    state.thirdPersonActive = false;
    state.tpState = false;
    state.tpSwitching = false;
    state.rotating = false;
    state.smoothedDistance = 0;
    state.currentDistance = 0;
    state.targetDistance = 0;
    // The switch eases the offset towards the head, so the full one is restored for the next orbit
    // and for Stance, which scales by it.
    state.offsetAmt = settings.offset;
    effects.leftThirdPerson = true;
}

void CameraRig::ThirdPerson(const CameraInputRecord& input, const CameraKitRecord& kit,
                            const CameraClock& clock, const LineOfSightTest& lineOfSight,
                            CameraEffects& effects) {
    const float sdt = clock.smoothDeltaTime;
    const bool active = input.moveInput || kit.moving || kit.firing || kit.throwingGrenade ||
                        kit.meleeAttack || kit.aiming || kit.constantLook;
    state.idleRotating = !active || state.rotating;
    if (state.idleRotating) {
        // Free orbit with the look input.
        state.horizontal =
            ClampAngle(state.horizontal + input.look.x * settings.horizontalRotateSpeed, -360, 360);
        state.vertical = ClampAngle(state.vertical - input.look.y * settings.verticalRotateSpeed,
                                    settings.verticalMin, settings.verticalMax);
        state.rotated = true;
    } else {
        state.vertical =
            ClampAngle(-(kit.lookPitch + kit.recoil), settings.verticalMin, settings.verticalMax);
        state.horizontal = ClampAngle(kit.lookYaw, -360, 360);
        if (state.rotated) {  // back from a free orbit: the look takes the camera's yaw
            state.rotated = false;
            effects.recentreLook = true;
        }
    }

    state.smoothedDistance += (state.zoomDistance - state.smoothedDistance) * Fraction(9, sdt);
    const Vector3 up = kit.bodyUp;
    const Vector3 follow = state.tempLerpPos + up * state.stanceOffset;
    const Vector3 centre = follow + up * (1.25f * state.offsetAmt.y);
    const Quaternion goal = Math::Euler(state.vertical, state.horizontal, 0);
    // Dividing by timeScale keeps the turn's pace in slow motion: 1/60 s at scale 1 and 1/120 s at
    // scale 0.5 both give 0.35.
    state.camRotation = Math::Slerp(state.camRotation, goal, 0.35f * 60 * sdt / clock.timeScale);
    const float shiftDistance = std::max(state.smoothedDistance, kMinShiftDistance);
    // Backwards plus a sideways part that shrinks with distance, so the shoulder shift stays about
    // the same as the zoom changes: an offset of 0.5 at distance 2 adds 0.25, which comes to
    // roughly 0.49 sideways.
    state.direction =
        Math::Normalize(state.camRotation * Vector3(0, 0, -1) +
                        state.camRotation * Math::Right() * (state.offsetAmt.x / shiftDistance));

    if (state.tpSwitching) {
        state.offsetAmt.x += (0 - state.offsetAmt.x) * Fraction(6, sdt);
        state.offsetAmt.y += (settings.fpZoomHeadHeight - state.offsetAmt.y) * Fraction(6, sdt);
        state.zoomDistance = settings.tpModeSwitchZoomDist;
        state.currentDistance = Math::SmoothDamp(
            state.currentDistance, 0, state.currentDistanceVelocity, 0.075f, clock.deltaTime);
        if (state.smoothedDistance < settings.tpModeSwitchZoomDist + kSwitchCompleteMargin) {
            LeaveThirdPerson(clock, effects);
            // Leaving only resets state. This step's pose must still be written, and Step has
            // already chosen the third-person branch.
            FirstPerson(kit, clock);
            return;
        }
    } else {
        const float correction = lineOfSight ? lineOfSight(centre, state.direction) : 0.0f;
        state.targetDistance = correction + settings.offset.z;
        state.currentDistance =
            Math::SmoothDamp(state.currentDistance, state.targetDistance,
                             state.currentDistanceVelocity, 0.15f, clock.deltaTime);
        // Limits the lag when an obstacle pulls the camera in: if the target falls from 0 to -2,
        // the value is at most -1.5 at once instead of easing there.
        state.currentDistance = std::min(state.currentDistance, state.targetDistance + 0.5f);
        state.offsetAmt += (settings.offset - state.offsetAmt) * Fraction(6, sdt);
        if (kit.aiming && kit.weaponReady && !kit.meleeSwingDelay) {
            // Saves the zoom once per aim; saving on each step would store minZoom as the distance
            // to return to.
            if (!state.zoomState) {
                state.zoomState = true;
                state.previousZoomDist = state.zoomDistance;
            }
            state.zoomDistance = settings.minZoom;
        } else if (state.zoomState) {
            state.zoomState = false;
            state.zoomDistance = state.previousZoomDist;
        }
        if (state.rotating && input.scroll != 0) {
            state.zoomDistance = std::clamp(state.zoomDistance - 5 * input.scroll, settings.minZoom,
                                            settings.maxZoom);
        }
    }

    state.pose.position = follow +
                          state.direction * (state.currentDistance + state.smoothedDistance) +
                          up * state.offsetAmt.y;
    state.pose.rotation = state.camRotation;
    state.pose.weaponRotation = state.camRotation;
    effects.ironSightsOffsetsZero = !kit.moving;
}

void CameraRig::FirstPerson(const CameraKitRecord& kit, const CameraClock& clock) {
    // In the first second of a level the roll settles fast: a 0.02 s step closes 64% of the gap.
    state.returnSpeedAmt = clock.timeSinceLevelLoad < 1 ? 32.0f
                           : kit.swimming               ? kit.swimRollReturnSpeed
                                                        : kit.rollReturnSpeed;
    const float targetRoll = kit.lean * -3 + kit.strafeRoll + kit.lookRoll;
    state.roll += (targetRoll - state.roll) * Fraction(state.returnSpeedAmt, clock.deltaTime);
    const Quaternion look = keptLook_(Vector3(-(kit.lookPitch + kit.recoil), kit.lookYaw, 0));
    const Vector3 angles = kit.cameraAnimAngles + kit.bobAngles + Vector3(0, 0, state.roll);
    state.pose.rotation = look * keptAngles_(angles);
    // The bob offset is turned by look alone, so roll and bob angles don't swing the position.
    state.pose.position = state.tempLerpPos +
                          kit.bodyUp * (settings.eyeHeight + state.stanceOffset) +
                          look * (kit.bobOffset + kit.cameraAnimOffset);
    state.pose.weaponRotation = state.pose.rotation;
}

void CameraRig::LandingDip(const CameraKitRecord& kit, const CameraClock& clock,
                           CameraEffects& effects) {
    // The walker's landing: armed while in the air, started when it stands again without
    // jumping (once per landing).
    if (!kit.grounded) {
        state.landArmed = true;
    } else if (state.landArmed && !kit.jumping) {
        state.landArmed = false;
        state.landState = true;
        // A new landing during a dip restarts the timer but keeps landValue, so the gun doesn't
        // jump.
        state.landStartTime = clock.time;
    }
    if (state.landState) {
        const double elapsed = clock.time - state.landStartTime;
        // The gun goes down for the first half and back up in the second: landAmt 1 and landTime
        // 0.4 reach about -0.2. The 0.1 s cap limits what one long frame adds, and the min below
        // stops the return at 0.
        const float step = settings.landAmt * std::min(clock.deltaTime, 0.1f);
        if (elapsed < settings.landTime / 2) {
            state.landValue -= step;
        } else if (elapsed < settings.landTime) {
            state.landValue = std::min(0.0f, state.landValue + step);
        } else {
            state.landState = false;
            state.landValue = 0;
        }
    }
    state.gunDown = state.landValue * (kit.aiming ? 0.1f : 0.3f);
    effects.ironSightsJumpOffset =
        clock.time - kit.movingTime < kMovingSettle ? 0.0f : state.gunDown;
}

}  // namespace pinehunt
