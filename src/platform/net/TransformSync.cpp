#include "platform/net/TransformSync.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Clock.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/SameBits.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkClient.h"

namespace pinehunt {

namespace {
constexpr uint8_t kQuantisedPosition = 1, kFullPosition = 2, kRotation = 4;
constexpr float kPositionUnit = 1.0f / 64.0f;
constexpr float kQuantRange = 32767.0f * kPositionUnit;
constexpr float kSqrtHalf = 0.70710678f;

// Little-endian, at `at`; returns the end.
size_t PutU16(uint8_t* out, size_t at, uint16_t v) {
    out[at] = static_cast<uint8_t>(v);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
    return at + 2;
}
uint16_t GetU16(const uint8_t* in) {
    return static_cast<uint16_t>(in[0] | (in[1] << 8));
}
}  // namespace

uint32_t TransformSync::PackRotation(const Quaternion& input) {
    Quaternion q = glm::normalize(input);
    const float c[4] = {q.x, q.y, q.z, q.w};
    int largest = 0;
    for (int i = 1; i < 4; ++i) {
        if (std::fabs(c[i]) > std::fabs(c[largest])) largest = i;
    }
    // q and -q are the same rotation: make the dropped component positive.
    const float sign = c[largest] < 0 ? -1.0f : 1.0f;
    uint32_t packed = static_cast<uint32_t>(largest) << 30;
    int shift = 20;
    for (int i = 0; i < 4; ++i) {
        if (i == largest) continue;
        const float v = std::clamp(c[i] * sign / kSqrtHalf, -1.0f, 1.0f);
        const auto bits = static_cast<uint32_t>(std::lround((v + 1.0f) * 511.5f));
        packed |= std::min<uint32_t>(bits, 1023) << shift;
        shift -= 10;
    }
    return packed;
}

Quaternion TransformSync::UnpackRotation(uint32_t packed) {
    const int largest = static_cast<int>(packed >> 30);
    float c[4];
    float sum = 0;
    int shift = 20;
    for (int i = 0; i < 4; ++i) {
        if (i == largest) continue;
        const float v = static_cast<float>((packed >> shift) & 1023) / 511.5f - 1.0f;
        c[i] = v * kSqrtHalf;
        sum += c[i] * c[i];
        shift -= 10;
    }
    c[largest] = std::sqrt(std::max(0.0f, 1.0f - sum));
    return glm::normalize(Quaternion(c[3], c[0], c[1], c[2]));
}

void TransformSync::Awake() {
    view_ = GetComponentInParent<NetworkView>();
    if (view_ == nullptr) {
        Log::Error("TransformSync on '{}' has no NetworkView above it", gameObject().name());
        return;
    }
    view_->Observe(*this);
}

void TransformSync::OnDestroy() {
    if (view_ != nullptr) view_->StopObserving(*this);
}

void TransformSync::Write(NetStream& stream) {
    Transform& t = transform();
    const bool keyframe = stream.isKeyframe();
    uint8_t flags = 0;
    int16_t quantised[3] = {0, 0, 0};
    Vector3 p{0};
    if (syncPosition) {
        p = t.position();
        const bool fits = std::fabs(p.x) < kQuantRange && std::fabs(p.y) < kQuantRange &&
                          std::fabs(p.z) < kQuantRange;
        bool changed = !sentPosition_;
        if (fits) {
            for (int i = 0; i < 3; ++i) {
                quantised[i] = static_cast<int16_t>(std::lround(p[i] / kPositionUnit));
                changed = changed || quantised[i] != sentQuantised_[i];
            }
        } else {
            changed = changed || p != sentFull_;
        }
        if (changed) {
            sentPosition_ = true;
            std::copy(quantised, quantised + 3, sentQuantised_);
            sentFull_ = fits ? Vector3(0) : p;
            positionResends_ = kResends + 1;
        }
        if (keyframe || positionResends_ > 0) flags |= fits ? kQuantisedPosition : kFullPosition;
        if (positionResends_ > 0) --positionResends_;
    }
    Quaternion q{1, 0, 0, 0};
    if (syncRotation) {
        q = t.rotation();
        if (!sentRotation_ || Math::Angle(q, sentRotationValue_) > kRotationTolerance) {
            sentRotation_ = true;
            sentRotationValue_ = q;
            rotationResends_ = kResends + 1;
        }
        if (keyframe || rotationResends_ > 0) flags |= kRotation;
        if (rotationResends_ > 0) --rotationResends_;
    }
    // The raw parts are gathered and go into the stream in one piece.
    uint8_t raw[1 + 6 + 4];
    size_t size = 0;
    raw[size++] = flags;
    if ((flags & kQuantisedPosition) != 0) {
        for (int i = 0; i < 3; ++i)
            size = PutU16(raw, size, static_cast<uint16_t>(quantised[i]));
    } else if ((flags & kFullPosition) != 0) {
        stream.SendRaw(raw, size);
        size = 0;
        stream.SendNext(p);
    }
    if ((flags & kRotation) != 0) {
        // The rotation sent is the one the copies keep until it turns past the tolerance.
        const uint32_t r = PackRotation(sentRotationValue_);
        size = PutU16(raw, size, static_cast<uint16_t>(r));
        size = PutU16(raw, size, static_cast<uint16_t>(r >> 16));
    }
    stream.SendRaw(raw, size);
}

void TransformSync::OnSerializeNetworkView(NetStream& stream, const RpcInfo& /*info*/) {
    Transform& t = transform();
    if (stream.isWriting()) {
        Write(stream);
        return;
    }
    uint8_t flags;
    if (!stream.ReceiveRawU8(flags)) return;
    Vector3 p = targetPosition_;
    bool gotPosition = false;
    if ((flags & kQuantisedPosition) != 0) {
        uint8_t b[6];
        if (!stream.ReceiveRaw(b, 6)) return;
        for (int i = 0; i < 3; ++i)
            p[i] = static_cast<float>(static_cast<int16_t>(GetU16(b + 2 * i))) * kPositionUnit;
        gotPosition = true;
    } else if ((flags & kFullPosition) != 0) {
        if (!stream.ReceiveNext(p)) return;
        gotPosition = true;
    }
    Quaternion q = targetRotation_;
    bool gotRotation = false;
    if ((flags & kRotation) != 0) {
        uint8_t b[4];
        if (!stream.ReceiveRaw(b, 4)) return;
        const uint32_t packed = GetU16(b) | static_cast<uint32_t>(GetU16(b + 2)) << 16;
        q = UnpackRotation(packed);
        gotRotation = true;
    }
    // The device keeps its client until it tears down.
    if (client_ == nullptr) client_ = &NetworkClient::Of(gameObject().world().device());
    const float interval = 1.0f / static_cast<float>(client_->serializationRate());
    if (gotPosition) {
        const float distance = Math::Distance(t.position(), p);
        if (!hasTarget_ || distance > teleportDistance) t.setPosition(p);
        moveSpeed_ = distance / interval;
        targetPosition_ = p;
        // Only a finite target is its own distance of zero away.
        targetPositionRests_ = std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    }
    if (gotRotation) {
        if (!hasTarget_) t.setRotation(q);
        turnSpeed_ = Math::Angle(t.rotation(), q) / interval;
        targetRotation_ = q;
        // Whether turning from the target to itself is no turn (it is for a unit one).
        targetRotationRests_ = Math::Angle(q, q) == 0.0f;
    }
    hasTarget_ = hasTarget_ || gotPosition || gotRotation;
}

// A copy often stands on its target (it turns far less often than it walks). Moving a
// root transform that holds the target's very bits towards it gives the target back
// whatever the frame's length (no distance, no angle) and writing it back changes
// nothing, so the arithmetic is left out; the pose is still read as before, so its
// watchers hear of changes as they did.
void TransformSync::Update() {
    if (view_ == nullptr || !hasTarget_ || view_->IsMine()) return;
    Transform& t = transform();
    // The frame's length is looked up only for a part that moves (a resting copy needs none).
    float dt = 0;
    bool haveDt = false;
    auto frameLength = [&] {
        if (!haveDt) dt = Time::deltaTime();
        haveDt = true;
        return dt;
    };
    const bool root = t.parent() == nullptr;
    if (syncPosition) {
        const Vector3 p = t.position();
        if (!(root && targetPositionRests_ && SameBits(p, targetPosition_))) {
            t.setPosition(Math::MoveTowards(p, targetPosition_, moveSpeed_ * frameLength()));
        }
    }
    if (syncRotation) {
        const Quaternion q = t.rotation();
        if (!(root && targetRotationRests_ && SameBits(q, targetRotation_))) {
            t.setRotation(Math::RotateTowards(q, targetRotation_, turnSpeed_ * frameLength()));
        }
    }
}

}  // namespace pinehunt
