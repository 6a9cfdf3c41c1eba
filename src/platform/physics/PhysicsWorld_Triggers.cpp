// The trigger step: which trigger pairs overlap after this fixed step, and the enter and
// exit events for the pairs that changed.

#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/engine/GameObject.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/ShapeContact.h"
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

// A sphere or capsule as a rounded segment in world space, if the shape is one.
bool AsRounded(const btCollisionObject& o, RoundedSegment& out) {
    const btCollisionShape* shape = o.getCollisionShape();
    const btTransform& pose = o.getWorldTransform();
    const Vector3 centre = FromBullet(pose.getOrigin());
    switch (shape->getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE:
            out = {centre, centre, static_cast<const btSphereShape*>(shape)->getRadius()};
            return true;
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto* capsule = static_cast<const btCapsuleShape*>(shape);
            const Vector3 axis = FromBullet(pose.getBasis().getColumn(capsule->getUpAxis())) *
                                 capsule->getHalfHeight();
            out = {centre - axis, centre + axis, capsule->getRadius()};
            return true;
        }
        default:
            return false;
    }
}

// A box with sharp edges (its margin is 0) in world space, if the shape is one.
bool AsBox(const btCollisionObject& o, OrientedBox& out) {
    const btCollisionShape* shape = o.getCollisionShape();
    if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    const auto* box = static_cast<const btBoxShape*>(shape);
    if (box->getMargin() != 0) return false;
    const btTransform& pose = o.getWorldTransform();
    const btQuaternion q = pose.getRotation();
    out = {FromBullet(pose.getOrigin()), Quaternion(q.w(), q.x(), q.y(), q.z()),
           FromBullet(box->getHalfExtentsWithMargin())};
    return true;
}

// Whether two convex shapes touch. Spheres, capsules and boxes against the first two have
// exact tests; two boxes (and any other shape) take a GJK distance test (penetration
// depth is never needed for a trigger, and computing it is the expensive part of a contact).
bool ConvexTouch(const btCollisionObject& a, const btCollisionObject& b) {
    RoundedSegment ra;
    RoundedSegment rb;
    OrientedBox box;
    const bool roundA = AsRounded(a, ra);
    const bool roundB = AsRounded(b, rb);
    if (roundA && roundB) return Touch(ra, rb);
    if (roundA && AsBox(b, box)) return Touch(ra, box);
    if (roundB && AsBox(a, box)) return Touch(rb, box);
    const auto* sa = static_cast<const btConvexShape*>(a.getCollisionShape());
    const auto* sb = static_cast<const btConvexShape*>(b.getCollisionShape());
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

// A terrain's object is marked when it joins the world, so no type test is needed here.
bool Touching(Collider& a, Collider& b, const btCollisionObject& oa, const btCollisionObject& ob) {
    if (oa.getUserIndex() == kTerrainObject)
        return TouchesTerrain(static_cast<const TerrainCollider&>(a), oa, ob);
    if (ob.getUserIndex() == kTerrainObject)
        return TouchesTerrain(static_cast<const TerrainCollider&>(b), ob, oa);
    return ConvexTouch(oa, ob);
}

// Collects the scenery a moving collider's box meets, as the pair filter allows, leaving
// out the pairs whose two sides both stood still (`Impl::StillBefore`).
struct SceneryPairs final : btDbvt::ICollide {
    SceneryPairs(const PairFilter& filter, std::vector<CandidatePair>& out, int now)
        : filter(filter), out(out), now(now) {}
    void Process(const btDbvtNode* leaf) override {
        Add(static_cast<btBroadphaseProxy*>(leaf->data));
    }
    void Add(btBroadphaseProxy* proxy) {
        const auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (selfStill && other->getUserIndex3() < now) return;
        if (!filter.needBroadphaseCollision(self, proxy)) return;
        out.push_back(
            CandidatePair{static_cast<const btCollisionObject*>(self->m_clientObject), other});
    }
    const PairFilter& filter;
    std::vector<CandidatePair>& out;
    const int now;
    btBroadphaseProxy* self = nullptr;
    bool selfStill = false;
};

// Colliders under one root object are one body. The root transforms stand for their
// objects (each object has one), and a component reads its transform without a call.
bool OneBody(const Collider& x, const Collider& y) {
    return &x.transform().root() == &y.transform().root();
}

bool ByKey(const Overlap& l, const Overlap& r) {
    return l.key < r.key;
}

// The overlap of one candidate pair, if its colliders touch now. Colliders under one root
// object are one body and do not trigger each other.
std::optional<Overlap> OverlapOf(const CandidatePair& pair) {
    const btCollisionObject* oa = pair.a;
    const btCollisionObject* ob = pair.b;
    Collider* x = ColliderOf(oa);
    Collider* y = ColliderOf(ob);
    if (x == nullptr || y == nullptr || x == y) return std::nullopt;
    if (x->id() > y->id()) {
        std::swap(x, y);
        std::swap(oa, ob);
    }
    if (OneBody(*x, *y)) return std::nullopt;
    if (!Touching(*x, *y, *oa, *ob)) return std::nullopt;
    return Overlap{PairKey{x->id(), y->id()}, x, y, false, false};
}

}  // namespace

