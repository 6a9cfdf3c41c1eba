#pragma once
// Inside the physics library only: the state of a device's collision world.

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/physics/ColliderBody.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RayBox.h"
#include "platform/physics/SceneryTreeShapes.h"

namespace pinehunt {

class TerrainCollider;
// User index of a terrain's Bullet object, so ray callbacks can pass it by.
inline constexpr int kTerrainObject = 1;

// Two collider ids, the smaller first.
struct PairKey {
    uint64_t a = 0;
    uint64_t b = 0;
    static PairKey Of(uint64_t x, uint64_t y) { return x < y ? PairKey{x, y} : PairKey{y, x}; }
    bool Has(uint64_t id) const { return a == id || b == id; }
    auto operator<=>(const PairKey&) const = default;
};

// A trigger pair that overlaps. Each side is marked once its object has heard the enter:
// only a side that heard the enter hears the exit.
struct Overlap {
    PairKey key;
    Collider* a = nullptr;  // the collider with id key.a
    Collider* b = nullptr;
    bool heardA = false;  // a's object heard OnTriggerEnter(b)
    bool heardB = false;
    bool announced() const { return heardA || heardB; }
};

// Decides which broadphase pairs reach the narrowphase: trigger pairs only.
struct PairFilter final : btOverlapFilterCallback {
    const std::set<PairKey>* ignored = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// The scenery's broadphase never pairs anything: two static colliders never count, and
// the pairs of a moving collider with scenery are looked up by the trigger step itself.
struct NoPairs final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy*, btBroadphaseProxy*) const override {
        return false;
    }
};

// A Bullet tree as the ray walk reads it.
struct BulletTree {
    const btDbvt& tree;
    using Node = const btDbvtNode*;
    bool empty() const { return tree.m_root == nullptr; }
    Node root() const { return tree.m_root; }
    const float* rootMin() const { return tree.m_root->volume.Mins(); }
    const float* rootMax() const { return tree.m_root->volume.Maxs(); }
    static bool internal(Node n) { return n->isinternal(); }
    // An internal node's children, and where the ray enters each one's box.
    static ChildEntries<Node> Children(Node n, const BoxRay& ray, float limit) {
        const Node a = n->childs[0];
        const Node b = n->childs[1];
        return {a, b, EntryDistance(a->volume.Mins(), a->volume.Maxs(), ray, limit),
                EntryDistance(b->volume.Mins(), b->volume.Maxs(), ray, limit)};
    }
    static const btBroadphaseProxy* proxy(Node n) {
        return static_cast<const btBroadphaseProxy*>(n->data);
    }
};

// A copy of a Bullet tree in one block, depth first (a node's first inner child follows
// it), read without chasing pointers. Only the inner nodes are entries: each holds its two
// children's boxes axis by axis, so the walk tests both children at once. The same boxes,
// leaves and order as Bullet's tree.
class FlatTree {
  public:
    // An inner node's index, or ~(a leaf's index).
    using Node = int32_t;
    // Replaces the copy with the tree as it stands.
    void CopyOf(const btDbvt& tree);
    bool empty() const { return empty_; }
    Node root() const { return root_; }
    const float* rootMin() const { return rootMin_; }
    const float* rootMax() const { return rootMax_; }
    static bool internal(Node n) { return n >= 0; }
    ChildEntries<Node> Children(Node n, const BoxRay& ray, float limit) const {
        const Inner& inner = inners_[static_cast<size_t>(n)];
        const auto entries = EntryDistances(inner.boxes, ray, limit);
        return {inner.child[0], inner.child[1], entries.first, entries.second};
    }
    const btBroadphaseProxy* proxy(Node n) const { return proxies_[static_cast<size_t>(~n)]; }

    // Calls found(proxy) for every leaf whose box meets `box`, the boxes compared as
    // Bullet's own Intersect compares them. `stack` is the caller's storage, so a query
    // allocates nothing once it has grown.
    template <typename Found>
    void Query(const btDbvtVolume& box, std::vector<Node>& stack, Found&& found) const {
        if (empty_) return;
        if (!internal(root_)) {
            if (Meets(rootMin_, rootMax_, box)) found(proxy(root_));
            return;
        }
        stack.clear();
        stack.push_back(root_);
        while (!stack.empty()) {
            const Inner& inner = inners_[static_cast<size_t>(stack.back())];
            stack.pop_back();
            for (int c = 0; c < 2; ++c) {
                const float lo[3] = {inner.boxes.min[0][c], inner.boxes.min[1][c],
                                     inner.boxes.min[2][c]};
                const float hi[3] = {inner.boxes.max[0][c], inner.boxes.max[1][c],
                                     inner.boxes.max[2][c]};
                if (!Meets(lo, hi, box)) continue;
                const Node child = inner.child[c];
                if (internal(child)) {
                    stack.push_back(child);
                } else {
                    found(proxy(child));
                }
            }
        }
    }

