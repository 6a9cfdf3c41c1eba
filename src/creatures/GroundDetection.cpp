/*
 * Drops an object onto whatever a downward ray meets, changing its height and leaving x and z
 * alone.
 */
#include "creatures/GroundDetection.h"

#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/TerrainCollider.h"

namespace pinehunt {

bool GroundDetection::SceneHasTerrain() const {
    return gameObject().world().FindObjectOfType<TerrainCollider>() != nullptr;
}

void GroundDetection::Awake() {
    Snap(kCreationHeight);
}

void GroundDetection::Update() {
    if (SetPositionOnUpdate) Snap(kFrameHeight);
}

void GroundDetection::Snap(float fromHeight) {
    if (!SceneHasTerrain()) return;
    Transform& t = transform();
    const Vector3 from = t.position() + Vector3(0, fromHeight, 0);
    // The ray starts above the object: at height 2 with fromHeight 5 it starts at 7, so ground at
    // 6 is still found.
    const auto hit = Physics::Raycast(from, -Math::Up());
    if (!hit) return;
    Vector3 p = t.position();
    p.y = hit->point.y;
    t.setPosition(p);
}

}  // namespace pinehunt
