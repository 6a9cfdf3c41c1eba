// Ray casts, sphere casts and overlaps against a device's collision world.

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/engine/GameObject.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/RayBox.h"
#include "platform/physics/RayMissTest.h"
#include "platform/physics/TerrainCollider.h"

namespace pinehunt {

namespace {

// Answers ray casts, sphere casts and overlaps by filtering Bullet objects by layer and trigger
// setting, then turning what is left into RaycastHits or a collider list. Each cast starts in
// MakeRay, which refuses unusable input. Rays split in two: TerrainRay walks terrains on their
// grids while the Bullet side refuses them, and the results are merged. Raycast and RaycastAll use
// Bullet's own ray test, whereas RaycastExcept walks the broadphase trees itself and prunes by the
// nearest hit so far. That walk uses stacks held in impl_, so such calls on one world must not run
// at the same time.
bool Accepts(const btCollisionObject* object, LayerMask mask, QueryTriggers triggers) {
    const Collider* c = ColliderOf(object);
    if (c == nullptr) return false;
    if (c->isTrigger() && triggers == QueryTriggers::Ignore) return false;
    return mask.Contains(c->layer());
}

const btCollisionObject* ObjectOf(const btBroadphaseProxy* proxy) {
    return static_cast<const btCollisionObject*>(proxy->m_clientObject);
}

// Rays pass terrains by in Bullet; they are walked on their grids instead.
bool AcceptsForRay(const btCollisionObject* object, LayerMask mask, QueryTriggers triggers) {
    // Without the index test a terrain could be reported twice by RaycastAll, once by Bullet and
    // once by TerrainRay.
    return object->getUserIndex() != kTerrainObject && Accepts(object, mask, triggers);
}

// Dereferences the collider unchecked, so the object must have passed Accepts, which refuses
// objects without one. The distance is in world units, not a Bullet fraction.
RaycastHit MakeHit(const btCollisionObject* object, Vector3 point, Vector3 normal, float distance) {
    Collider* c = ColliderOf(object);
    RaycastHit hit;
    hit.collider = c;
    hit.gameObject = &c->gameObject();
    hit.root = &c->root();
    hit.point = point;
    hit.normal = Math::Normalize(normal);
    hit.distance = distance;
    return hit;
}

// A query ray: normalised direction and a capped, non-negative length. Empty when the
// direction has no length.
struct QueryRay {
    Vector3 origin;
    Vector3 direction;
    float length;
    btVector3 from() const { return ToBullet(origin); }
    btVector3 to() const { return ToBullet(origin + direction * length); }
};

// The direction's length does not scale the reach: direction (0, 0, 5) with maxDistance 20 gives
// direction (0, 0, 1) and length 20.
std::optional<QueryRay> MakeRay(Vector3 origin, Vector3 direction, float maxDistance) {
    const float len = Math::Magnitude(direction);
    // Written as a negated comparison so that a NaN length, for which every comparison is false,
    // is refused too.
    if (!(len > 1e-9f) || !std::isfinite(len)) return std::nullopt;
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z)) {
        return std::nullopt;
    }
    // NaN would pass through clamp and also through the test below, so it becomes 0 first. An
    // infinite distance ends up as kMaxQueryDistance.
    const float length =
        std::clamp(std::isnan(maxDistance) ? 0.0f : maxDistance, 0.0f, kMaxQueryDistance);
    if (length <= 0) return std::nullopt;
    return QueryRay{origin, direction / len, length};
}

// Only the filter is changed. The base class lowers m_closestHitFraction with each hit, so one
// instance passed through several worlds ends with the nearest hit of them all.
struct ClosestRay final : btCollisionWorld::ClosestRayResultCallback {
    ClosestRay(const btVector3& from, const btVector3& to, LayerMask mask, QueryTriggers triggers)
        : ClosestRayResultCallback(from, to), mask(mask), triggers(triggers) {}
    // Replaces Bullet's own group and mask test entirely; the base version is not called.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return AcceptsForRay(ObjectOf(proxy), mask, triggers);
    }
    LayerMask mask;
    QueryTriggers triggers;
};