  private:
    // Whether [lo, hi] and `box` share a point: neither lies wholly past the other on an
    // axis.
    static bool Meets(const float* lo, const float* hi, const btDbvtVolume& box) {
        for (int i = 0; i < 3; ++i) {
            if (box.Maxs()[i] < lo[i] || hi[i] < box.Mins()[i]) return false;
        }
        return true;
    }
    struct alignas(64) Inner {
        BoxPair boxes;
        Node child[2];
    };
    Node Add(const btDbvtNode* node);
    std::vector<Inner> inners_;
    std::vector<const btBroadphaseProxy*> proxies_;
    Node root_ = 0;
    bool empty_ = true;
    float rootMin_[4] = {};
    float rootMax_[4] = {};
};

// A broadphase pair the trigger step looks at: two Bullet objects whose boxes meet.
struct CandidatePair {
    const btCollisionObject* a;
    const btCollisionObject* b;
};

struct PhysicsWorld::Impl {
    Impl();
    // Declared in construction order; the collision worlds go first on destruction.
    // Small pools: only an overlap query makes a contact algorithm and manifold, one at a
    // time, and a full pool falls back on the heap. Bullet's default pools (4,096 of each)
    // were a few megabytes per phone, cleared at every match start.
    static btDefaultCollisionConstructionInfo SmallPools() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 64;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 64;
        return info;
    }
    btDefaultCollisionConfiguration configuration{SmallPools()};
    btCollisionDispatcher dispatcher{&configuration};
    // Moving colliders. Its broadphase is stepped (and re-balanced) every fixed step.
    btDbvtBroadphase broadphase;
    // How far a moving collider's leaf box runs ahead of it, in half its size along each
    // axis it moves on. With Bullet's bare 5 cm a creature left its box at two steps in
    // three, and each time its leaf was taken out of the tree, put back and searched for
    // new pairs. A longer box only adds pairs that do not touch, which the trigger step
    // tests and drops. RaycastExcept and RaycastAll order equal distances by collider id,
    // whatever the tree's shape; Raycast and SphereCast keep the first of two hits at the
    // very same distance in the tree's order.
    static constexpr float kMovingLeafLead = 2.0f;
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};
    // Static colliders (scenery): a tree that is only queried. It is never stepped, so it
    // is not re-balanced while creatures come and go; it is rebuilt whole at the next
    // fixed step after scenery was added, removed or moved.
    btDbvtBroadphase sceneryBroadphase;
    btCollisionWorld scenery{&dispatcher, &sceneryBroadphase, &configuration};
    // The static triggers again, alone: a moving collider that is not a trigger can only
    // pair with these, so it looks here instead of in all the scenery. Leaves hold the
    // collider's proxy in the scenery broadphase.
    btDbvt staticTriggers;
    // The static triggers' tree copied flat at each rebuild, for the trigger step's
    // lookups. Every change of a static trigger marks the scenery changed, and the rebuild
    // comes before the lookups of the same step, so the copy is always the tree as it is.
    FlatTree flatTriggers;
    std::vector<FlatTree::Node> flatTriggersStack;
    bool sceneryChanged = false;
    // Shapes of the scenery trees shared with the process's other devices, if any.
    std::shared_ptr<SceneryTreeShapes> sharedTrees;
    // The scenery trees (both sets) copied flat at each rebuild, for the rays; valid until
    // the scenery changes again.
    FlatTree flatScenery[2];
    bool flatSceneryValid = false;
    // The fixed step from which the scenery last changed (added, removed, moved): until it
    // changes again, a moving collider that stood still keeps the scenery pairs it had.
    int sceneryChangeStep = 0;
    PairFilter filter;
    NoPairs noPairs;

    std::vector<Collider*> colliders;  // in the world, any order (Body::slot is the index)
    std::vector<Collider*> moving;     // the non-static ones, any order (Body::movingSlot)
    // Moving colliders whose transform may have moved since their last sync (Body::queued),
    // and the list a sync walks (its storage kept).
    std::vector<Collider*> syncQueue;
    std::vector<Collider*> syncing;
    // The queued colliders' places in the moving list, one bit each: the sync reads them in
    // that order without sorting.
    std::vector<uint64_t> syncBits;
    // Moving colliders whose pose (or place in the world) changed since the last trigger
    // step (Body::changed): the only ones whose scenery pairs can differ from the last step's.
    std::vector<Collider*> changedMoving;
    // Storage the trigger step reuses, so a steady step allocates nothing.
    // The candidates are the pairs with a side that changed; the others keep last step's
    // answer without being looked at.
    std::vector<CandidatePair> candidates;
    std::vector<Overlap> fresh;  // the candidates that touch, sorted by key
    std::vector<Overlap> found;  // this step's list, made from the last one and `fresh`
    std::vector<Overlap> exits;
    std::vector<PairKey> enters;
    btNodeStack sceneryStack;
    // The nodes a pruned ray walk (RaycastExcept) has still to visit.
    std::vector<std::pair<const btDbvtNode*, float>> rayStack;
    std::vector<std::pair<FlatTree::Node, float>> flatRayStack;
    // Terrains in the world: rays test them with their own height-grid walk, which is much
    // cheaper than Bullet's triangle callbacks; Bullet still serves casts and overlaps.
    struct Terrain {
        TerrainCollider* collider;
        const btCollisionObject* object;
    };
    std::vector<Terrain> terrains;
    std::unordered_map<uint64_t, Collider*> byId;
    std::vector<Overlap> overlaps;  // sorted by key
    std::set<PairKey> ignored;
    uint64_t nextId = 1;
    uint64_t step = 0;          // fixed steps so far
    bool testingPairs = false;  // the pairs of `step` are being tested now

    // The step a change made now first shows in: this one while its pairs are being
    // tested (the colliders were just synced), otherwise the next.
    // (Saturates: after about a year of fixed steps every pair is simply tested.)
    int ChangeStep() const {
        const uint64_t at = testingPairs ? step : step + 1;
        return at >= static_cast<uint64_t>(INT32_MAX) ? INT32_MAX : static_cast<int>(at);
    }
    // Puts the collider's Bullet object into the scenery or the moving world, as its
    // static flag says, and takes it out of the one it is in.
    void AddObject(Collider& collider);
    // A collider stood still since the last trigger step when its object's change step is
    // below this (nothing is still once the steps no longer fit the user index).
    int StillBefore() const;
    // The pairs whose boxes may meet and that have a side that did not stand still into
    // `candidates`: the moving world's broadphase pairs, and moving colliders against the
    // scenery tree.
    void FindCandidates();
    // The candidates that touch now into `fresh`.
    void TestCandidates();
    // This step's pairs into `found`: `fresh`, and the last step's pairs whose sides both
    // stood still and are still two bodies (they touch as they did: only a move changes
    // that, and every pair that touches stays a broadphase pair while its boxes do not
    // move). The exits and enters from the difference.
    void ComparePairs();
    void RemoveObject(Collider& collider);
    // A moving collider is watched and queued for the next sync; untracking drops it from
    // the queues.
    void TrackMoving(Collider& collider);
    void UntrackMoving(Collider& collider);
    // The collider's pose or place changed: its object's change step is the next trigger
    // step's (or this one's, while its pairs are tested).
    void MarkChanged(Collider& collider);
    // Steps the moving broadphase: its pairs. The broadphase moves a leaf that was not
    // updated for two steps into its tree of resting leaves (and back at its next move,
    // allocating tree nodes both ways). Its stage is held where it was, so no leaf ever
    // rests: the leaves stay where they would be if every one that stood still had been
    // told so at every step, as they once were, and a collider that did not move costs
    // nothing.
    void StepBroadphase();
    // Rebuilds the scenery trees (after the scenery changed) and their flat copies.
    void RebuildScenery();
    // Both worlds, scenery first, for the queries.
    template <typename Query>
    void EachWorld(Query&& query) {
        query(scenery);
        query(world);
    }
    // Calls OnTriggerEnter/Exit(other) on every active and enabled component of self's
    // object. A handler that throws is logged and the others still run.
    void Deliver(Collider& self, Collider& other, bool enter);
    // The exits of an overlap that ended, to the sides that heard its enter.
    void DeliverExits(const Overlap& overlap);
    Overlap* FindOverlap(const PairKey& key);
};

}  // namespace pinehunt
