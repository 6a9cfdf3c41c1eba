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

// Collects the scenery a moving collider's box meets, as the pair filter allows.
struct SceneryPairs final : btDbvt::ICollide {
    SceneryPairs(const PairFilter& filter, std::vector<CandidatePair>& out)
        : filter(filter), out(out) {}
    void Process(const btDbvtNode* leaf) override {
        auto* proxy = static_cast<btBroadphaseProxy*>(leaf->data);
        if (!filter.needBroadphaseCollision(self, proxy)) return;
        out.push_back(CandidatePair{static_cast<const btCollisionObject*>(self->m_clientObject),
                                    static_cast<const btCollisionObject*>(proxy->m_clientObject)});
    }
    const PairFilter& filter;
    std::vector<CandidatePair>& out;
    btBroadphaseProxy* self = nullptr;
};

bool ByKey(const Overlap& l, const Overlap& r) {
    return l.key < r.key;
}

// The overlap of one candidate pair, if its colliders touch now (`known`: it is on the last
// step's list). Colliders under one root object are one body and do not trigger each other.
// `previous`: the last step's pairs (sorted); `step`: this step's number.
std::optional<Overlap> OverlapOf(const CandidatePair& pair, bool known,
                                 const std::vector<Overlap>& previous, uint64_t step) {
    const btCollisionObject* oa = pair.a;
    const btCollisionObject* ob = pair.b;
    Collider* x = ColliderOf(oa);
    Collider* y = ColliderOf(ob);
    if (x == nullptr || y == nullptr || x == y) return std::nullopt;
    if (x->id() > y->id()) {
        std::swap(x, y);
        std::swap(oa, ob);
    }
    const PairKey key{x->id(), y->id()};
    // Two colliders that stood still since the last step touch as they did then (most
    // trigger pairs are a resting creature inside a region); only moved pairs are tested.
    const bool unchanged = step < static_cast<uint64_t>(INT32_MAX) &&
                           oa->getUserIndex3() < static_cast<int>(step) &&
                           ob->getUserIndex3() < static_cast<int>(step);
    if (unchanged) {
        if (!known) {
            const auto it =
                std::lower_bound(previous.begin(), previous.end(), key,
                                 [](const Overlap& o, const PairKey& k) { return o.key < k; });
            if (it == previous.end() || it->key != key) return std::nullopt;
        }
        // The one-body test last: a pair that does not touch never needs its roots.
        if (&x->root() == &y->root()) return std::nullopt;
    } else {
        if (&x->root() == &y->root()) return std::nullopt;
        if (!Touching(*x, *y, *oa, *ob)) return std::nullopt;
    }
    return Overlap{key, x, y, false, false};
}

// Pairs touching now into `found`, sorted by key, each once. The candidates in `kept` are
// already in key order: only the others are sorted, and the two runs are merged.
void FindOverlaps(const std::vector<CandidatePair>& candidates, std::pair<size_t, size_t> kept,
                  const std::vector<Overlap>& previous, uint64_t step, std::vector<Overlap>& fresh,
                  std::vector<Overlap>& found) {
    fresh.clear();
    found.clear();
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (i == kept.first) i = kept.second;
        if (i == candidates.size()) break;
        if (auto o = OverlapOf(candidates[i], false, previous, step)) fresh.push_back(*o);
    }
    std::sort(fresh.begin(), fresh.end(), ByKey);
    auto next = fresh.begin();
    for (size_t i = kept.first; i < kept.second; ++i) {
        const auto o = OverlapOf(candidates[i], true, previous, step);
        if (!o) continue;
        for (; next != fresh.end() && ByKey(*next, *o); ++next)
            found.push_back(*next);
        found.push_back(*o);
    }
    found.insert(found.end(), next, fresh.end());
    found.erase(std::unique(found.begin(), found.end(),
                            [](const Overlap& l, const Overlap& r) { return l.key == r.key; }),
                found.end());
}

}  // namespace

void PhysicsWorld::Impl::FindCandidates() {
    candidates.clear();
    btBroadphasePairArray& array = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < array.size(); ++i) {
        candidates.push_back(CandidatePair{
            static_cast<const btCollisionObject*>(array[i].m_pProxy0->m_clientObject),
            static_cast<const btCollisionObject*>(array[i].m_pProxy1->m_clientObject)});
    }
    // While the scenery stays as it was, a moving collider that has not moved since the last
    // step has exactly the scenery pairs it had then (unchanged pairs keep their answer), so
    // only the colliders that moved look into the scenery tree.
    const bool stepsCounted = step < static_cast<uint64_t>(INT32_MAX);
    const int now = static_cast<int>(std::min<uint64_t>(step, INT32_MAX));
    const bool sceneryStill = stepsCounted && sceneryChangeStep < now;
    auto stoodStill = [&](const Collider& c) {
        return sceneryStill && c.body_->object.getUserIndex3() < now;
    };
    kept.first = candidates.size();
    if (sceneryStill) {
        for (const Overlap& o : overlaps) {
            if (o.a->isStatic() == o.b->isStatic()) continue;
            const Collider& mover = o.a->isStatic() ? *o.b : *o.a;
            if (stoodStill(mover))
                candidates.push_back(CandidatePair{&o.a->body_->object, &o.b->body_->object});
        }
    }
    kept.second = candidates.size();
    // The colliders that may have new scenery pairs: while the scenery stood still, the
    // ones that changed (the others' pairs were taken over above).
    SceneryPairs found(filter, candidates);
    for (Collider* c : sceneryStill ? changedMoving : moving) {
        btBroadphaseProxy* proxy = c->body_->object.getBroadphaseHandle();
        if (proxy == nullptr || stoodStill(*c)) continue;
        found.self = proxy;
        const btDbvtVolume box = btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax);
        if (!c->isTrigger()) {
            staticTriggers.collideTVNoStackAlloc(staticTriggers.m_root, box, sceneryStack, found);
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

void PhysicsWorld::OnFixedStep() {
    Impl& s = *impl_;
    ++s.step;
    s.testingPairs = true;
    // 1. Moving colliders follow their transforms; scenery that changed since the last
    // step gets its tree rebuilt once.
    SyncTransforms();
    if (s.sceneryChanged) s.RebuildScenery();

    // 2. Exact tests on the trigger pairs the broadphases let through.
    s.StepBroadphase();
    s.FindCandidates();
    std::vector<Overlap>& now = s.found;
    FindOverlaps(s.candidates, s.kept, s.overlaps, s.step, s.fresh, now);
    // Handlers below may move colliders: that counts for the next step.
    s.testingPairs = false;

    // 3. Compare with the last step. Pairs that still overlap keep what they have heard.
    std::vector<Overlap>& exits = s.exits;
    std::vector<PairKey>& enters = s.enters;
    exits.clear();
    enters.clear();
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
    // The last step's list becomes the next step's storage.
    std::swap(s.overlaps, now);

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
