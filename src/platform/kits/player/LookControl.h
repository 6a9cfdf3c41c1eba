#pragma once
// Turns the view with the look input: yaw on the body (`yawBody`, when set) and pitch and
// yaw on this object (the camera), with a recoil kick that settles by itself.
//
// Angles are degrees; a positive pitch looks up, a positive yaw turns right. The pose is
// written whenever the angles change (Look, AddRecoil, ResetTo) and while recoil settles
// (Update), so a ray cast right after Look already aims where the player looks.

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MathUtil.h"

namespace pinehunt {

class LookControl : public Component {
  public:
    float sensitivity = 2;  // degrees per unit of look input
    float minimumPitch = -85;
    float maximumPitch = 85;
    float recoilRecovery = 20;  // degrees per second
    Ref<GameObject> yawBody;    // turned about the vertical axis with the yaw

    float yaw() const { return yaw_; }
    float pitch() const { return pitch_; }
    float recoil() const { return recoil_; }
    // Pitch including recoil, within the limits.
    float aimPitch() const;
    Vector3 lookDirection() const;

    // `delta` is (right, up) look input; non-numbers are ignored.
    void Look(Vector2 delta);
    void AddRecoil(float degrees);
    // Takes the given angles as the new rest state (recoil cleared), e.g. when the camera
    // returns from a third-person view.
    void ResetTo(float pitch, float yaw);

    void Update() override;

  private:
    void Apply();

    float yaw_ = 0;
    float pitch_ = 0;
    float recoil_ = 0;
};

}  // namespace pinehunt