// Keeps the nearest hit of every collider the ray crosses (a height field reports each
// triangle it crosses).
struct AllRay final : btCollisionWorld::RayResultCallback {
    AllRay(LayerMask mask, QueryTriggers triggers) : mask(mask), triggers(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return AcceptsForRay(ObjectOf(proxy), mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
        m_collisionObject = r.m_collisionObject;
        // A normal given in the object's local space is rotated by its basis, so that the stored
        // normals are all in world space.
        const btVector3 normal =
            normalInWorldSpace
                ? r.m_hitNormalLocal
                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // An entry that already exists is left as it is by try_emplace, so a nearer result has to
        // overwrite it. Fractions 0.6, 0.2 and 0.4 for one object leave 0.2.
        auto [it, added] = nearest.try_emplace(r.m_collisionObject, Found{r.m_hitFraction, normal});
        if (!added && r.m_hitFraction < it->second.fraction)
            it->second = Found{r.m_hitFraction, normal};
        return m_closestHitFraction;  // keep looking along the whole ray
    }
    struct Found {
        btScalar fraction;
        btVector3 normal;
    };
    std::unordered_map<const btCollisionObject*, Found> nearest;
    LayerMask mask;
    QueryTriggers triggers;
};

// Unlike the ray callbacks this filters with plain Accepts, so terrains are swept by Bullet like
// any other object.
struct ClosestSweep final : btCollisionWorld::ClosestConvexResultCallback {
    ClosestSweep(const btVector3& from, const btVector3& to, LayerMask mask, QueryTriggers triggers)
        : ClosestConvexResultCallback(from, to), mask(mask), triggers(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accepts(ObjectOf(proxy), mask, triggers);
    }
    // A skipped start contact leaves the closest fraction unchanged, so an object touched at the
    // start does not hide one further along the sweep.
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                             bool normalInWorldSpace) override {
        // Touching at the start is not a hit along the way.
        if (r.m_hitFraction <= 0) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    LayerMask mask;
    QueryTriggers triggers;
};

// Gathers the collider behind each contact point. One object can touch the probe at several
// points, so found may hold duplicates until OverlapSphere removes them.
struct OverlapCollector final : btCollisionWorld::ContactResultCallback {
    OverlapCollector(const btCollisionObject* probe, LayerMask mask, QueryTriggers triggers)
        : probe(probe), mask(mask), triggers(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ObjectOf(proxy) != probe && Accepts(ObjectOf(proxy), mask, triggers);
    }
    btScalar addSingleResult(btManifoldPoint& /*cp*/, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // The probe may come as either of the two wrappers, so the other object is found by
        // comparing with it.
        const btCollisionObject* other =
            w0->getCollisionObject() == probe ? w1->getCollisionObject() : w0->getCollisionObject();
        if (Collider* c = ColliderOf(other)) found.push_back(c);
        return 0;
    }
    const btCollisionObject* probe;
    LayerMask mask;
    QueryTriggers triggers;
    std::vector<Collider*> found;
};

// With no ignored object nothing is left out. The collider is dereferenced unchecked, so callers
// run Accepts or AcceptsForRay first and rely on short-circuiting.
bool OnOrBelow(const btCollisionObject* object, const GameObject* ignored) {
    return ignored != nullptr &&
           ColliderOf(object)->gameObject().transform().IsChildOf(ignored->transform());
}

// The nearest terrain hit along the ray, if any (terrains on `ignored` or below it left out).
template <typename Terrains>
std::optional<RaycastHit> TerrainRay(const Terrains& terrains, const QueryRay& ray, LayerMask mask,
                                     QueryTriggers triggers, const GameObject* ignored = nullptr) {
    std::optional<RaycastHit> best;
    for (const auto& [t, o] : terrains) {
        const btCollisionObject& object = *o;
        if (!Accepts(&object, mask, triggers) || OnOrBelow(&object, ignored)) continue;
        // The ray is moved into the grid's space instead of moving the grid. A body at x = 100
        // with its grid centre at x = 40 gives a shift of 60, so a ray starting at x = 110 is
        // walked from x = 50.
        const Vector3 shift = FromBullet(object.getWorldTransform().getOrigin()) - t->GridCentre();
        float distance = 0;
        Vector3 normal(0);
        // Each hit shortens the search for the terrains that follow.
        const float limit = best ? best->distance : ray.length;
        if (t->grid().Raycast(ray.origin - shift, ray.direction, limit, t->minHeight(),
                              t->maxHeight(), distance, normal)) {
            // Moving the ray does not change distances, so the world point comes from the
            // unshifted origin.
            best = MakeHit(&object, ray.origin + ray.direction * distance, normal, distance);
        }
    }
    return best;
}

// The hit of one Bullet object as RaycastAll's callback keeps it: the first result, or a
// nearer one (a convex shape reports once). The closest fraction stays 1, as there, so
// the shape is tested exactly as RaycastAll tests it.
struct OneObjectRay final : btCollisionWorld::RayResultCallback {
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
        m_collisionObject = r.m_collisionObject;
        const btVector3 n =
            normalInWorldSpace
                ? r.m_hitNormalLocal
                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // The first result is taken whatever its fraction. With the strict comparison alone, a hit
        // at the very end of the ray, fraction 1, would lose against the initial value.
        if (!found || r.m_hitFraction < fraction) {
            fraction = r.m_hitFraction;
            normal = n;
        }
        found = true;
        return m_closestHitFraction;
    }
    bool found = false;
    btScalar fraction = 1;
    btVector3 normal{0, 0, 0};
};

