#pragma once
// Position and rotation of a networked object for its mirrored copies. On the controlling
// client it writes the transform into the view's state stream; on the others it reads the
// target and moves the copy towards it each frame, covering the distance in one
// serialization interval (a jump longer than teleportDistance is taken at once).
//
// Stream form (compact, at most 11 bytes for an object inside +-512 m): a flag byte, the
// position as three int16 in 1/64 m (or three floats when outside that range), the
// rotation as 32-bit "smallest three" (two bits for the largest component, ten per other
// component). Each part is sent on change: the position when its quantised value moved,
// the rotation when it turned more than kRotationTolerance degrees from the one last sent;
// a changed part goes out in the next kResends writes as well (a lost state is repaired
// at once) and in every keyframe. A copy therefore stands within 1/128 m per axis of the
// controller's position and kRotationTolerance (plus the packing's ~0.1 degree) of its
// rotation once it has caught up; its smoothing covers the rest in one interval. A root
// copy that holds its target bit for bit is left as it is (the smoothing would give the
// same bits back); moved off it by anything, it is smoothed again.

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"
#include "platform/net/NetworkView.h"

namespace pinehunt {

class TransformSync : public Component, public NetworkObserved {
  public:
    bool syncPosition = true;
    bool syncRotation = true;
    float teleportDistance = 10;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void OnSerializeNetworkView(NetStream& stream, const RpcInfo& info) override;

    bool hasTarget() const { return hasTarget_; }
    Vector3 targetPosition() const { return targetPosition_; }
    Quaternion targetRotation() const { return targetRotation_; }

    static constexpr float kRotationTolerance = 0.5f;  // degrees
    static constexpr int kResends = 2;

    // The packing, shared with tests.
    static uint32_t PackRotation(const Quaternion& q);
    static Quaternion UnpackRotation(uint32_t packed);

  private:
    void Write(NetStream& stream);

    NetworkView* view_ = nullptr;
    NetworkClient* client_ = nullptr;  // the device's, found at the first state read
    // On the controller: what was last sent of each part, and how many more writes repeat it.
    bool sentPosition_ = false;
    int16_t sentQuantised_[3] = {0, 0, 0};
    Vector3 sentFull_{0};
    int positionResends_ = 0;
    bool sentRotation_ = false;
    Quaternion sentRotationValue_{1, 0, 0, 0};
    int rotationResends_ = 0;
    bool hasTarget_ = false;
    Vector3 targetPosition_{0};
    Quaternion targetRotation_{1, 0, 0, 0};
    float moveSpeed_ = 0;  // units per second towards the target
    float turnSpeed_ = 0;  // degrees per second towards the target
    // Whether a copy standing on the target (bit for bit) stays there unworked (Update).
    bool targetPositionRests_ = false;
    bool targetRotationRests_ = false;
};

}  // namespace pinehunt
