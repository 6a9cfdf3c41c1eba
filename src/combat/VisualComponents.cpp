/*
 * Small visual behaviours for scene objects and cameras, independent of one another. The moving
 * ones scale their turn by the frame time, so their speed does not depend on the frame rate. The
 * camera ones write draw distances or a replacement shader onto a camera.
 */
#include "combat/VisualComponents.h"

#include "platform/engine/Clock.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/media/Camera.h"
#include "platform/engine/media/Renderer.h"

namespace pinehunt {

void Spinner::Update() {
    // At 90 degrees per second and a 0.02 s frame, this turns 1.8 degrees.
    transform().Rotate(RotationPerSecond * Time::deltaTime());
}

void LookAtCamera::Start() {
    // A camera set beforehand is kept; the main camera only fills an empty reference.
    if (!lookAtCamera) lookAtCamera = Camera::main();
    if (lookOnlyOnAwake) Face();
}

void LookAtCamera::Update() {
    if (!lookOnlyOnAwake) Face();
}

void LookAtCamera::Face() {
    if (Camera* camera = lookAtCamera.get()) transform().LookAt(camera->transform().position());
}

void RotateMe::Start() {
    // Without renderers there are no bounds to average: the object turns about itself.
    const std::vector<Renderer*> renderers = gameObject().GetComponentsInChildren<Renderer>(true);
    if (renderers.empty()) {
        center_to_ratate = transform().position();
        return;
    }
    Vector3 sum{0, 0, 0};
    for (const Renderer* r : renderers)
        sum += r->boundsCenter();
    // The plain mean of the renderers' centres, taken once: the pivot stays at this world point
    // even if the object is moved later.
    center_to_ratate = sum / static_cast<float>(renderers.size());
}

void RotateMe::Update() {
    const float dt = Time::deltaTime();
    // The right-hand factor applies first: the turn about the forward axis, then the one about up.
    const Quaternion turn = Math::AngleAxis(kUpDegreesPerSecond * dt, Math::Up()) *
                            Math::AngleAxis(kForwardDegreesPerSecond * dt, Math::Forward());
    Transform& t = transform();
    // Turning the offset from the pivot keeps its length, so the object circles at a constant
    // distance; the same turn is then applied to its rotation.
    t.setPosition(center_to_ratate + turn * (t.position() - center_to_ratate));
    t.setRotation(turn * t.rotation());
}

void DistanceDrawByLayer::Update() {
    Camera* c = camera ? camera.get() : GetComponent<Camera>();
    if (c == nullptr) return;
    // The whole table is rewritten each frame, so distances set elsewhere do not last and changes
    // to the fields take effect on the next update.
    c->layerCullDistances.fill(0);
    c->layerCullDistances[0] = 80;
    c->layerCullDistances[9] = animals_9;
    c->layerCullDistances[10] = animalsUi_10;
    c->layerCullDistances[15] = usable_15;
}

void XRayReplacement::OnEnable() {
    if (Camera* c = GetComponent<Camera>()) c->SetReplacementShader(XRayShader, kTag);
}

// Undoes OnEnable, so the replacement lasts only while this component is enabled.
void XRayReplacement::OnDisable() {
    if (Camera* c = GetComponent<Camera>()) c->ResetReplacementShader();
}

}  // namespace pinehunt
