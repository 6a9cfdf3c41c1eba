#pragma once
// Inside the physics library only: the Bullet object behind a collider. Including this
// header needs Bullet's include path, which only pinehunt_physics has.

#include <btBulletCollisionCommon.h>

#include <memory>
#include <vector>

#include "platform/engine/MathUtil.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"

namespace pinehunt {

// A moving collider's body watches its transform: a change queues the collider for the
// next pose sync, so a collider that did not move costs the sync nothing.
struct Collider::Body final : PoseWatch {
    std::unique_ptr<btCollisionShape> shape;
    btCollisionObject object;
    Vector3 shapeScale{0};  // the world scale the shape was built for
    btTransform lastPose = btTransform::getIdentity();
    size_t slot = 0;                    // index in the world's collider list
    size_t movingSlot = kNotMoving;     // index in the list of moving colliders
    btCollisionWorld* in = nullptr;     // the Bullet world holding the object, if any
    btDbvtNode* triggerLeaf = nullptr;  // its leaf among the static triggers, if it is one
    static constexpr size_t kNotMoving = ~size_t{0};
    uint64_t syncedVersion = ~uint64_t{0};  // the transform's world version last synced
    // While the collider is a moving one in a world: its transform, watched, and the
    // world's queue of colliders to sync.
    Collider* owner = nullptr;
    Transform* watched = nullptr;
    std::vector<Collider*>* syncQueue = nullptr;
    bool queued = false;   // in the sync queue
    bool changed = false;  // in the world's list of moving colliders changed for the trigger step
    void PoseMayHaveChanged() override {
        if (syncQueue == nullptr || queued) return;
        queued = true;
        syncQueue->push_back(owner);
    }
    // The object's third user index holds the fixed step from which its pose (or the way
    // the world sees it) last changed; a trigger pair of two colliders unchanged since
    // before a step keeps the answer it had.
};

inline btVector3 ToBullet(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromBullet(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBullet(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}

inline Collider* ColliderOf(const btCollisionObject* object) {
    return object == nullptr ? nullptr : static_cast<Collider*>(object->getUserPointer());
}

}  // namespace pinehunt