int PhysicsWorld::Impl::StillBefore() const {
    return step < static_cast<uint64_t>(INT32_MAX) ? static_cast<int>(step) : INT32_MIN;
}

void PhysicsWorld::Impl::FindCandidates() {
    candidates.clear();
    const int now = StillBefore();
    btBroadphasePairArray& array = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < array.size(); ++i) {
        const auto* a = static_cast<const btCollisionObject*>(array[i].m_pProxy0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(array[i].m_pProxy1->m_clientObject);
        if (a->getUserIndex3() < now && b->getUserIndex3() < now) continue;
        candidates.push_back(CandidatePair{a, b});
    }
    // While the scenery stays as it was, a moving collider that stood still has only
    // unchanged scenery pairs, so only the colliders that moved look into the scenery tree.
    const bool sceneryStill = sceneryChangeStep < now;
    SceneryPairs found(filter, candidates, now);
    for (Collider* c : sceneryStill ? changedMoving : moving) {
        btBroadphaseProxy* proxy = c->body_->object.getBroadphaseHandle();
        if (proxy == nullptr) continue;
        found.self = proxy;
        found.selfStill = c->body_->object.getUserIndex3() < now;
        if (sceneryStill && found.selfStill) continue;
        const btDbvtVolume box = btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax);
        if (!c->isTrigger()) {
            flatTriggers.Query(box, flatTriggersStack, [&found](const btBroadphaseProxy* leaf) {
                // Bullet's pair filter takes its proxies by non-const pointer; it only reads.
                found.Add(const_cast<btBroadphaseProxy*>(leaf));
            });
            continue;
        }
        for (btDbvt& set : sceneryBroadphase.m_sets)
            set.collideTVNoStackAlloc(set.m_root, box, sceneryStack, found);
    }
    // Later changes count for the next step.
    for (Collider* c : changedMoving)
        c->body_->changed = false;
    changedMoving.clear();
}

void PhysicsWorld::Impl::TestCandidates() {
    fresh.clear();
    for (const CandidatePair& pair : candidates) {
        if (auto o = OverlapOf(pair)) fresh.push_back(*o);
    }
    std::sort(fresh.begin(), fresh.end(), ByKey);
    fresh.erase(std::unique(fresh.begin(), fresh.end(),
                            [](const Overlap& l, const Overlap& r) { return l.key == r.key; }),
                fresh.end());
}

void PhysicsWorld::Impl::ComparePairs() {
    found.clear();
    exits.clear();
    enters.clear();
    const int now = StillBefore();
    auto stoodStill = [now](const Collider& c) { return c.body_->object.getUserIndex3() < now; };
    // A pair on this step's list; its sides that have not heard the enter yet will.
    auto keep = [this](const Overlap& o) {
        found.push_back(o);
        if (!o.heardA || !o.heardB) enters.push_back(o.key);
    };
    // Both lists are sorted: one walk in key order gives this step's list, the exits in the
    // last step's order and the enters in this step's.
    auto next = fresh.begin();
    for (const Overlap& last : overlaps) {
        for (; next != fresh.end() && next->key < last.key; ++next)
            keep(*next);
        if (next != fresh.end() && next->key == last.key) {
            // Still touching: it keeps what its sides have heard.
            Overlap o = *next++;
            o.heardA = last.heardA;
            o.heardB = last.heardB;
            keep(o);
        } else if (stoodStill(*last.a) && stoodStill(*last.b) && !OneBody(*last.a, *last.b)) {
            // Neither side moved: it touches as it did (most pairs are a resting creature
            // inside a region). The one-body test still runs, as a root can change in place.
            keep(last);
        } else if (last.announced()) {
            exits.push_back(last);
        }
    }
    for (; next != fresh.end(); ++next)
        keep(*next);
}

void PhysicsWorld::OnFixedStep() {
    Impl& s = *impl_;
    ++s.step;
    s.testingPairs = true;
    // 1. Moving colliders follow their transforms; scenery that changed since the last
    // step gets its tree rebuilt once.
    SyncTransforms();
    if (s.sceneryChanged) s.RebuildScenery();

    // 2. Exact tests on the trigger pairs the broadphases let through that have a side
    // that changed since the last step.
    s.StepBroadphase();
    s.FindCandidates();
    s.TestCandidates();
    // Handlers below may move colliders: that counts for the next step.
    s.testingPairs = false;

    // 3. Compare with the last step. Pairs that still overlap keep what they have heard.
    s.ComparePairs();
    // The last step's list becomes the next step's storage.
    std::swap(s.overlaps, s.found);
    std::vector<Overlap>& exits = s.exits;
    std::vector<PairKey>& enters = s.enters;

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