// Slack on the pruning: a hit lies inside its collider's box, but the box test and the
// shape test round differently, so a box a little beyond the nearest hit is still tested.
constexpr float kPruneSlack = 0.05f;

}  // namespace

// Clears the previous contents first, so it can be called again after each rebuild. For an empty
// tree the root and its box keep their old values, so empty() has to be asked before they are
// used.
void FlatTree::CopyOf(const btDbvt& tree) {
    inners_.clear();
    proxies_.clear();
    empty_ = tree.m_root == nullptr;
    if (empty_) return;
    // A node's box is stored with its parent; the root has none, so its box is kept separately.
    for (int i = 0; i < 3; ++i) {
        rootMin_[i] = tree.m_root->volume.Mins()[i];
        rootMax_[i] = tree.m_root->volume.Maxs()[i];
    }
    root_ = Add(tree.m_root);
}

// Copies a subtree depth first and returns its number. Inner nodes use their index and leaves the
// complement of theirs, so the first leaf is ~0 and the second ~1, and one child field can hold
// either kind.
FlatTree::Node FlatTree::Add(const btDbvtNode* node) {
    if (node->isleaf()) {
        const auto leaf = static_cast<Node>(proxies_.size());
        proxies_.push_back(static_cast<const btBroadphaseProxy*>(node->data));
        return ~leaf;
    }
    // The slot is taken before the children are added, so a parent comes before its descendants. A
    // root with a leaf and an inner child becomes 0, ~0 and 1.
    const auto at = static_cast<Node>(inners_.size());
    inners_.emplace_back();
    for (int c = 0; c < 2; ++c) {
        const btDbvtVolume& box = node->childs[c]->volume;
        for (int i = 0; i < 3; ++i) {
            // Indexed by axis and then by child, which puts both children's values for one axis
            // side by side.
            inners_[static_cast<size_t>(at)].boxes.min[i][c] = box.Mins()[i];
            inners_[static_cast<size_t>(at)].boxes.max[i][c] = box.Maxs()[i];
        }
    }
    // Added one after the other; the vector may move while a child is added.
    const Node first = Add(node->childs[0]);
    const Node second = Add(node->childs[1]);
    inners_[static_cast<size_t>(at)].child[0] = first;
    inners_[static_cast<size_t>(at)].child[1] = second;
    return at;
}

