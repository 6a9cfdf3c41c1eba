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
    if (bar == nullptr || camera == nullptr) return;
    const Transform& eye = camera->transform();
    Transform& t = bar->transform();
    t.LookAt(t.position() + eye.forward(), eye.up());
    const float distance = Math::Distance(eye.position(), transform().position());
    t.setLocalScale(Vector3(ScaleAt(distance)));
}

}  // namespace pinehunt
