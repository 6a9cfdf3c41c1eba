/*
 * Connects the camera rig to the engine. Each late update gathers input, clock values and the
 * state of the kit parts into plain records, lets the rig compute a pose from them, and writes the
 * pose and its side effects back to the look, sway, sights and weapon objects. The parts are
 * cached in kit_ together with the two objects they were found on, which is how a new avatar is
 * noticed. Missing parts are tolerated: their fields keep the record's defaults and their effects
 * are skipped.
 */
#include "combat/CameraControl.h"

#include "platform/engine/Clock.h"
#include "platform/engine/media/Camera.h"
#include "platform/input/TouchInput.h"
#include "platform/kits/player/BodyWalker.h"
#include "platform/kits/player/FirstPersonBody.h"
#include "platform/kits/player/LookControl.h"
#include "platform/kits/player/ViewParts.h"
#include "platform/kits/player/Weapon.h"
#include "platform/kits/player/WeaponSet.h"
#include "platform/physics/PhysicsWorld.h"

namespace pinehunt {

namespace {
// An object whose destruction has been requested may still be reachable through its reference, so
// it is treated as gone here.
bool Alive(const GameObject* object) {
    return object != nullptr && !object->destroyRequested();
}
}  // namespace

// Looks the component up on each call, so the result follows a change of main camera.
CameraControl* CameraControl::Main() {
    Camera* camera = Camera::main();
    return camera != nullptr ? camera->GetComponent<CameraControl>() : nullptr;
}

FirstPersonBody* CameraControl::LocalBody() const {
    GameObject* body = playerObj.get();
    return Alive(body) ? body->GetComponent<FirstPersonBody>() : nullptr;
}

WeaponSet* CameraControl::LocalWeapons() const {
    GameObject* weapons = weaponObj.get();
    return Alive(weapons) ? weapons->GetComponent<WeaponSet>() : nullptr;
}

void CameraControl::SetLocalPlayer(GameObject* body, GameObject* weapons) {
    playerObj = body;
    weaponObj = weapons;
    FindKitParts();
}

// The rig adds the result to its orbit distance: with a zoom distance of 4, a hit at 2.5 and a
// padding of 0.2 it is -1.3, which brings the camera in to about 2.7 before the rig's own offset.
// A zoom distance of 0, as set by Start, skips the cast.
float CameraControl::AdjustLineOfSight(Vector3 target, Vector3 direction) const {
    const float distance = rig.state.zoomDistance;
    if (distance <= 0) return 0;
    auto hit =
        Physics::SphereCast(target, rig.settings.sphereSizeTpCol, direction, distance, clipMask);
    if (!hit) return 0;
    if (const GameObject* object = hit->gameObject.get()) {
        if (object->CompareTag("Usable") || object->CompareTag("NoHitMark")) return 0;
    }
    return CameraRig::ObstacleCorrection(true, hit->distance, distance,
                                         rig.settings.rayTestPadding);
}

void CameraControl::Start() {
    FindKitParts();
    rig.state.zoomDistance = rig.state.smoothedDistance = rig.state.currentDistance = 0;
    rig.state.offsetAmt = rig.settings.offset;
    // Entering third person on the very first step reads the pose before the rig has computed one,
    // so it needs the camera's placed pose.
    rig.SetPose(transform().position(), transform().rotation());
}

// Starts from an empty KitParts, so no part of a former avatar survives when the new one lacks it.
// The searched objects are recorded even when null, so LateUpdate doesn't search again on each
// frame.
void CameraControl::FindKitParts() {
    GameObject* player = playerObj.get();
    GameObject* weapons = weaponObj.get();
    kit_ = KitParts{};
    kit_.forPlayer = player;
    kit_.forWeapons = weapons;
    if (player != nullptr) {
        // The walker moves the avatar, which may be the body's object or one above it.
        kit_.walker = player->GetComponentInParent<BodyWalker>();
        kit_.stance = player->GetComponent<WalkerStance>();
        kit_.actions = player->GetComponent<BodyActions>();
    }
    if (weapons != nullptr) {
        kit_.sights = weapons->GetComponent<IronSights>();
        kit_.sway = weapons->GetComponent<GunSway>();
        kit_.weapons = weapons->GetComponent<WeaponSet>();
    }
    // Look and bob sit on the camera's own object, so they are looked up even without a player.
    kit_.look = GetComponent<LookControl>();
    kit_.bob = GetComponent<HeadBob>();
}

// Needs a non-null playerObj, which LateUpdate has checked; each kit part may be null.
CameraKitRecord CameraControl::ReadKit() {
    CameraKitRecord k;
    GameObject* player = playerObj.get();
    k.bodyPosition = player->transform().position();
    k.bodyUp = player->transform().up();
    k.bodyRight = player->transform().right();
    const Transform* parent = player->transform().parent();
    // True when the body has a parent that is not its root and the body is outside the camera's
    // hierarchy. The rig's FollowPoint then aims for a smoothing time of only 0.01.
    k.parentedElsewhere = parent != nullptr && parent != &player->transform().root() &&
                          !player->transform().IsChildOf(transform().root());
    k.worldRecentredAt = worldRecentredAt;
    if (const BodyWalker* w = kit_.walker.get()) {
        k.lean = w->leanPos();
        k.crouched = w->crouched();
        k.moving = w->moving();
        k.sprinting = w->sprinting();
        k.grounded = w->grounded();
        k.jumping = w->jumping();
        k.fallingDistance = w->fallingDistance();
        k.movingTime = w->movingTime();
    }
    if (const WalkerStance* s = kit_.stance.get()) {
        k.prone = s->prone;
        k.swimming = s->swimming;
        k.constantLook = s->constantLook;
    }
    if (const LookControl* l = kit_.look.get()) {
        k.lookYaw = l->yaw();
        k.lookPitch = l->pitch();
        k.recoil = l->recoil();
    }
    if (const IronSights* s = kit_.sights.get()) {
        k.aiming = s->aiming;
        k.weaponReady = s->weaponReady;
        k.meleeSwingDelay = s->meleeSwingDelay;
    }
    if (const WeaponSet* set = kit_.weapons.get()) {
        if (const Weapon* w = set->currentWeaponBehaviour())
            k.fpZoomForTp = w->definition().fpZoomForTp;
    }
    if (const BodyActions* a = kit_.actions.get()) {
        k.firing = a->firing;
        k.throwingGrenade = a->throwingGrenade;
        k.meleeAttack = a->meleeAttack;
    }
    if (const HeadBob* b = kit_.bob.get()) {
        k.bobOffset = b->bobOffset;
        k.bobAngles = b->bobAngles;
        k.cameraAnimOffset = b->cameraAnimOffset;
        k.cameraAnimAngles = b->cameraAnimAngles;
        k.strafeRoll = b->strafeRoll;
        k.lookRoll = b->lookRoll;
        k.rollReturnSpeed = b->rollReturnSpeed;
        k.swimRollReturnSpeed = b->swimRollReturnSpeed;
    }
    return k;
}

void CameraControl::LateUpdate() {
    GameObject* player = playerObj.get();
    if (!Alive(player)) return;  // between a death and the next avatar
    // Both references are public and may be assigned without SetLocalPlayer, so the cached pair is
    // compared on each frame.
    if (kit_.forPlayer.get() != player || kit_.forWeapons.get() != weaponObj.get()) FindKitParts();

    const TouchInput& touch = TouchInput::Current();
    CameraInputRecord input;
    input.toggleDown = touch.GetButtonDown(names_.toggle);
    input.toggleHeld = touch.GetButton(names_.toggle);
    input.toggleUp = touch.GetButtonUp(names_.toggle);
    input.look = {touch.GetAxis(names_.lookX), touch.GetAxis(names_.lookY)};
    input.scroll = touch.GetAxis(names_.scroll);
    input.moveInput = touch.GetAxis(names_.horizontal) != 0 || touch.GetAxis(names_.vertical) != 0;

    CameraClock clock;
    clock.deltaTime = Time::deltaTime();
    clock.smoothDeltaTime = Time::smoothDeltaTime();
    clock.timeScale = Time::timeScale();
    clock.time = Time::time();
    clock.timeSinceLevelLoad = Time::timeSinceLevelLoad();

    const CameraEffects effects = rig.Step(
        input, ReadKit(), clock,
        [this](Vector3 centre, Vector3 direction) { return AdjustLineOfSight(centre, direction); });
    Apply(effects);
}

// Within one step the rig can enter third person and leave it again for a scoped weapon, but not
// the reverse. Handling the leave second therefore ends with sway and look in their first-person
// state.
void CameraControl::Apply(const CameraEffects& effects) {
    LookControl* look = kit_.look.get();
    if (effects.enteredThirdPerson) {
        if (look != nullptr) look->ResetTo(look->pitch(), effects.cameraYaw);
        if (GunSway* sway = kit_.sway.get()) sway->swayEnabled = false;
    }
    if (effects.leftThirdPerson) {
        if (look != nullptr) look->ResetTo(effects.cameraPitch, effects.cameraYaw);
        if (GunSway* sway = kit_.sway.get()) sway->swayEnabled = true;
        if (ThirdPersonModel* model = thirdPersonModel.get())
            model->lastViewSwitchTime = Time::time();
    }
    if (effects.recentreLook && look != nullptr) look->ResetTo(look->pitch(), effects.cameraYaw);
    // After ResetTo, which turns this object: the pose of the step stands for this frame.
    transform().SetPositionAndRotation(rig.state.pose.position, rig.state.pose.rotation);
    // In first person the weapon object's rotation is not written here, although the rig computes
    // one.
    if (rig.state.thirdPersonActive) {
        if (GameObject* weapons = weaponObj.get())
            weapons->transform().setRotation(rig.state.pose.weaponRotation);
    }
    if (IronSights* sights = kit_.sights.get()) {
        // Written on each applied step, so the offset returns to 0 by itself once the landing dip
        // ends.
        sights->jumpOffset = effects.ironSightsJumpOffset;
        if (effects.ironSightsOffsetsZero) {
            sights->sideOffset = 0;
            sights->raiseOffset = 0;
        }
    }
}

}  // namespace pinehunt
