// The creature's targets: the potential-target list, the combat target, the search.

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/kits/creature/CreatureAI.h"
#include "platform/physics/PhysicsWorld.h"

namespace pinehunt {

bool CreatureAI::IsValidTarget(const CreatureTarget& target) const {
    return target.isActiveAndEnabled() && target.isTargetAlive() && !target.IsInvisibleTo(*this);
}

// Counts as visible whenever nothing can be tested: no blocking mask, no physics service, or a
// target at arm's length. With an eyeHeight of 2 the ray runs from 2 above this creature's
// position to 1 above the target's.
bool CreatureAI::InSight(const CreatureTarget& target) const {
    if (sightBlockMask == LayerMask::None()) return true;
    PhysicsWorld* physics = Device::current().FindService<PhysicsWorld>();
    if (physics == nullptr) return true;
    const Vector3 eye = transform().position() + Vector3(0, eyeHeight, 0);
    const Vector3 aim = target.targetPosition() + Vector3(0, eyeHeight * 0.5f, 0);
    const Vector3 toTarget = aim - eye;
    const float distance = Math::Magnitude(toTarget);
    if (distance < 0.01f) return true;
    auto hit = physics->Raycast(eye, toTarget, distance, sightBlockMask);
    if (!hit) return true;
    // The ray may stop on the target itself (its own collider) or on this creature.
    GameObject* root = hit->root.get();
    return root == &target.transform().root().gameObject() ||
           root == &transform().root().gameObject();
}

CreatureAI::TargetEntry* CreatureAI::FindEntry(const GameObject& object) {
    for (auto& entry : potential_) {
        if (entry.object.get() == &object) return &entry;
    }
    return nullptr;
}

// Adding an object twice changes nothing. The entry is kept even if no CreatureTarget is found for
// the object; PickCombatTarget looks for one again later.
void CreatureAI::AddPotentialTarget(GameObject& object) {
    if (FindEntry(object) != nullptr) return;
    potential_.push_back(TargetEntry{object, CreatureTarget::FindFor(object)});
}

// Only the list changes: if this object is the current combat target, it stays so.
void CreatureAI::RemovePotentialTarget(GameObject& object) {
    std::erase_if(potential_, [&](const TargetEntry& e) { return e.object.get() == &object; });
}

bool CreatureAI::HasPotentialTarget(const GameObject& object) const {
    return std::any_of(potential_.begin(), potential_.end(),
                       [&](const TargetEntry& e) { return e.object.get() == &object; });
}

void CreatureAI::ClearPotentialTargets() {
    potential_.clear();
}

// Entries whose object is destroyed stay in the list until PrunePotentialTargets runs, so they are
// skipped here and left out of potentialTargetCount.
std::vector<GameObject*> CreatureAI::potentialTargets() const {
    std::vector<GameObject*> out;
    for (const auto& entry : potential_) {
        if (GameObject* object = entry.object.get()) out.push_back(object);
    }
    return out;
}

size_t CreatureAI::potentialTargetCount() const {
    return static_cast<size_t>(std::count_if(potential_.begin(), potential_.end(),
                                             [](const TargetEntry& e) { return bool(e.object); }));
}

void CreatureAI::PrunePotentialTargets() {
    std::erase_if(potential_, [](const TargetEntry& e) { return !e.object; });
}

// Adds newly seen targets and returns how many. It removes nothing: a target that leaves the
// radius stays listed until it is removed, cleared or destroyed.
int CreatureAI::SearchForTargets() {
    if (dead_ || !detectionOn_) return 0;
    auto* registry = Device::current().FindService<CreatureTargetRegistry>();
    if (registry == nullptr) return 0;
    const Vector3 here = transform().position();
    const float radius2 = detectionRadius * detectionRadius;
    int added = 0;
    for (CreatureTarget* target : registry->targets()) {
        const Vector3 d = target->targetPosition() - here;
        // Squared lengths save the root. With a radius of 10, an offset of (6, 0, 8) gives 100 and
        // still counts as inside.
        if (glm::dot(d, d) > radius2) continue;
        if (!IsValidTarget(*target) || HasPotentialTarget(target->gameObject())) continue;
        // The ray cast comes last, after the cheaper tests have ruled out most candidates it need
        // not be spent on.
        if (!InSight(*target)) continue;
        potential_.push_back(TargetEntry{target->gameObject(), target});
        ++added;
    }
    return added;
}

// The true flag marks the target as explicitly set, which exempts it from the distance limit in
// ValidateCombatTarget and lets a plain object stand as a target.
void CreatureAI::SetCombatTarget(GameObject& object) {
    combat_ = CombatTarget{object, CreatureTarget::FindFor(object), true};
}

void CreatureAI::SetCombatTarget(Transform& target) {
    SetCombatTarget(target.gameObject());
}

// Also drops the pending swing and the shots in flight, so no attack on the old target lands
// afterwards.
void CreatureAI::ClearTarget() {
    combat_ = CombatTarget{};
    swing_.reset();
    impacts_.clear();
    // Only the two combat states end here; a creature that is stunned, fleeing, returning or
    // wandering carries on.
    if (!dead_ && (state_ == CreatureState::Chase || state_ == CreatureState::Attack)) {
        state_ = CreatureState::Idle;
        hasDestination_ = false;
        if (mover_) mover_->ResetPath();
    }
    animation_.SetCombatActive(false);
}

void CreatureAI::ValidateCombatTarget() {
    if (!combat_.object) {
        // The object is gone but traces of it remain. Clearing them once lets later calls return
        // without interrupting anything.
        if (combat_.target || combat_.explicitlySet) ClearTarget();
        return;
    }
    CreatureTarget* target = combat_.target.get();
    if (target == nullptr) {
        // A plain object (a point to face) stays until cleared; a vanished target goes.
        if (!combat_.explicitlySet) ClearTarget();
        return;
    }
    if (!IsValidTarget(*target)) {
        ClearTarget();
        return;
    }
    if (!combat_.explicitlySet) {
        // Wider than the radius for picking a target, so one at the edge is not taken and dropped
        // in turn: with a radius of 20 it is picked within 20 and kept up to 25.
        const float keep = detectionRadius * 1.25f;
        const Vector3 d = target->targetPosition() - transform().position();
        if (glm::dot(d, d) > keep * keep) ClearTarget();
    }
}

// Takes the nearest valid target in sight within detectionRadius, and leaves combat_ as it was
// when there is none.
void CreatureAI::PickCombatTarget() {
    const Vector3 here = transform().position();
    float best = detectionRadius * detectionRadius;
    const TargetEntry* chosen = nullptr;
    for (auto& entry : potential_) {
        if (!entry.object) continue;
        if (!entry.target) entry.target = CreatureTarget::FindFor(*entry.object);
        CreatureTarget* target = entry.target.get();
        if (target == nullptr || !IsValidTarget(*target)) continue;
        const Vector3 d = target->targetPosition() - here;
        const float d2 = glm::dot(d, d);
        // Testing the distance first spends a ray only on targets at least as near as the best so
        // far. At equal distance the later entry wins.
        if (d2 > best || !InSight(*target)) continue;
        best = d2;
        chosen = &entry;
    }
    if (chosen != nullptr) combat_ = CombatTarget{chosen->object, chosen->target, false};
}

}  // namespace pinehunt
