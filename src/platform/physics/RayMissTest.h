#pragma once
// Inside the physics library only: a cheap look at a ray and a Bullet object before Bullet's
// own ray test is asked. It answers only "surely missed", and only where Bullet's answer is
// certain: the ray starts inside the object's sphere or capsule.
//
// Bullet tests a ray against a convex shape by a convex cast: it moves the ray's point
// forward only past a plane that separates the point from the shape, and reports a hit
// only after such a move. No plane separates a point inside the shape, so a ray starting
// inside finds nothing (a ray never hits the shape it starts in). Starts within a margin of
// the surface are left to Bullet, so its rounding cannot disagree. A ray that passes a
// shape is not judged here: Bullet reports grazing long rays as hits up to a few
// centimetres beyond a capsule, so no margin outside would be certain.

#include <btBulletCollisionCommon.h>

namespace pinehunt {

// How far inside a shape a ray must start to be surely missed (plus a share of the
// coordinates' size, for rounding far from the origin).
inline constexpr float kSureMissDepth = 0.05f;

// True when Bullet's ray test from `from` surely finds no hit on the object: a sphere or
// capsule the point lies inside, deeper than the margin. Other shapes are never surely missed.
bool RaySurelyMisses(const btCollisionObject& object, const btVector3& from);

}  // namespace pinehunt
