#include "creatures/HealthBarAI.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/media/Camera.h"

namespace pinehunt {

void HealthBarAI::Update() {
    CalculateUI();
}

float HealthBarAI::ScaleAt(float distance) const {
    return kScalePerUnit * std::min(distance, MaxUIScaleSize);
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
    const Vector3 look = (at + eyeRotation * Math::Forward()) - at;
    if (glm::length(look) > 1e-6f)
        t.setRotation(Math::LookRotation(look, eyeRotation * Math::Up()));
    const float distance = Math::Distance(eye.position(), transform().position());
    t.setLocalScale(Vector3(ScaleAt(distance)));
}

}  // namespace pinehunt
