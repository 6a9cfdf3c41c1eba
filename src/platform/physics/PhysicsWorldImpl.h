#pragma once
// Inside the physics library only: the state of a device's collision world.

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <set>
#include <unordered_map>
#include <vector>

#include "platform/physics/ColliderBody.h"
#include "platform/physics/PhysicsWorld.h"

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

struct PhysicsWorld::Impl {
    // Declared in construction order; the collision world goes first on destruction.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};
    PairFilter filter;

    std::vector<Collider*> colliders;  // in the world, any order (Body::slot is the index)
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
    void AddObject(Collider& collider);
    // Calls OnTriggerEnter/Exit(other) on every active and enabled component of self's
    // object. A handler that throws is logged and the others still run.
    void Deliver(Collider& self, Collider& other, bool enter);
    // The exits of an overlap that ended, to the sides that heard its enter.
    void DeliverExits(const Overlap& overlap);
    Overlap* FindOverlap(const PairKey& key);
};

}  // namespace pinehunt
