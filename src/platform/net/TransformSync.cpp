#include "platform/net/TransformSync.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Clock.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkClient.h"

namespace pinehunt {

namespace {
constexpr uint8_t kQuantisedPosition = 1, kFullPosition = 2, kRotation = 4;
constexpr float kPositionUnit = 1.0f / 64.0f;
constexpr float kQuantRange = 32767.0f * kPositionUnit;
constexpr float kSqrtHalf = 0.70710678f;

void PutU16(NetStream& s, uint16_t v) {
    const uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    s.SendRaw(b, 2);
}
bool GetU16(NetStream& s, uint16_t& v) {
    uint8_t b[2];
    if (!s.ReceiveRaw(b, 2)) return false;
    v = static_cast<uint16_t>(b[0] | (b[1] << 8));
    return true;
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
    stream.SendRawU8(flags);
    if ((flags & kQuantisedPosition) != 0) {
        for (int i = 0; i < 3; ++i)
            PutU16(stream, static_cast<uint16_t>(quantised[i]));
    } else if ((flags & kFullPosition) != 0) {
        stream.SendNext(p);
    }
    if ((flags & kRotation) != 0) {
        // The rotation sent is the one the copies keep until it turns past the tolerance.
        const uint32_t r = PackRotation(sentRotationValue_);
        PutU16(stream, static_cast<uint16_t>(r));
        PutU16(stream, static_cast<uint16_t>(r >> 16));
    }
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
        for (int i = 0; i < 3; ++i) {
            uint16_t v;
            if (!GetU16(stream, v)) return;
            p[i] = static_cast<float>(static_cast<int16_t>(v)) * kPositionUnit;
        }
        gotPosition = true;
    } else if ((flags & kFullPosition) != 0) {
        if (!stream.ReceiveNext(p)) return;
        gotPosition = true;
    }
    Quaternion q = targetRotation_;
    bool gotRotation = false;
    if ((flags & kRotation) != 0) {
        uint16_t lo, hi;
        if (!GetU16(stream, lo) || !GetU16(stream, hi)) return;
        q = UnpackRotation(static_cast<uint32_t>(lo) | static_cast<uint32_t>(hi) << 16);
        gotRotation = true;
    }
    const float interval =
        1.0f /
        static_cast<float>(NetworkClient::Of(gameObject().world().device()).serializationRate());
    if (gotPosition) {
        const float distance = Math::Distance(t.position(), p);
        if (!hasTarget_ || distance > teleportDistance) t.setPosition(p);
        moveSpeed_ = distance / interval;
        targetPosition_ = p;
    }
    if (gotRotation) {
        if (!hasTarget_) t.setRotation(q);
        turnSpeed_ = Math::Angle(t.rotation(), q) / interval;
        targetRotation_ = q;
    }
    hasTarget_ = hasTarget_ || gotPosition || gotRotation;
}

void TransformSync::Update() {
    if (view_ == nullptr || !hasTarget_ || view_->IsMine()) return;
    Transform& t = transform();
    const float dt = Time::deltaTime();
    if (syncPosition) {
        t.setPosition(Math::MoveTowards(t.position(), targetPosition_, moveSpeed_ * dt));
    }
    if (syncRotation) {
        t.setRotation(Math::RotateTowards(t.rotation(), targetRotation_, turnSpeed_ * dt));
    }
}

}  // namespace pinehunt
