#pragma once
// Rotations of angles that mostly stand still from one frame to the next (the hunter's look
// while the thumb rests, the bob's angles while the body stands): worked out again only when
// the angles' bits change. Math::Euler and the pitch and yaw of a rotation depend on the
// bits of their inputs alone, so the kept result is the one a new call would give.

#include <cmath>

#include "platform/engine/MathUtil.h"
#include "platform/engine/SameBits.h"

namespace pinehunt {

// Math::Euler of the last angles asked for.
class KeptEuler {
  public:
    Quaternion operator()(Vector3 angles) {
        if (!known_ || !SameBits(angles_, angles)) {
            angles_ = angles;
            rotation_ = Math::Euler(angles.x, angles.y, angles.z);
            known_ = true;
        }
        return rotation_;
    }

  private:
    bool known_ = false;
    Vector3 angles_{0};
    Quaternion rotation_{1, 0, 0, 0};
};

// A camera's pitch (positive up) and yaw, in degrees, of the way a rotation looks.
struct PitchAndYaw {
    float pitch = 0;
    float yaw = 0;
};

inline PitchAndYaw PitchYawOf(Quaternion rotation) {
    const Vector3 forward = rotation * Math::Forward();
    return {glm::degrees(std::asin(std::clamp(forward.y, -1.0f, 1.0f))),
            glm::degrees(std::atan2(forward.x, forward.z))};
}

// PitchYawOf the last rotation asked for.
class KeptPitchYaw {
  public:
    PitchAndYaw operator()(Quaternion rotation) {
        if (!known_ || !SameBits(rotation_, rotation)) {
            rotation_ = rotation;
            result_ = PitchYawOf(rotation);
            known_ = true;
        }
        return result_;
    }

  private:
    bool known_ = false;
    Quaternion rotation_{1, 0, 0, 0};
    PitchAndYaw result_;
};

}  // namespace pinehunt
