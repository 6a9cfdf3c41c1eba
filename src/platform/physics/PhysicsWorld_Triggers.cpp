// The trigger step: which trigger pairs overlap after this fixed step, and the enter and
// exit events for the pairs that changed.

#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/TerrainCollider.h"

namespace pinehunt {

namespace {

// The terrain touches a shape when the shape's bounding box reaches below the highest point
// of the terrain under it (trigger volumes are boxes and capsules standing upright, for
// which that is exact enough, and it costs a few height lookups).
bool TouchesTerrain(const TerrainCollider& terrain, const btCollisionObject& terrainObject,
                    const btCollisionObject& other) {
    btVector3 lo;
    btVector3 hi;
    other.getCollisionShape()->getAabb(other.getWorldTransform(), lo, hi);
    const HeightGrid& g = terrain.grid();
    // The terrain object's position moves the grid; the shape offset is the grid's centre.
    const Vector3 shift =
        FromBullet(terrainObject.getWorldTransform().getOrigin()) - terrain.GridCentre();
    const float x0 = lo.x() - shift.x;
    const float x1 = hi.x() - shift.x;
    const float z0 = lo.z() - shift.z;
    const float z1 = hi.z() - shift.z;
    if (x1 < g.originX || x0 > g.maxX() || z1 < g.originZ || z0 > g.maxZ()) return false;
    float top =
        std::max({g.HeightAt(x0, z0), g.HeightAt(x1, z0), g.HeightAt(x0, z1), g.HeightAt(x1, z1)});
    const int c0 = std::max(0, static_cast<int>(std::ceil((x0 - g.originX) / g.spacing)));
    const int c1 =
        std::min(g.columns - 1, static_cast<int>(std::floor((x1 - g.originX) / g.spacing)));
    const int r0 = std::max(0, static_cast<int>(std::ceil((z0 - g.originZ) / g.spacing)));
    const int r1 = std::min(g.rows - 1, static_cast<int>(std::floor((z1 - g.originZ) / g.spacing)));
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c)
            top = std::max(top, g.Sample(c, r));
    }
    return lo.y() - shift.y <= top;
}

// Whether two convex shapes touch: GJK distance only (penetration depth is never needed
// for a trigger, and computing it is the expensive part of a contact).
bool ConvexTouch(const btCollisionObject& a, const btCollisionObject& b) {
    const auto* sa = static_cast<const btConvexShape*>(a.getCollisionShape());
    const auto* sb = static_cast<const btConvexShape*>(b.getCollisionShape());
    if (sa->getShapeType() == SPHERE_SHAPE_PROXYTYPE &&
        sb->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        const btScalar r = static_cast<const btSphereShape*>(sa)->getRadius() +
                           static_cast<const btSphereShape*>(sb)->getRadius();
        return (a.getWorldTransform().getOrigin() - b.getWorldTransform().getOrigin()).length2() <=
               r * r;
    }
    btVoronoiSimplexSolver simplex;
    btGjkPairDetector gjk(sa, sb, &simplex, nullptr);
    btDiscreteCollisionDetectorInterface::ClosestPointInput input;
    input.m_transformA = a.getWorldTransform();
    input.m_transformB = b.getWorldTransform();
    btPointCollector out;
    gjk.getClosestPoints(input, out, nullptr);
    // Without a penetration solver GJK reports nothing for shapes that overlap.
    return !out.m_hasResult || out.m_distance <= 0;
}

bool Touching(Collider& a, Collider& b, const btCollisionObject& oa, const btCollisionObject& ob) {
    if (const auto* t = dynamic_cast<const TerrainCollider*>(&a)) return TouchesTerrain(*t, oa, ob);
    if (const auto* t = dynamic_cast<const TerrainCollider*>(&b)) return TouchesTerrain(*t, ob, oa);
    return ConvexTouch(oa, ob);
}

