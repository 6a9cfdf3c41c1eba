/*
 * Keeps a device's colliders in step with two Bullet worlds, one for moving colliders and one for
 * static scenery, and passes trigger events to components. Add gives a collider its id and list
 * places, then Sync builds its shape and pose, and AddObject picks the world. Later, changed
 * transforms queue moving colliders, and SyncTransforms runs them through Sync. Changes are
 * stamped with a step number and scenery changes invalidate the flat tree copies, so the trigger
 * step can tell old answers from stale ones. Remove undoes the bookkeeping before it delivers
 * exits, because handlers may call back in.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <exception>
#include <set>
#include <unordered_map>
#include <utility>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/physics/ColliderBody.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/TerrainCollider.h"

namespace pinehunt {

// Bullet asks this when two boxes in the moving world first meet and keeps an accepted pair
// without asking again, so a later change of trigger flag or ignored set needs Refilter.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const Collider* a = ColliderOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const Collider* b = ColliderOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (a == nullptr || b == nullptr) return false;
    if (!a->isTrigger() && !b->isTrigger()) return false;
    if (a->isStatic() && b->isStatic()) return false;
    return ignored->count(PairKey::Of(a->id(), b->id())) == 0;
}

PhysicsWorld::Impl::Impl() {
    // The filter points at the live set, so an edit by IgnoreCollision counts from the next
    // question on.
    filter.ignored = &ignored;
    // With a lead of 2, a box 1 m wide that moves along x is stretched by 2 * 0.5 = 1 m in that
    // direction.
    broadphase.setVelocityPrediction(kMovingLeafLead);
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    sceneryBroadphase.getOverlappingPairCache()->setOverlapFilterCallback(&noPairs);
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
    // Colliders normally leave before the device drops its services; any still here must
    // not point at a world that is gone.
    for (Collider* c : impl_->colliders) {
        impl_->RemoveObject(*c);
        impl_->UntrackMoving(*c);
        // With world_ null, a later Remove on this collider returns at its first test. The loop
        // may walk the list directly because neither call above alters it, and no exits are
        // delivered here.
        c->world_ = nullptr;
    }
}

size_t PhysicsWorld::colliderCount() const {
    return impl_->colliders.size();
}
size_t PhysicsWorld::overlapCount() const {
    return impl_->overlaps.size();
}

void PhysicsWorld::Add(Collider& collider) {
    if (collider.world_ != nullptr) return;
    // Zero means no id yet. An id is kept when the collider leaves, so its ignored pairs still
    // match when it is added again.
    if (collider.id_ == 0) collider.id_ = impl_->nextId++;
    Collider::Body& body = *collider.body_;
    body.object.setUserPointer(&collider);
    body.slot = impl_->colliders.size();
    impl_->colliders.push_back(&collider);
    if (!collider.isStatic()) impl_->TrackMoving(collider);
    impl_->byId[collider.id_] = &collider;
    if (auto* terrain = dynamic_cast<TerrainCollider*>(&collider)) {
        impl_->terrains.push_back(Impl::Terrain{terrain, &body.object});
        body.object.setUserIndex(kTerrainObject);
    }
    collider.world_ = this;
    // Forced, since a collider that returns with an unchanged transform would still need its
    // object put into a world.
    Sync(collider, true);  // builds the shape and adds the object
}

void PhysicsWorld::Remove(Collider& collider) {
    if (collider.world_ != this) return;
    Collider::Body& body = *collider.body_;
    impl_->RemoveObject(collider);
    impl_->UntrackMoving(collider);
    // Swap-remove from the collider list.
    Collider* last = impl_->colliders.back();
    // With [A, B, C], removing A puts C in place 0, sets C's slot to 0 and drops the tail.
    // Removing the last one just writes it over itself.
    impl_->colliders[body.slot] = last;
    last->body_->slot = body.slot;
    impl_->colliders.pop_back();
    impl_->byId.erase(collider.id_);
    std::erase_if(impl_->terrains, [&](const Impl::Terrain& t) { return t.collider == &collider; });
    collider.world_ = nullptr;

    // Every overlap it had ends now; only the ones whose enter was heard get an exit.
    std::vector<Overlap> ended;
    // The pairs leave the list before any handler runs, and the exits come from a local copy, so a
    // handler that changes the world cannot disturb this loop or end the same pair twice.
    std::erase_if(impl_->overlaps, [&](const Overlap& o) {
        if (!o.key.Has(collider.id_)) return false;
        if (o.announced()) ended.push_back(o);
        return true;
    });
    for (const Overlap& o : ended)
        impl_->DeliverExits(o);
}

void PhysicsWorld::Forget(Collider& collider) {
    // The id can be either half of a key, so the whole set is scanned. Remove leaves these pairs
    // alone, which is what lets them outlast disabling.
    std::erase_if(impl_->ignored, [&](const PairKey& k) { return k.Has(collider.id_); });
}

void PhysicsWorld::Refilter(Collider& collider) {
    // The broadphase keeps pairs it has accepted; re-adding the object makes it ask the
    // filter again. Overlap bookkeeping is ours, so no event comes from this.
    Collider::Body& body = *collider.body_;
    // The static flag may have changed: the collider's sync list follows it.
    if (collider.isStatic()) {
        impl_->UntrackMoving(collider);
    } else {
        impl_->TrackMoving(collider);
    }
    // An object outside both worlds has no pairs to drop; AddObject reads its flags when it
    // enters.
    if (body.object.getBroadphaseHandle() == nullptr) return;
    impl_->RemoveObject(collider);
    impl_->AddObject(collider);
}

// Ends in one of three ways: nothing to do, the object moved in place, or the object added again
// because its shape was rebuilt or it was in no world.
void PhysicsWorld::Sync(Collider& collider, bool force) {
    Collider::Body& body = *collider.body_;
    Transform& t = collider.transform();
    // Nothing on the way to the root changed: the pose is the one already synced.
    const uint64_t version = t.worldVersion();
    if (!force && body.shape && body.object.getBroadphaseHandle() != nullptr &&
        version == body.syncedVersion) {
        return;
    }
    body.syncedVersion = version;
    const bool follows = collider.FollowsRotationAndScale();
    const Vector3 position = t.position();
    const Quaternion rotation = follows ? t.rotation() : Math::Identity();
    // The absolute value keeps shape sizes positive under mirroring: a scale of -2 builds the same
    // shape as 2.
    const Vector3 scale = follows ? glm::abs(t.lossyScale()) : Vector3(1);

    btTransform pose;
    pose.setRotation(ToBullet(rotation));
    // The local centre is scaled, then rotated, then moved: position (10, 0, 0), scale 2, centre
    // plus offset (0, 1, 0) and no rotation give (10, 2, 0).
    pose.setOrigin(
        ToBullet(position + rotation * ((collider.center_ + collider.ShapeOffset()) * scale)));

    const bool rebuild = !body.shape || scale != body.shapeScale;
    if (rebuild) {
        // The object leaves its world while its old shape is still in place. Pose and new shape
        // are set before AddObject, because Bullet computes the box from both on entry.
        impl_->RemoveObject(collider);
        body.shape = collider.MakeShape(scale);
        body.shapeScale = scale;
        body.object.setCollisionShape(body.shape.get());
        body.object.setWorldTransform(pose);
        body.lastPose = pose;
        impl_->AddObject(collider);
        return;
    }
    if (body.object.getBroadphaseHandle() == nullptr) {
        body.object.setWorldTransform(pose);
        body.lastPose = pose;
        impl_->AddObject(collider);
        return;
    }
    // The version can change while the pose comes out equal, for instance when a parent moves and
    // moves back. Stopping here keeps the collider's change stamp old.
    if (!force && pose == body.lastPose) return;
    body.object.setWorldTransform(pose);
    body.lastPose = pose;
    impl_->MarkChanged(collider);
    body.in->updateSingleAabb(&body.object);
    // Must follow updateSingleAabb: the leaf copies the box that call has just written to the
    // proxy.
    if (body.triggerLeaf != nullptr) {
        const btBroadphaseProxy* proxy = body.object.getBroadphaseHandle();
        btDbvtVolume box = btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax);
        impl_->staticTriggers.update(body.triggerLeaf, box);
    }
    if (body.in == &impl_->scenery) {
        impl_->sceneryChanged = true;
        impl_->flatSceneryValid = false;
        impl_->sceneryChangeStep = impl_->ChangeStep();
    }
}

void PhysicsWorld::SyncTransforms() {
    // Only the moving colliders whose transform changed: scenery is read when it is added
    // and on SyncTransform. They are synced in the order of the moving list, the order in
    // which every moving collider was once visited, so Bullet's tree sees its updates in
    // the same order and takes the same shape.
    // The order comes from a bit per place in the moving list (places are unique), which
    // costs a word per 64 moving colliders instead of a sort of the queue.
    // The bits are all clear between syncs (each word is cleared as it is read).
    Impl& s = *impl_;
    if (s.syncQueue.empty()) return;
    std::vector<Collider*>& due = s.syncing;
    std::vector<uint64_t>& bits = s.syncBits;
    // Rounds up, so 130 moving colliders take 3 words. Place 70 is bit 6 of word 1.
    const size_t words = (s.moving.size() + 63) / 64;
    if (bits.size() < words) bits.resize(words, 0);
    for (const Collider* c : s.syncQueue) {
        const size_t slot = c->body_->movingSlot;
        bits[slot / 64] |= uint64_t{1} << (slot % 64);
    }
    s.syncQueue.clear();
    due.clear();
    for (size_t w = 0; w < words; ++w) {
        // Reading a word also clears it. `word & (word - 1)` drops the lowest set bit, so 0b1010
        // yields places 1 and 3, in rising order.
        for (uint64_t word = std::exchange(bits[w], 0); word != 0; word &= word - 1)
            due.push_back(s.moving[w * 64 + static_cast<size_t>(std::countr_zero(word))]);
    }
    for (Collider* c : due) {
        c->body_->queued = false;
        Sync(*c, false);
    }
    due.clear();
}

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    if (&a == &b) return;
    // Ids are handed out here too, so a pair can be ignored before either collider has entered a
    // world.
    if (a.id_ == 0) a.id_ = impl_->nextId++;
    if (b.id_ == 0) b.id_ = impl_->nextId++;
    const PairKey key = PairKey::Of(a.id_, b.id_);
    const bool changed = ignore ? impl_->ignored.insert(key).second : impl_->ignored.erase(key) > 0;
    if (!changed) return;
    // Adding one side again is enough to drop the pair and have it judged anew. If either is
    // outside, its own Add brings the question up.
    if (a.world_ == this && b.world_ == this) Refilter(a);
}

bool PhysicsWorld::IsIgnoringCollision(const Collider& a, const Collider& b) const {
    if (a.id_ == 0 || b.id_ == 0) return false;
    return impl_->ignored.count(PairKey::Of(a.id_, b.id_)) > 0;
}

// Impl ----------------------------------------------------------------------------------

void PhysicsWorld::Impl::DeliverExits(const Overlap& overlap) {
    if (overlap.heardA) Deliver(*overlap.a, *overlap.b, false);
    if (overlap.heardB) Deliver(*overlap.b, *overlap.a, false);
}

// Needs `overlaps` sorted by key, and the pointer holds only until that list changes. A search for
// {1, 5} in {1, 4}, {2, 3} lands on {2, 3}, whose key differs, so it gives null.
Overlap* PhysicsWorld::Impl::FindOverlap(const PairKey& key) {
    auto it = std::lower_bound(overlaps.begin(), overlaps.end(), key,
                               [](const Overlap& o, const PairKey& k) { return o.key < k; });
    return (it == overlaps.end() || it->key != key) ? nullptr : &*it;
}

void PhysicsWorld::Impl::RemoveObject(Collider& collider) {
    Collider::Body& body = *collider.body_;
    if (body.in == nullptr) return;
    // The leaf holds the object's scenery proxy, so it goes before removeCollisionObject destroys
    // that proxy.
    if (body.triggerLeaf != nullptr) {
        staticTriggers.remove(body.triggerLeaf);
        body.triggerLeaf = nullptr;
    }
    if (body.object.getBroadphaseHandle() != nullptr) body.in->removeCollisionObject(&body.object);
    if (body.in == &scenery) {
        sceneryChanged = true;
        // The flat copies still point at the destroyed proxy, so rays must not read them until the
        // rebuild.
        flatSceneryValid = false;
        sceneryChangeStep = ChangeStep();
    }
    body.in = nullptr;
}

void PhysicsWorld::Impl::StepBroadphase() {
    const int stage = broadphase.m_stageCurrent;
    broadphase.calculateOverlappingPairs(&dispatcher);
    // The call advances the stage from 0 to 1 and retires the leaves filed there. Leaves are
    // always filed under 0, so that list stays empty.
    broadphase.m_stageCurrent = stage;
}

void PhysicsWorld::Impl::TrackMoving(Collider& collider) {
    Collider::Body& body = *collider.body_;
    if (body.movingSlot != Collider::Body::kNotMoving) return;
    body.movingSlot = moving.size();
    moving.push_back(&collider);
    body.owner = &collider;
    body.watched = &collider.transform();
    body.watched->AddWatch(body);
    body.syncQueue = &syncQueue;
    // Its pose may be stale now (and so not report its next change): the next sync reads it.
    body.queued = true;
    syncQueue.push_back(&collider);
}

void PhysicsWorld::Impl::UntrackMoving(Collider& collider) {
    Collider::Body& body = *collider.body_;
    // A queued collider must have a place in the moving list, since SyncTransforms turns that
    // place into a bit index; kNotMoving would index outside the bits.
    if (body.queued) std::erase(syncQueue, &collider);
    if (body.changed) std::erase(changedMoving, &collider);
    body.queued = false;
    body.changed = false;
    if (body.movingSlot == Collider::Body::kNotMoving) return;
    Collider* last = moving.back();
    moving[body.movingSlot] = last;
    last->body_->movingSlot = body.movingSlot;
    moving.pop_back();
    // Comes after the swap: when the collider is itself the last one, the swap writes its old
    // place back.
    body.movingSlot = Collider::Body::kNotMoving;
    body.watched->RemoveWatch(body);
    body.watched = nullptr;
    body.syncQueue = nullptr;
}

void PhysicsWorld::Impl::MarkChanged(Collider& collider) {
    Collider::Body& body = *collider.body_;
    body.object.setUserIndex3(ChangeStep());
    // Reads `in`, so AddObject sets that first. Scenery gets the stamp but no list entry, and the
    // flag keeps a collider from being listed twice.
    if (body.in != &world || body.changed) return;
    body.changed = true;
    changedMoving.push_back(&collider);
}

void PhysicsWorld::Impl::AddObject(Collider& collider) {
    RemoveObject(collider);
    btCollisionObject& object = collider.body_->object;
    // Both flags are cleared first, so a collider that stopped being static or a trigger does not
    // keep the old one; other flags survive.
    int flags = object.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (collider.isStatic()) flags |= btCollisionObject::CF_STATIC_OBJECT;
    if (collider.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object.setCollisionFlags(flags);
    btCollisionWorld& target = collider.isStatic() ? scenery : world;
    target.addCollisionObject(&object, btBroadphaseProxy::DefaultFilter,
                              btBroadphaseProxy::AllFilter);
    collider.body_->in = &target;
    MarkChanged(collider);
    if (&target == &scenery && collider.isTrigger()) {
        const btBroadphaseProxy* proxy = object.getBroadphaseHandle();
        collider.body_->triggerLeaf = staticTriggers.insert(
            btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax), object.getBroadphaseHandle());
    }
    if (&target == &scenery) {
        sceneryChanged = true;
        flatSceneryValid = false;
        sceneryChangeStep = ChangeStep();
    }
}

void PhysicsWorld::Impl::Deliver(Collider& self, Collider& other, bool enter) {
    GameObject& object = self.gameObject();
    // Indexed and re-read: a handler may add components to the object.
    for (size_t i = 0; i < object.components().size(); ++i) {
        Component* c = object.components()[i].get();
        // Asked at each component's turn, because an earlier handler may have disabled this one.
        if (!c->isActiveAndEnabled()) continue;
        try {
            if (enter) {
                c->OnTriggerEnter(other);
            } else {
                c->OnTriggerExit(other);
            }
        } catch (const std::exception& e) {
            Log::Error("{} of a component on '{}' failed: {}",
                       enter ? "OnTriggerEnter" : "OnTriggerExit", object.name(), e.what());
        } catch (...) {
            Log::Error("{} of a component on '{}' failed",
                       enter ? "OnTriggerEnter" : "OnTriggerExit", object.name());
        }
    }
}

PhysicsWorld& Physics::World() {
    // Looked up on each call, since a process can hold several devices and the current one can
    // change.
    return Device::current().Service<PhysicsWorld>();
}

}  // namespace pinehunt
