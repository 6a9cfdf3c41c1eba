#pragma once
// The collision world of one device (a per-device service): every enabled collider of the
// device's objects, the queries game code asks of them, and the trigger events.
//
// Fixed step (OnFixedStep, after every component's FixedUpdate):
//   1. moving (non-static) colliders are re-read from their transforms;
//   2. overlapping pairs in which at least one collider is a trigger are found; pairs of
//      two static colliders, pairs under the same root object and ignored pairs never
//      count;
//   3. pairs that began to overlap get one OnTriggerEnter, pairs that stopped get one
//      OnTriggerExit, each delivered to every active and enabled component of both
//      objects (A's components hear B, B's hear A), in a fixed order (pair ids).
// A collider leaving the world (disabled, deactivated, destroyed) gets its exits at once,
// from its OnDisable. Handlers may enable, disable, move or destroy colliders; an event
// whose pair no longer holds when its turn comes is dropped.
//
// Queries never change the world. They see colliders where the last fixed step put them
// (SyncTransforms re-reads the moving ones now). Distances are capped at kMaxQueryDistance.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/Device.h"
#include "platform/engine/MathUtil.h"
#include "platform/physics/Layers.h"
#include "platform/physics/RaycastHit.h"

namespace pinehunt {

class SceneryTreeShapes;

inline constexpr float kMaxQueryDistance = 10000.0f;

// A node of a scenery tree, for comparing two devices' trees: depth first, the first child
// first, so the leaf flags give the tree's form.
struct SceneryTreeNode {
    bool leaf = false;
    uint64_t collider = 0;  // a leaf's collider id
    float min[3] = {};
    float max[3] = {};
    bool operator==(const SceneryTreeNode&) const = default;
};

class PhysicsWorld final : public DeviceService {
  public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    void OnFixedStep() override;

    // The closest hit along the ray, if any. `direction` need not be normalised; a zero
    // direction hits nothing.
    std::optional<RaycastHit> Raycast(Vector3 origin, Vector3 direction,
                                      float maxDistance = kMaxQueryDistance,
                                      LayerMask mask = LayerMask::All(),
                                      QueryTriggers triggers = QueryTriggers::Ignore) const;
    // Every collider the ray crosses, once each (its nearest hit), nearest first.
    std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction,
                                       float maxDistance = kMaxQueryDistance,
                                       LayerMask mask = LayerMask::All(),
                                       QueryTriggers triggers = QueryTriggers::Ignore) const;
    // The hit RaycastAll would list first among the colliders that are not on `ignored`
    // or below it (every collider when it is null): the same hit, found without listing
    // the others. What lies beyond the nearest hit so far is never tested.
    std::optional<RaycastHit> RaycastExcept(Vector3 origin, Vector3 direction, float maxDistance,
                                            LayerMask mask, const GameObject* ignored,
                                            QueryTriggers triggers = QueryTriggers::Ignore) const;
    // A sphere swept along the ray: the first collider it touches. Colliders the sphere
    // already overlaps at the origin are not reported.
    std::optional<RaycastHit> SphereCast(Vector3 origin, float radius, Vector3 direction,
                                         float maxDistance = kMaxQueryDistance,
                                         LayerMask mask = LayerMask::All(),
                                         QueryTriggers triggers = QueryTriggers::Ignore) const;
    // Every collider touching the sphere, in id order. The pointers are valid until the
    // end of the frame (destruction is deferred to it).
    std::vector<Collider*> OverlapSphere(Vector3 center, float radius,
                                         LayerMask mask = LayerMask::All(),
                                         QueryTriggers triggers = QueryTriggers::Ignore) const;

    // Ignored pairs never overlap for triggers. Ignoring a pair that overlaps ends it at the
    // next fixed step (one exit). The setting lasts while both colliders exist, across
    // disabling and enabling.
    void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
    bool IsIgnoringCollision(const Collider& a, const Collider& b) const;

    // Re-reads the pose of every moving collider now.
    void SyncTransforms();

    size_t colliderCount() const;
    // Trigger pairs overlapping after the last fixed step.
    size_t overlapCount() const;

    // The scenery trees' shapes this device takes and leaves (see SceneryTreeShapes); without
    // them (and until this is called) it rebuilds its own.
    void ShareSceneryTrees(std::shared_ptr<SceneryTreeShapes> shapes);
    // A scenery tree as it stands: 0 and 1 the static colliders' two sets, 2
    // the static triggers.
    std::vector<SceneryTreeNode> SceneryTree(int which) const;

  private:
    friend class Collider;
    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Forget(Collider& collider);
    void Refilter(Collider& collider);
    void Sync(Collider& collider, bool force);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The current device's collision world, for game code.
namespace Physics {
PhysicsWorld& World();
inline std::optional<RaycastHit> Raycast(Vector3 origin, Vector3 direction,
                                         float maxDistance = kMaxQueryDistance,
                                         LayerMask mask = LayerMask::All(),
                                         QueryTriggers triggers = QueryTriggers::Ignore) {
    return World().Raycast(origin, direction, maxDistance, mask, triggers);
}
inline std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction,
                                          float maxDistance = kMaxQueryDistance,
                                          LayerMask mask = LayerMask::All(),
                                          QueryTriggers triggers = QueryTriggers::Ignore) {
    return World().RaycastAll(origin, direction, maxDistance, mask, triggers);
}
inline std::optional<RaycastHit> RaycastExcept(Vector3 origin, Vector3 direction, float maxDistance,
                                               LayerMask mask, const GameObject* ignored,
                                               QueryTriggers triggers = QueryTriggers::Ignore) {
    return World().RaycastExcept(origin, direction, maxDistance, mask, ignored, triggers);
}
inline std::optional<RaycastHit> SphereCast(Vector3 origin, float radius, Vector3 direction,
                                            float maxDistance = kMaxQueryDistance,
                                            LayerMask mask = LayerMask::All(),
                                            QueryTriggers triggers = QueryTriggers::Ignore) {
    return World().SphereCast(origin, radius, direction, maxDistance, mask, triggers);
}
inline std::vector<Collider*> OverlapSphere(Vector3 center, float radius,
                                            LayerMask mask = LayerMask::All(),
                                            QueryTriggers triggers = QueryTriggers::Ignore) {
    return World().OverlapSphere(center, radius, mask, triggers);
}
inline void IgnoreCollision(Collider& a, Collider& b, bool ignore = true) {
    World().IgnoreCollision(a, b, ignore);
}
}  // namespace Physics

}  // namespace pinehunt
