#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Device.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/physics/ColliderBody.h"
#include "platform/physics/PhysicsWorld.h"

namespace pinehunt {

namespace {
// Bullet degenerates on zero-sized shapes; the smallest size any shape is given.
constexpr float kMinExtent = 1e-3f;
float AtLeast(float v) {
    return std::max(std::fabs(v), kMinExtent);
}
}  // namespace

Collider::Collider() : body_(std::make_unique<Body>()) {}

Collider::~Collider() {
    // OnDisable has taken the collider out of the world; only its ignore entries remain.
    if (body_->watched != nullptr) body_->watched->RemoveWatch(*body_);
    if (id_ == 0) return;  // never was in a world
    if (PhysicsWorld* physics = gameObject().world().device().FindService<PhysicsWorld>()) {
        physics->Forget(*this);
    }
}

void Collider::setTrigger(bool trigger) {
    if (trigger_ == trigger) return;
    trigger_ = trigger;
    if (world_ != nullptr) world_->Refilter(*this);
}

void Collider::setStatic(bool isStatic) {
    if (static_ == isStatic) return;
    static_ = isStatic;
    if (world_ != nullptr) world_->Refilter(*this);
}

void Collider::setCenter(Vector3 center) {
    center_ = center;
    if (world_ != nullptr) world_->Sync(*this, true);
}

int Collider::layer() const {
    return gameObject().layer();
}

GameObject& Collider::root() const {
    return gameObject().transform().root().gameObject();
}

void Collider::SyncTransform() {
    if (world_ != nullptr) world_->Sync(*this, true);
}

void Collider::OnEnable() {
    gameObject().world().device().Service<PhysicsWorld>().Add(*this);
}

void Collider::OnDisable() {
    if (world_ != nullptr) world_->Remove(*this);
}

void Collider::ShapeChanged() {
    body_->shapeScale = Vector3(0);  // forces a rebuild
    if (world_ != nullptr) world_->Sync(*this, true);
}

void SphereCollider::setRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape(Vector3 scale) const {
    const float s = std::max({scale.x, scale.y, scale.z});
    return std::make_unique<btSphereShape>(AtLeast(radius_ * s));
}

void BoxCollider::setSize(Vector3 size) {
    size_ = size;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(Vector3 scale) const {
    const Vector3 half = size_ * scale * 0.5f;
    auto box =
        std::make_unique<btBoxShape>(btVector3(AtLeast(half.x), AtLeast(half.y), AtLeast(half.z)));
    // Bullet's default margin rounds box corners by 4 cm; keep edges sharp for sight rays.
    box->setMargin(0.0f);
    return box;
}

void CapsuleCollider::setRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

void CapsuleCollider::setHeight(float height) {
    height_ = height;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape(Vector3 scale) const {
    const float r = AtLeast(radius_ * std::max(scale.x, scale.z));
    const float h = std::fabs(height_ * scale.y);
    // The cylinder part between the caps; a capsule shorter than its diameter is a sphere.
    const float cylinder = std::max(h - 2.0f * r, kMinExtent);
    return std::make_unique<btCapsuleShape>(r, cylinder);
}

}  // namespace pinehunt
