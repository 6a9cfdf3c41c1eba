#pragma once
// What a ray, a sphere cast or an overlap found. Results are values the caller keeps; the
// references in them turn null once the collider or its object is destroyed.

#include "platform/engine/GameObject.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/Object.h"
#include "platform/physics/Collider.h"

namespace pinehunt {

struct RaycastHit {
    Ref<Collider> collider;
    Ref<GameObject> gameObject;  // the collider's own object
    Ref<GameObject> root;        // the topmost object above it (itself when it has no parent)
    Vector3 point{0};            // world position of the hit
    Vector3 normal{0};           // surface normal at the hit, pointing back towards the caster
    float distance = 0;          // from the origin along the direction
};

}  // namespace pinehunt