// Finds the nearest hit that is not on or below the ignored object. The terrain hit comes first
// and bounds the tree walk, and the full shape test runs only for objects whose boxes are still
// within reach.
std::optional<RaycastHit> PhysicsWorld::RaycastExcept(Vector3 origin, Vector3 direction,
                                                      float maxDistance, LayerMask mask,
                                                      const GameObject* ignored,
                                                      QueryTriggers triggers) const {
    const auto ray = MakeRay(origin, direction, maxDistance);
    if (!ray) return std::nullopt;
    // The order RaycastAll sorts by: distance, then collider id.
    struct Best {
        const btCollisionObject* object = nullptr;
        float distance = 0;
        btVector3 normal{0, 0, 0};
        uint64_t id = 0;
    };
    std::optional<RaycastHit> ground = TerrainRay(impl_->terrains, *ray, mask, triggers, ignored);
    std::optional<Best> best;
    // Once best is set it has already beaten the terrain hit, so comparing with best alone is
    // enough. With the terrain at distance 10 and id 7, a candidate at 10 wins with id 3 and loses
    // with id 9.
    const auto Nearer = [&](float distance, uint64_t id) {
        return !best && !ground ? true
               : best ? (distance != best->distance ? distance < best->distance : id < best->id)
                      : (distance != ground->distance ? distance < ground->distance
                                                      : id < ground->collider->id());
    };
    // The slack never reaches past the ray's end. On a ray of 100, a hit at 12 gives 12.05, while
    // a hit at 99.98 gives 100.
    const auto Limit = [&] {
        const float nearest = best ? best->distance : ground ? ground->distance : ray->length;
        return std::min(ray->length, nearest + kPruneSlack);
    };
    const btTransform from(btMatrix3x3::getIdentity(), ray->from());
    const btTransform to(btMatrix3x3::getIdentity(), ray->to());
    // Each node waits with the distance at which the ray enters its box, tested again
    // against the nearest hit when its turn comes.
    const BoxRay boxRay(ray->origin, ray->direction);
    // Serves both tree kinds, which offer the same interface. Since best and ground are captured
    // by reference, a hit in one tree prunes the trees walked later.
    const auto Walk = [&]<typename Tree>(const Tree& tree, auto& stack) {
        if (tree.empty()) return;
        stack.clear();
        if (const auto e = EntryDistance(tree.rootMin(), tree.rootMax(), boxRay, Limit()))
            stack.emplace_back(tree.root(), *e);
        while (!stack.empty()) {
            const auto [node, entry] = stack.back();
            stack.pop_back();
            const float limit = Limit();
            // A node queued with entry 8 before anything was hit is dropped here once a hit at 5
            // has brought the limit down to 5.05.
            if (entry > limit) continue;
            if (tree.internal(node)) {
                // The nearer child last, so it is walked first and prunes the other.
                auto [a, b, ea, eb] = tree.Children(node, boxRay, limit);
                // Order matters only when the ray enters both children; a missed child has no
                // entry distance and is not pushed.
                if (ea && eb && *eb < *ea) {
                    std::swap(a, b);
                    std::swap(ea, eb);
                }
                if (eb) stack.emplace_back(b, *eb);
                if (ea) stack.emplace_back(a, *ea);
                continue;
            }
            const btBroadphaseProxy* proxy = tree.proxy(node);
            auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
            // The filter has to come first, as OnOrBelow needs an object with a collider.
            if (!AcceptsForRay(object, mask, triggers) || OnOrBelow(object, ignored)) continue;
            // The box in the tree can be looser than the proxy's own, so this second test spares
            // some full shape tests.
            if (!EntryDistance(proxy->m_aabbMin, proxy->m_aabbMax, boxRay, limit)) continue;
            // A ray from inside a body (an eye in another's capsule) is a miss in Bullet too.
            if (RaySurelyMisses(*object, from.getOrigin())) continue;
            OneObjectRay cb;
            btCollisionWorld::rayTestSingle(from, to, object, object->getCollisionShape(),
                                            object->getWorldTransform(), cb);
            if (!cb.found) continue;
            // The fraction refers to the whole ray, not to the pruned limit: 0.25 on a ray of 40
            // is a distance of 10.
            const float distance = cb.fraction * ray->length;
            const uint64_t id = ColliderOf(object)->id();
            if (Nearer(distance, id)) best = Best{object, distance, cb.normal, id};
        }
    };
    // Both sets of each broadphase: the ones it moves leaves between. The scenery's flat
    // copy holds the same nodes in the same order, so the walk visits what it would visit
    // in Bullet's tree.
    const Impl& s = *impl_;
    for (int set = 0; set < 2; ++set) {
        // The flag is set by RebuildScenery once the copies are made. While it is not set,
        // Bullet's own trees are walked and give the current nodes.
        if (s.flatSceneryValid) {
            Walk(s.flatScenery[set], impl_->flatRayStack);
        } else {
            Walk(BulletTree{s.sceneryBroadphase.m_sets[set]}, impl_->rayStack);
        }
    }
    for (int set = 0; set < 2; ++set)
        Walk(BulletTree{s.broadphase.m_sets[set]}, impl_->rayStack);
    // A best hit was accepted only by beating the terrain, so the terrain hit, which may be empty,
    // is the answer only without one.
    if (!best) return ground;
    return MakeHit(best->object, ray->origin + ray->direction * best->distance,
                   FromBullet(best->normal), best->distance);
}

