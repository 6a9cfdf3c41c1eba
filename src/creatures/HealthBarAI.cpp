#include "creatures/HealthBarAI.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/SameBits.h"
#include "platform/engine/media/Camera.h"

namespace pinehunt {

void HealthBarAI::Update() {
    CalculateUI();
}

float HealthBarAI::ScaleAt(float distance) const {
    return kScalePerUnit * std::min(distance, MaxUIScaleSize);
}

void HealthBarAI::FaceTo(Transform& bar, Quaternion rotation) {
    const Transform* parent = bar.parent();
    // The same read of the parent's pose as the write itself makes.
    const Quaternion parentRotation = parent != nullptr ? parent->rotation() : Math::Identity();
    if (placed_ && placed_->hasParent == (parent != nullptr) &&
        SameBits(placed_->parentRotation, parentRotation) &&
        SameBits(placed_->rotation, rotation) &&
        SameBits(placed_->localRotation, bar.localRotation()))
        return;
    bar.setRotation(rotation);
    placed_ = Placed{parent != nullptr, parentRotation, rotation, bar.localRotation()};
}

void HealthBarAI::Face(Vector3 look) {
    facing_->look = look;
    facing_->rotation.reset();
    if (glm::length(look) > 1e-6f) facing_->rotation = Math::LookRotation(look, facing_->up);
}

void HealthBarAI::CalculateUI() {
    GameObject* bar = canvas.get();
    Camera* camera = Camera::main();
    // A hidden bar (its creature died) is not drawn; nothing else reads its pose.
    if (bar == nullptr || camera == nullptr || !bar->activeInHierarchy()) return;
    const Transform& eye = camera->transform();
    Transform& t = bar->transform();
    // The camera's rotation once for its forward and up, the bar's position once for the
    // look: the same values LookAt(position + forward, up) works with.
    const Quaternion eyeRotation = eye.rotation();
    const Vector3 at = t.position();
    if (!facing_ || !SameBits(facing_->eyeRotation, eyeRotation)) {
        const Vector3 forward = eyeRotation * Math::Forward();
        facing_ = Facing{eyeRotation, forward, eyeRotation * Math::Up(), at, Vector3(0), {}};
        Face((at + forward) - at);
    } else if (!SameBits(facing_->at, at)) {
        facing_->at = at;
        const Vector3 look = (at + facing_->forward) - at;
        if (!SameBits(facing_->look, look)) Face(look);
    }
    if (facing_->rotation) FaceTo(t, *facing_->rotation);
    const float distance = Math::Distance(eye.position(), transform().position());
    t.setLocalScale(Vector3(ScaleAt(distance)));
}

}  // namespace pinehunt
