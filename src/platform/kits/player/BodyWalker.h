#pragma once
// Moves the first-person body over the ground: a velocity from the move input on the
// ground, gravity and jumps in the air, crouching, leaning, and the capsule collider that
// stands for the body in the collision world.
//
// The object's position is the body's feet. Each fixed step (FixedUpdate):
//   1. the horizontal velocity follows the move input, turned by the object's yaw, at
//      walk or run speed (half speed crouched); a dead body stands still;
//   2. a jump request leaves the ground at `jumpSpeed`; in the air gravity pulls down;
//   3. the body moves; the ground probe gives the ground height below it; a body at or
//      under the ground (or within `stepDown` above it after walking on the ground) stands
//      on it; a body that lands hears `landed` with the height it fell;
//   4. the lean moves towards its target at `leanSpeed`.
// Without a ground probe the body keeps its height and only moves horizontally.

#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/kits/player/GroundProbe.h"

namespace pinehunt {

class CapsuleCollider;

class BodyWalker : public Component {
  public:
    float walkSpeed = 4;
    float runSpeed = 8;
    float crouchSpeedFactor = 0.5f;
    float jumpSpeed = 6;
    float gravity = 20;
    float stepDown = 0.3f;  // walking off a lower step keeps the feet on the ground
    float standingHeight = 2.0f;
    float crouchHeight = 1.2f;
    float capsuleRadius = 0.4f;
    float leanDistance = 0.5f;  // sideways offset of a full lean
    float leanSpeed = 4;        // units per second
    std::shared_ptr<const GroundProbe> ground;

    // Raised after a landing, with the height fallen (peak of the fall to the ground).
    Event<float> landed;

    // Input, read at the next fixed step. `move` is (right, forward), each in [-1, 1].
    void SetMoveInput(Vector2 move, bool run);
    void Jump() { jumpRequested_ = true; }
    void SetCrouch(bool crouch);
    // -1 full lean left .. 1 full lean right.
    void SetLean(float lean);

    Vector3 velocity() const { return velocity_; }
    bool grounded() const { return grounded_; }
    bool jumping() const { return jumping_; }
    bool crouched() const { return crouched_; }
    bool moving() const { return moving_; }
    bool sprinting() const { return moving_ && running_ && !crouched_; }
    // Height below the peak of the current fall (0 on the ground).
    float fallingDistance() const { return grounded_ ? 0.0f : fallPeak_ - transform_y(); }
    // Current sideways lean offset (negative left).
    float leanPos() const { return leanPos_; }
    // How much lower the eye sits than standing (0 standing, negative crouched).
    float heightModifier() const { return capsuleHeight() - standingHeight; }
    float capsuleHeight() const { return crouched_ ? crouchHeight : standingHeight; }
    // Time (scaled) when the body last started or stopped moving.
    double movingTime() const { return movingTime_; }
    CapsuleCollider* capsule() const { return capsule_; }

    void Awake() override;
    void FixedUpdate() override;

  private:
    float transform_y() const;
    void FitCapsule();
    void StandOnGround(Vector3& position, float dt);

    CapsuleCollider* capsule_ = nullptr;
    Vector2 moveInput_{0};
    bool running_ = false;
    bool jumpRequested_ = false;
    bool crouched_ = false;
    float leanTarget_ = 0;
    float leanPos_ = 0;
    Vector3 velocity_{0};
    bool grounded_ = false;
    bool jumping_ = false;
    bool moving_ = false;
    float fallPeak_ = 0;
    double movingTime_ = 0;
};

}  // namespace pinehunt