std::optional<RaycastHit> PhysicsWorld::Raycast(Vector3 origin, Vector3 direction,
                                                float maxDistance, LayerMask mask,
                                                QueryTriggers triggers) const {
    auto ray = MakeRay(origin, direction, maxDistance);
    if (!ray) return std::nullopt;
    // The terrain first: a hit on it shortens the ray the broadphase has to walk.
    std::optional<RaycastHit> ground = TerrainRay(impl_->terrains, *ray, mask, triggers);
    // The minimum keeps the two ends of the ray apart when the terrain is hit right at the origin;
    // a ray of no length has no direction for Bullet to work with.
    if (ground) ray->length = std::max(ground->distance, 1e-4f);
    // Has to be built after the shortening, because its fractions are measured between these two
    // ends.
    ClosestRay cb(ray->from(), ray->to(), mask, triggers);
    impl_->EachWorld([&](btCollisionWorld& w) { w.rayTest(ray->from(), ray->to(), cb); });
    if (!cb.hasHit()) return ground;
    // Uses the shortened length. With terrain at 30 on a ray of 100, a fraction of 0.5 means 15,
    // not 50.
    return MakeHit(cb.m_collisionObject, FromBullet(cb.m_hitPointWorld),
                   FromBullet(cb.m_hitNormalWorld), cb.m_closestHitFraction * ray->length);
}

// Returns at most one hit for each Bullet object, plus the nearest terrain hit. Input that MakeRay
// refuses gives an empty list.
std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction,
                                                 float maxDistance, LayerMask mask,
                                                 QueryTriggers triggers) const {
    std::vector<RaycastHit> hits;
    const auto ray = MakeRay(origin, direction, maxDistance);
    if (!ray) return hits;
    AllRay cb(mask, triggers);
    impl_->EachWorld([&](btCollisionWorld& w) { w.rayTest(ray->from(), ray->to(), cb); });
    hits.reserve(cb.nearest.size() + 1);
    if (auto ground = TerrainRay(impl_->terrains, *ray, mask, triggers))
        hits.push_back(std::move(*ground));
    for (const auto& [object, found] : cb.nearest) {
        const float distance = found.fraction * ray->length;
        hits.push_back(MakeHit(object, ray->origin + ray->direction * distance,
                               FromBullet(found.normal), distance));
    }
    // Nearest first; equal distances in collider order, so the result does not depend on
    // the hash map's order.
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.collider->id() < b.collider->id();
    });
    return hits;
}

std::optional<RaycastHit> PhysicsWorld::SphereCast(Vector3 origin, float radius, Vector3 direction,
                                                   float maxDistance, LayerMask mask,
                                                   QueryTriggers triggers) const {
    const auto ray = MakeRay(origin, direction, maxDistance);
    // The negated comparison refuses a NaN radius as well as zero and negative ones.
    if (!ray || !(radius > 0)) return std::nullopt;
    btSphereShape sphere(radius);
    btTransform from(btQuaternion::getIdentity(), ray->from());
    btTransform to(btQuaternion::getIdentity(), ray->to());
    ClosestSweep cb(ray->from(), ray->to(), mask, triggers);
    impl_->EachWorld([&](btCollisionWorld& w) { w.convexSweepTest(&sphere, from, to, cb); });
    if (!cb.hasHit()) return std::nullopt;
    // The distance is how far the sphere's centre travels, not how far away the contact point is.
    // A sphere of radius 1 moving straight at a wall 10 away reports about 9.
    return MakeHit(cb.m_hitCollisionObject, FromBullet(cb.m_hitPointWorld),
                   FromBullet(cb.m_hitNormalWorld), cb.m_closestHitFraction * ray->length);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vector3 center, float radius, LayerMask mask,
                                                   QueryTriggers triggers) const {
    if (!(radius > 0) || !std::isfinite(center.x) || !std::isfinite(center.y) ||
        !std::isfinite(center.z)) {
        return {};
    }
    btSphereShape sphere(radius);
    // The probe lives only for this call and is never added to a world; the contact test needs
    // just its shape and transform.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBullet(center)));
    OverlapCollector cb(&probe, mask, triggers);
    impl_->EachWorld([&](btCollisionWorld& w) { w.contactTest(&probe, cb); });
    std::vector<Collider*>& found = cb.found;
    // Sorting by id gives a repeatable order and puts duplicates next to each other, which unique
    // requires. Ids 7, 3, 7 become 3, 7.
    std::sort(found.begin(), found.end(),
              [](const Collider* a, const Collider* b) { return a->id() < b->id(); });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

}  // namespace pinehunt
