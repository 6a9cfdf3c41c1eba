/*
 * Projects points between world, viewport and screen, and decides what a camera would draw. Both
 * directions pass through camera space: ToViewport and FromViewport are inverses, and the screen
 * versions add only the pixel rectangle. Enabled cameras sit in a registry per device, which
 * main() and current() search. Any change to that list has to call Changed(), or main() goes on
 * returning its remembered result.
 */
#include "platform/engine/media/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/engine/media/Screen.h"

namespace pinehunt {

namespace {
// Keeps a point in the camera's plane from dividing by zero.
constexpr float kMinDepth = 1e-6f;

const ScreenSettings& ScreenOf(const Camera& camera) {
    return camera.gameObject().world().device().Service<ScreenSettings>();
}
}  // namespace

// At least one pixel, because aspect() and the screen conversions divide by these sizes.
int Camera::pixelWidth() const {
    return std::max(1, static_cast<int>(std::lround(ScreenOf(*this).width * viewport.width)));
}
int Camera::pixelHeight() const {
    return std::max(1, static_cast<int>(std::lround(ScreenOf(*this).height * viewport.height)));
}
float Camera::aspect() const {
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

float Camera::TanHalfFov() const {
    return std::tan(fieldOfView * 0.5f * Math::kDeg2Rad);
}

// Turns the point into camera space, then divides by the half extent of the view at its depth.
// With a 90 degree field of view the tangent is 1, so a point 5 up and 10 ahead gets ndcY 0.5 and
// viewport y 0.75. The returned z is the true depth, not the adjusted divisor.
Vector3 Camera::ToViewport(Vector3 world) const {
    const Transform& t = transform();
    const Vector3 local = glm::inverse(t.rotation()) * (world - t.position());
    const float depthAlong = local.z;
    float divisor = depthAlong;
    // Keeps the sign, so a point just behind the camera stays mirrored like others behind it.
    if (std::fabs(divisor) < kMinDepth) divisor = divisor < 0 ? -kMinDepth : kMinDepth;
    const float tanHalf = TanHalfFov();
    const float ndcX = local.x / (divisor * tanHalf * aspect());
    const float ndcY = local.y / (divisor * tanHalf);
    return {(ndcX + 1) * 0.5f, (ndcY + 1) * 0.5f, depthAlong};
}

// Undoes ToViewport by multiplying with depth: viewport y 0.75 at depth 10 and 90 degrees gives 5
// up again. At depth 0 every viewport point falls on the camera position.
Vector3 Camera::FromViewport(Vector3 v) const {
    const float tanHalf = TanHalfFov();
    const float ndcX = v.x * 2 - 1;
    const float ndcY = v.y * 2 - 1;
    const Vector3 local{ndcX * tanHalf * aspect() * v.z, ndcY * tanHalf * v.z, v.z};
    return transform().position() + transform().rotation() * local;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    return ToViewport(world);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Vector3 v = ToViewport(world);
    const ScreenSettings& screen = ScreenOf(*this);
    return {viewport.x * screen.width + v.x * pixelWidth(),
            viewport.y * screen.height + v.y * pixelHeight(), v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const {
    const ScreenSettings& screen = ScreenOf(*this);
    const Vector3 v{(s.x - viewport.x * screen.width) / pixelWidth(),
                    (s.y - viewport.y * screen.height) / pixelHeight(), s.z};
    return FromViewport(v);
}

Ray Camera::ViewportPointToRay(Vector2 p) const {
    const Vector3 onNear = FromViewport({p.x, p.y, nearClipPlane});
    return Ray{onNear, Math::Normalize(onNear - transform().position())};
}

Ray Camera::ScreenPointToRay(Vector2 s) const {
    const ScreenSettings& screen = ScreenOf(*this);
    return ViewportPointToRay({(s.x - viewport.x * screen.width) / pixelWidth(),
                               (s.y - viewport.y * screen.height) / pixelHeight()});
}

float Camera::DrawDistance(int layer) const {
    if (layer < 0 || layer >= kLayerCount) return farClipPlane;
    const float d = layerCullDistances[static_cast<size_t>(layer)];
    // The layer distance can only shorten the view: 200 with a far plane of 1000 gives 200, and
    // 2000 gives 1000.
    return d > 0 ? std::min(d, farClipPlane) : farClipPlane;
}

bool Camera::WouldDraw(Vector3 world, int layer) const {
    // The range test must come first, as shifting a 32-bit value by a negative count or by 32 or
    // more is undefined.
    if (layer < 0 || layer >= kLayerCount || (cullingMask & (1u << layer)) == 0) return false;
    const Vector3 v = ToViewport(world);
    if (v.z < nearClipPlane || v.z > farClipPlane) return false;
    if (v.x < 0 || v.x > 1 || v.y < 0 || v.y > 1) return false;
    // A point 30 aside and 40 ahead is 50 away when spherical but 40 along the axis, so a layer
    // distance of 45 drops it only in the spherical case.
    const float distance = layerCullSpherical ? Math::Distance(world, transform().position()) : v.z;
    return distance <= DrawDistance(layer);
}

void Camera::OnEnable() {
    auto& registry = gameObject().world().device().Service<CameraRegistry>();
    auto& cameras = registry.cameras_;
    // A camera already listed keeps its place, so enabling it again neither duplicates it nor
    // changes which camera main() finds first.
    if (std::find(cameras.begin(), cameras.end(), this) == cameras.end()) cameras.push_back(this);
    registry.Changed();
}

void Camera::OnDisable() {
    // The registry may already be gone while the device tears down.
    if (auto* registry = gameObject().world().device().FindService<CameraRegistry>()) {
        std::erase(registry->cameras_, this);
        registry->Changed();
    }
}

const std::vector<Camera*>& Camera::allCameras() {
    return Device::current().Service<CameraRegistry>().cameras();
}

Camera* Camera::main() {
    Device& device = Device::current();
    CameraRegistry& registry = device.Service<CameraRegistry>();
    const uint64_t tagChanges = device.world().tagChanges();
    // A null result is remembered too, so a world without a main camera is not searched on every
    // call.
    if (!registry.mainKnown_ || registry.mainTagChanges_ != tagChanges) {
        registry.main_ = nullptr;
        for (Camera* c : registry.cameras_) {
            if (c->CompareTag("MainCamera")) {
                registry.main_ = c;
                break;
            }
        }
        registry.mainKnown_ = true;
        registry.mainTagChanges_ = tagChanges;
    }
    return registry.main_;
}

Camera* Camera::current() {
    Camera* best = nullptr;
    for (Camera* c : allCameras()) {
        // The strict comparison lets the earlier enabled camera win a tie.
        if (best == nullptr || c->depth > best->depth) best = c;
    }
    return best;
}

}  // namespace pinehunt