// Pairs touching now, sorted by key. Colliders under one root object are one body and do
// not trigger each other.
// `previous`: the last step's pairs (sorted); `step`: this step's number.
std::vector<Overlap> FindOverlaps(btOverlappingPairCache& pairs,
                                  const std::vector<Overlap>& previous, uint64_t step) {
    std::vector<Overlap> found;
    auto touchedBefore = [&](const PairKey& key) {
        auto it = std::lower_bound(previous.begin(), previous.end(), key,
                                   [](const Overlap& o, const PairKey& k) { return o.key < k; });
        return it != previous.end() && it->key == key;
    };
    btBroadphasePairArray& array = pairs.getOverlappingPairArray();
    for (int i = 0; i < array.size(); ++i) {
        const auto* oa = static_cast<const btCollisionObject*>(array[i].m_pProxy0->m_clientObject);
        const auto* ob = static_cast<const btCollisionObject*>(array[i].m_pProxy1->m_clientObject);
        Collider* x = ColliderOf(oa);
        Collider* y = ColliderOf(ob);
        if (x == nullptr || y == nullptr || x == y) continue;
        if (&x->root() == &y->root()) continue;
        if (x->id() > y->id()) std::swap(x, y);
        // Two colliders that stood still since the last step touch as they did then (most
        // trigger pairs are a resting creature inside a region); only moved pairs are tested.
        const bool unchanged = step < static_cast<uint64_t>(INT32_MAX) &&
                               oa->getUserIndex3() < static_cast<int>(step) &&
                               ob->getUserIndex3() < static_cast<int>(step);
        const bool touching =
            unchanged ? touchedBefore(PairKey{x->id(), y->id()}) : Touching(*x, *y, *oa, *ob);
        if (!touching) continue;
        found.push_back(Overlap{PairKey{x->id(), y->id()}, x, y, false, false});
    }
    std::sort(found.begin(), found.end(),
              [](const Overlap& l, const Overlap& r) { return l.key < r.key; });
    found.erase(std::unique(found.begin(), found.end(),
                            [](const Overlap& l, const Overlap& r) { return l.key == r.key; }),
                found.end());
    return found;
}

}  // namespace

void PhysicsWorld::OnFixedStep() {
    Impl& s = *impl_;
    ++s.step;
    s.testingPairs = true;
    // 1. Moving colliders follow their transforms.
    SyncTransforms();

    // 2. Exact tests on the trigger pairs the broadphase let through.
    s.broadphase.calculateOverlappingPairs(&s.dispatcher);
    std::vector<Overlap> now =
        FindOverlaps(*s.broadphase.getOverlappingPairCache(), s.overlaps, s.step);
    // Handlers below may move colliders: that counts for the next step.
    s.testingPairs = false;

    // 3. Compare with the last step. Pairs that still overlap keep what they have heard.
    std::vector<Overlap> exits;
    std::vector<PairKey> enters;
    size_t i = 0;
    size_t j = 0;
    while (i < s.overlaps.size() || j < now.size()) {
        if (j == now.size() || (i < s.overlaps.size() && s.overlaps[i].key < now[j].key)) {
            if (s.overlaps[i].announced()) exits.push_back(s.overlaps[i]);
            ++i;
        } else if (i == s.overlaps.size() || now[j].key < s.overlaps[i].key) {
            enters.push_back(now[j].key);
            ++j;
        } else {
            now[j].heardA = s.overlaps[i].heardA;
            now[j].heardB = s.overlaps[i].heardB;
            if (!now[j].heardA || !now[j].heardB) enters.push_back(now[j].key);
            ++i;
            ++j;
        }
    }
    s.overlaps = std::move(now);

    // 4. Events. Handlers may change the world: an exit is delivered while both colliders
    // still exist (destruction waits for the frame's end, so they do); an enter only while
    // its pair still overlaps, looked up again before each side.
    for (const Overlap& o : exits)
        s.DeliverExits(o);
    for (const PairKey& key : enters) {
        if (Overlap* o = s.FindOverlap(key); o != nullptr && !o->heardA) {
            o->heardA = true;
            Collider& a = *o->a;
            Collider& b = *o->b;
            s.Deliver(a, b, true);
        }
        if (Overlap* o = s.FindOverlap(key); o != nullptr && !o->heardB) {
            o->heardB = true;
            Collider& a = *o->a;
            Collider& b = *o->b;
            s.Deliver(b, a, true);
        }
    }
}

}  // namespace pinehunt
