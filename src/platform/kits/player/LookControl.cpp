/*
 * Keeps yaw, resting pitch and recoil as separate numbers and rebuilds the rotations from them
 * through Apply, so recoil settles without moving the resting pitch.
 */
#include "platform/kits/player/LookControl.h"

#include <cmath>

#include "platform/engine/Clock.h"
#include "platform/engine/Transform.h"

namespace pinehunt {

float LookControl::aimPitch() const {
    // The sum is clamped, not the stored recoil: pitch 80 with recoil 10 gives 85, and the view
    // starts to sink once recoil is below 5.
    return Math::Clamp(pitch_ + recoil_, minimumPitch, maximumPitch);
}

Vector3 LookControl::lookDirection() const {
    return Math::Euler(-aimPitch(), yaw_, 0) * Math::Forward();
}

void LookControl::Look(Vector2 delta) {
    if (!std::isfinite(delta.x) || !std::isfinite(delta.y)) return;
    yaw_ = Math::Repeat(yaw_ + delta.x * sensitivity, 360.0f);
    pitch_ = Math::Clamp(pitch_ + delta.y * sensitivity, minimumPitch, maximumPitch);
    Apply();
}

void LookControl::AddRecoil(float degrees) {
    if (!std::isfinite(degrees)) return;
    recoil_ += degrees;
    Apply();
}

void LookControl::ResetTo(float pitch, float yaw) {
    if (!std::isfinite(pitch) || !std::isfinite(yaw)) return;
    pitch_ = Math::Clamp(pitch, minimumPitch, maximumPitch);
    yaw_ = Math::Repeat(yaw, 360.0f);
    recoil_ = 0;
    Apply();
}

void LookControl::Update() {
    if (recoil_ == 0) return;
    recoil_ = Math::MoveTowards(recoil_, 0.0f, recoilRecovery * Time::deltaTime());
    Apply();
}

void LookControl::Apply() {
    // When the body is this same object the yaw-only write is skipped, because the rotation below
    // already includes the yaw.
    if (yawBody && &yawBody->transform() != &transform())
        yawBody->transform().setRotation(Math::Euler(0, yaw_, 0));
    transform().setRotation(Math::Euler(-aimPitch(), yaw_, 0));
}

}  // namespace pinehunt
