/*
 * Turns a sphere or capsule into a world-space segment with a radius and checks how deep the ray's
 * start lies in it. The ray's direction plays no part. False means only that nothing is certain,
 * so the full ray test is still needed.
 */
#include "platform/physics/RayMissTest.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/ColliderBody.h"
#include "platform/physics/ShapeContact.h"

namespace pinehunt {

namespace {

float Largest(const btVector3& v) {
    return std::max({std::fabs(v.x()), std::fabs(v.y()), std::fabs(v.z())});
}

// Whether `point` lies within `radius` less the margin of the segment a-b (a point when
// they are equal).
bool DeepInside(const btVector3& point, const btVector3& a, const btVector3& b, float radius) {
    // With a largest coordinate of 1000 in each of the three points, the margin is 0.05 + 1e-5 *
    // 3000 = 0.08, so a radius of 0.5 leaves a depth of 0.42.
    const float margin = kSureMissDepth + 1e-5f * (Largest(point) + Largest(a) + Largest(b));
    const float depth = radius - margin;
    // A negative depth would turn positive when squared below, and a thin shape could then pass.
    if (!(depth > 0)) return false;
    const Vector3 p = FromBullet(point);
    return SegmentDistanceSquared(p, p, FromBullet(a), FromBullet(b)) < depth * depth;
}

}  // namespace

bool RaySurelyMisses(const btCollisionObject& object, const btVector3& from) {
    const btCollisionShape* shape = object.getCollisionShape();
    const btTransform& pose = object.getWorldTransform();
    switch (shape->getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE:
            return DeepInside(from, pose.getOrigin(), pose.getOrigin(),
                              static_cast<const btSphereShape*>(shape)->getRadius());
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto* capsule = static_cast<const btCapsuleShape*>(shape);
            const btVector3 half =
                pose.getBasis().getColumn(capsule->getUpAxis()) * capsule->getHalfHeight();
            return DeepInside(from, pose.getOrigin() - half, pose.getOrigin() + half,
                              capsule->getRadius());
        }
        default:
            return false;
    }
}

}  // namespace pinehunt
