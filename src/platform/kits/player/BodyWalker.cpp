/*
 * Turns stored input into motion once per fixed step. The setters only record or clamp what the
 * player wants, except that crouching refits the capsule at once. FixedUpdate builds the velocity,
 * lets StandOnGround correct the proposed position, and only then writes the transform. The
 * grounded flag left by one step decides whether the next may jump, applies gravity or follows a
 * step down.
 */
#include "platform/kits/player/BodyWalker.h"

#include <cmath>

#include "platform/engine/Clock.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/kits/player/FirstPersonBody.h"
#include "platform/physics/Collider.h"

namespace pinehunt {

void BodyWalker::SetMoveInput(Vector2 move, bool run) {
    const auto clampAxis = [](float v) {
        // NaN or infinity becomes 0, since it would otherwise spread through the velocity into the
        // position.
        return std::isfinite(v) ? Math::Clamp(v, -1.0f, 1.0f) : 0.0f;
    };
    moveInput_ = {clampAxis(move.x), clampAxis(move.y)};
    running_ = run;
}

void BodyWalker::SetCrouch(bool crouch) {
    if (crouched_ == crouch) return;
    crouched_ = crouch;
    FitCapsule();
}

void BodyWalker::SetLean(float lean) {
    leanTarget_ = std::isfinite(lean) ? Math::Clamp(lean, -1.0f, 1.0f) : 0.0f;
}

float BodyWalker::transform_y() const {
    return transform().position().y;
}

void BodyWalker::Awake() {
    capsule_ = GetComponent<CapsuleCollider>();
    if (capsule_ == nullptr) capsule_ = &gameObject().AddComponent<CapsuleCollider>();
    FitCapsule();
    // The body starts ungrounded, so spawning 3 units above the ground reports a landing of 3.
    fallPeak_ = transform_y();
}

void BodyWalker::FitCapsule() {
    if (capsule_ == nullptr) return;
    const float height = capsuleHeight();
    capsule_->setRadius(capsuleRadius);
    capsule_->setHeight(height);
    // The centre sits at half the height to keep the bottom at the feet: crouched, 1.2 high gives
    // 0.6.
    capsule_->setCenter({0, height * 0.5f, 0});
}

void BodyWalker::FixedUpdate() {
    const float dt = Time::deltaTime();
    if (!(dt > 0)) return;
    const auto* body = GetComponent<FirstPersonBody>();
    const bool dead = body != nullptr && body->isDead();

    // 1. Horizontal velocity from the input, in the body's heading.
    Vector2 input = dead ? Vector2(0) : moveInput_;
    // A diagonal (1, 1) has length 1.41 and is scaled back to 1; shorter input keeps its length
    // for slower walking.
    if (glm::length(input) > 1) input = glm::normalize(input);
    float speed = running_ ? runSpeed : walkSpeed;
    if (crouched_) speed *= crouchSpeedFactor;
    const Vector3 forward =
        Math::Normalize(Math::ProjectOnPlane(transform().forward(), Math::Up()));
    const Vector3 right = Math::Normalize(Math::ProjectOnPlane(transform().right(), Math::Up()));
    const Vector3 planar = (right * input.x + forward * input.y) * speed;
    // Only x and z are replaced; y carries the jump or fall over from earlier steps.
    velocity_.x = planar.x;
    velocity_.z = planar.z;

    const bool nowMoving = glm::length(input) > 0.01f;
    if (nowMoving != moving_) movingTime_ = Time::time();
    moving_ = nowMoving;

    // 2. Jumps and gravity.
    if (jumpRequested_ && grounded_ && !dead) {
        velocity_.y = jumpSpeed;
        grounded_ = false;
        jumping_ = true;
        fallPeak_ = transform_y();
    }
    // Cleared even when unused, so a jump asked for in the air does not fire on landing.
    jumpRequested_ = false;
    // Also runs in the step that jumps, because the jump has just cleared the flag.
    if (!grounded_) velocity_.y -= gravity * dt;

    // 3. Move and meet the ground.
    Vector3 position = transform().position() + velocity_ * dt;
    StandOnGround(position, dt);
    transform().setPosition(position);

    // 4. Lean.
    leanPos_ = Math::MoveTowards(leanPos_, leanTarget_ * leanDistance, leanSpeed * dt);
}

void BodyWalker::StandOnGround(Vector3& position, float /*dt*/) {
    if (!ground) {
        // The transform still holds the old height here, which undoes any vertical move.
        position.y = transform_y();
        velocity_.y = 0;
        grounded_ = true;
        return;
    }
    const auto height = ground->GroundHeightBelow(position);
    const bool wasGrounded = grounded_;
    // With stepDown 0.3, a walking body 0.2 above the ground snaps down to it, while a jumping or
    // falling one keeps falling until it reaches the ground.
    const bool onGround =
        height && (position.y <= *height || (wasGrounded && position.y - *height <= stepDown));
    if (onGround) {
        position.y = *height;
        velocity_.y = 0;
        grounded_ = true;
        jumping_ = false;
        // Runs before the peak is reset, since the height fallen is measured from it.
        if (!wasGrounded) landed.Invoke(std::max(0.0f, fallPeak_ - *height));
        fallPeak_ = position.y;
        return;
    }
    if (wasGrounded) {
        // Walked off an edge: the fall starts here.
        grounded_ = false;
        fallPeak_ = position.y;
    }
    // Raises the peak while a jump still climbs, so the fall counts from its top.
    fallPeak_ = std::max(fallPeak_, position.y);
}

}  // namespace pinehunt
