#pragma once
// A collision shape on a game object, in its device's collision world (PhysicsWorld).
//
// A collider is in the world while it is active and enabled: OnEnable adds it at its
// object's current pose, OnDisable takes it out. Taking it out (disabling the component,
// deactivating or destroying the object) ends every trigger overlap it had: the exits are
// delivered at once, from inside OnDisable, to the components of both objects, so the
// other side always hears that the collider left while it can still be read.
//
// Pose: the shape sits at `center` (in the object's local space) and follows the object's
// world position, rotation and scale. Moving colliders are re-read at every fixed step,
// before triggers are computed; a query in Update sees them where the last fixed step (or
// an explicit SyncTransform) put them. Static colliders (scenery) are read when added and
// on SyncTransform only.
//
// Layer: the object's layer, read at query time. Tags live on the object.
//
// Subclasses define the shape; they must not override OnEnable or OnDisable.

#include <cstdint>
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"

class btCollisionShape;

namespace pinehunt {

class PhysicsWorld;

class Collider : public Component {
  public:
    Collider();
    ~Collider() override;

    // A trigger reports overlaps (OnTriggerEnter/Exit) and is not hit by queries unless
    // they ask for triggers.
    bool isTrigger() const { return trigger_; }
    void setTrigger(bool trigger);

    // Static scenery never moves on its own and takes no trigger events with other static
    // colliders (a region volume does not hear the trees inside it). Set by content.
    bool isStatic() const { return static_; }
    void setStatic(bool isStatic);

    // The body is moved only by its transform, never by the world (a dropped bait that has
    // come to rest). This collision-only world moves nothing itself, so the flag changes no
    // query or trigger; it is kept for the components that set and read it.
    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool kinematic) { kinematic_ = kinematic; }

    // Offset of the shape in the object's local space (scaled with the object).
    Vector3 center() const { return center_; }
    void setCenter(Vector3 center);

    int layer() const;
    // The topmost object above this collider's object (the object itself when it has no
    // parent).
    GameObject& root() const;

    // Re-reads the object's pose now (after a teleport, or for a moved static collider).
    void SyncTransform();

    // Whether the collider is in its device's collision world.
    bool inWorld() const { return world_ != nullptr; }
    // Stable per device: orders trigger events and names pairs.
    uint64_t id() const { return id_; }

    void OnEnable() override;
    void OnDisable() override;

  protected:
    // The shape for the given world scale of the object (absolute values).
    virtual std::unique_ptr<btCollisionShape> MakeShape(Vector3 scale) const = 0;
    // Where the shape's own origin sits relative to `center`, in unscaled local space.
    virtual Vector3 ShapeOffset() const { return Vector3(0); }
    // False for shapes that keep their authored size and orientation (the terrain).
    virtual bool FollowsRotationAndScale() const { return true; }
    // A size parameter changed: rebuild the shape (when in the world).
    void ShapeChanged();

  private:
    friend class PhysicsWorld;
    struct Body;
    std::unique_ptr<Body> body_;
    PhysicsWorld* world_ = nullptr;
    uint64_t id_ = 0;
    Vector3 center_{0};
    bool trigger_ = false;
    bool static_ = false;
    bool kinematic_ = false;
};

class SphereCollider final : public Collider {
  public:
    explicit SphereCollider(float radius = 0.5f) : radius_(radius) {}
    float radius() const { return radius_; }
    void setRadius(float radius);

  protected:
    std::unique_ptr<btCollisionShape> MakeShape(Vector3 scale) const override;

  private:
    float radius_;
};

class BoxCollider final : public Collider {
  public:
    explicit BoxCollider(Vector3 size = Vector3(1)) : size_(size) {}
    // Full edge lengths, in local space.
    Vector3 size() const { return size_; }
    void setSize(Vector3 size);

  protected:
    std::unique_ptr<btCollisionShape> MakeShape(Vector3 scale) const override;

  private:
    Vector3 size_;
};

// Upright capsule (along the object's y axis); `height` includes both caps.
class CapsuleCollider final : public Collider {
  public:
    CapsuleCollider(float radius = 0.5f, float height = 2.0f) : radius_(radius), height_(height) {}
    float radius() const { return radius_; }
    float height() const { return height_; }
    void setRadius(float radius);
    void setHeight(float height);

  protected:
    std::unique_ptr<btCollisionShape> MakeShape(Vector3 scale) const override;

  private:
    float radius_;
    float height_;
};

}  // namespace pinehunt
