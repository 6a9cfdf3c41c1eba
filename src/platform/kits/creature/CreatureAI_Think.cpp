// The creature's per-frame decision on the thinking device.

#include <algorithm>
#include <cmath>

#include "platform/engine/Device.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "platform/kits/creature/CreatureAI.h"

namespace pinehunt {

namespace {
// A destination closer than this to the last one asked for is not asked for again.
constexpr float kRepathDistance = 0.75f;
// Longest a wander leg may take before the creature gives it up.
constexpr double kWanderLegSeconds = 30.0;
// A fleeing creature keeps its leg for at most this long before Flee plans a new one from the
// current positions.
constexpr double kFleeReplanSeconds = 2.0;

Vector3 Flat(Vector3 v) {
    return Vector3(v.x, 0, v.z);
}
}  // namespace

// The order matters: due attacks land first, then the target lists are refreshed and the combat
// target checked, so the choice below rests on current targets. Stun comes before fleeing, fleeing
// before fighting, and fighting before returning or wandering.
void CreatureAI::Think(double now, float dt) {
    ProcessPendingAttacks(now);
    // Callbacks run by the attacks above may have killed this creature.
    if (dead_) return;
    if (now >= nextDetection_) {
        nextDetection_ = now + std::max(detectionInterval, 0.05f);
        PrunePotentialTargets();
        SearchForTargets();
    }
    ValidateCombatTarget();

    if (state_ == CreatureState::Hit) {
        if (now < hitUntil_) {
            Halt();
            return;
        }
        state_ = CreatureState::Idle;
        // Halt left the mover stopped during the stun; it is released before the next decision is
        // made.
        if (mover_) mover_->setIsStopped(false);
    }

    if (WantsToFlee(now)) {
        // Without a known threat there is nothing to run from, and the creature falls through to
        // fighting or wandering.
        if (auto threat = NearestThreat(now)) {
            Flee(now, *threat);
            animation_.SetCombatActive(false);
            animation_.SetSpeed(mover_ ? Math::Magnitude(mover_->velocity()) : 0.0f);
            return;
        }
    }
    if (IsHostile(now) && !combat_.object) PickCombatTarget();
    if (combat_.object && IsHostile(now)) {
        Engage(now, dt);
    } else if (state_ == CreatureState::Return) {
        ContinueReturn(now);
    } else {
        Wander(now);
    }
    // Follows the combat object alone, so it is set even while a creature that is not hostile
    // wanders.
    animation_.SetCombatActive(bool(combat_.object));
    animation_.SetSpeed(mover_ ? Math::Magnitude(mover_->velocity()) : 0.0f);
}

bool CreatureAI::IsHostile(double now) const {
    switch (behaviour) {
        case CreatureBehaviour::Aggressive:
            return true;
        case CreatureBehaviour::Cautious:
            return confidence != CreatureConfidence::Coward && now < provokedUntil_;
        default:
            return false;
    }
}

// The health limits are strict: a fraction of 0.25 against a limit of 0.25 does not flee yet. A
// cautious coward wants to flee at any health, so for it NearestThreat decides whether it runs.
bool CreatureAI::WantsToFlee(double now) const {
    switch (confidence) {
        case CreatureConfidence::Foolhardy:
            return false;
        case CreatureConfidence::Coward:
            switch (behaviour) {
                case CreatureBehaviour::Cautious:
                    return true;
                case CreatureBehaviour::Passive:
                    return now < provokedUntil_;
                case CreatureBehaviour::Aggressive:
                    return healthFraction() < cowardFleeHealthFraction;
                default:
                    return false;
            }
        case CreatureConfidence::Brave:
            if (behaviour == CreatureBehaviour::Companion || behaviour == CreatureBehaviour::Pet)
                return false;
            return healthFraction() < braveFleeHealthFraction;
    }
    return false;
}

std::optional<Vector3> CreatureAI::NearestThreat(double now) const {
    const Vector3 here = transform().position();
    float best = detectionRadius * detectionRadius;
    std::optional<Vector3> threat;
    auto consider = [&](const CreatureTarget* target) {
        if (target == nullptr || !IsValidTarget(*target)) return;
        const Vector3 p = target->targetPosition();
        const Vector3 d = p - here;
        const float d2 = glm::dot(d, d);
        if (d2 <= best) {
            best = d2;
            threat = p;
        }
    };
    for (const auto& entry : potential_) {
        if (entry.object) consider(entry.target.get());
    }
    // The combat target need not be in the potential list, so it is weighed separately.
    consider(combat_.target.get());
    // The last attacker serves only when no valid target is within detectionRadius. It has no
    // distance limit, so a creature hit from far away can still run from the shooter.
    if (!threat && now < provokedUntil_) {
        if (GameObject* attacker = lastAttacker_.get()) threat = attacker->transform().position();
    }
    return threat;
}

// Needs a live combat_.object, which Think checks first. With a reach of 3 and a too-close
// distance of 1, a target at 4 is chased, one at 0.5 makes the creature back off, and one at 2 is
// attacked from a standstill.
void CreatureAI::Engage(double now, float dt) {
    GameObject* object = combat_.object.get();
    CreatureTarget* target = combat_.target.get();
    const Vector3 here = transform().position();
    const Vector3 there =
        target != nullptr ? target->targetPosition() : object->transform().position();
    const float distance = Math::Distance(here, there);
    const CreatureWeaponType weapon = WeaponFor(distance);
    const float reach = bothWeaponTypes ? ReachOf(weapon) : attackDistance;
    const float tooClose = bothWeaponTypes ? TooCloseOf(weapon) : tooCloseDistance;

    if (distance > reach) {
        state_ = CreatureState::Chase;
        // Stopping at no more than 80% of the reach makes the chase end inside it: a reach of 2
        // with a stoppingDistance of 3 stops at 1.6. Stopping at 3 would leave the creature unable
        // to attack.
        MoveTo(there, runSpeed, std::min(stoppingDistance, reach * 0.8f));
        return;
    }
    if (tooClose > 0 && distance < tooClose) {
        // Back off to the too-close distance before attacking again.
        state_ = CreatureState::Attack;
        Vector3 away = Math::Normalize(Flat(here - there));
        if (away == Vector3(0)) away = -transform().forward();
        // The extra unit carries it clear of the limit: too close at 2 and standing at 0.5, it
        // moves 2.5 and ends 3 away on level ground.
        MoveTo(here + away * (tooClose - distance + 1.0f), walkSpeed, 0.1f);
        FaceTowards(there, dt);
        return;
    }
    state_ = CreatureState::Attack;
    Halt();
    FaceTowards(there, dt);
    // A timed swing must land before the next begins, even if the attack interval is shorter than
    // attackImpactDelay.
    if (!swing_ && now >= nextAttack_) StartAttack(now, weapon);
}

void CreatureAI::Flee(double now, Vector3 threat) {
    const bool wasFleeing = state_ == CreatureState::Flee;
    state_ = CreatureState::Flee;
    // The unfinished swing is dropped, but shots already in flight still land.
    swing_.reset();
    const bool legDone = mover_ != nullptr && !mover_->pathPending() &&
                         (!mover_->hasPath() || mover_->remainingDistance() < 2.0f);
    // Keeps the current leg instead of planning on each call. A change from another state, a lost
    // destination, the time limit or a nearly finished leg forces a new plan.
    if (wasFleeing && hasDestination_ && now < nextFleePlan_ && !legDone) return;
    nextFleePlan_ = now + kFleeReplanSeconds;
    const Vector3 here = transform().position();
    Vector3 away = Math::Normalize(Flat(here - threat));
    if (away == Vector3(0)) away = transform().forward();
    // Straight away first, then turning aside step by step until the mesh allows it.
    static constexpr float kTurns[] = {0, 45, -45, 90, -90, 135, -135};
    for (float turn : kTurns) {
        const Vector3 dir = Math::AngleAxis(turn, Math::Up()) * away;
        // Must be cleared before each try: MoveTo skips a point close to the last one while this
        // is set, and the test below would then accept a direction that was never asked for. If
        // all turns fail it stays false, and the next call tries again.
        hasDestination_ = false;
        MoveTo(here + dir * fleeDistance, runSpeed, 0.5f);
        if (hasDestination_) return;
    }
}

void CreatureAI::Wander(double now) {
    if (state_ == CreatureState::Chase || state_ == CreatureState::Attack ||
        state_ == CreatureState::Flee) {
        // The reason to run is gone: stand a moment, then wander on.
        state_ = CreatureState::Idle;
        hasDestination_ = false;
        if (mover_) mover_->ResetPath();
        idleUntil_ = now + wanderWaitMin;
    }
    if (state_ == CreatureState::Wander) {
        if (!Arrived() && now < wanderGiveUpAt_) return;
        state_ = CreatureState::Idle;
        hasDestination_ = false;
        if (mover_) mover_->ResetPath();
        idleUntil_ = now + Device::current().random().Range(wanderWaitMin, wanderWaitMax);
        return;
    }
    if (wanderRadius <= 0 || now < idleUntil_ || mover_ == nullptr) return;
    Random& random = Device::current().random();
    const float angle = random.Range(0.0f, 360.0f);
    // The square root spreads the points evenly over the disc instead of crowding the centre: a
    // draw of 0.25 with a wanderRadius of 10 gives 5, and the circle of radius 5 holds a quarter
    // of the area.
    const float radius = wanderRadius * std::sqrt(random.value());
    // Measured from the spawn point, not the current position, so successive legs do not drift
    // away.
    const Vector3 point = spawnPoint_ + Math::AngleAxis(angle, Math::Up()) * Vector3(0, 0, radius);
    MoveTo(point, walkSpeed, stoppingDistance);
    if (hasDestination_) {
        state_ = CreatureState::Wander;
        wanderGiveUpAt_ = now + kWanderLegSeconds;
    } else {
        idleUntil_ = now + wanderWaitMin;  // that point is off the mesh: try another later
    }
}

void CreatureAI::ContinueReturn(double now) {
    if (!hasDestination_) MoveTo(returnPoint_, runSpeed, stoppingDistance);
    // A refused destination ends the return just as arrival does, so the creature cannot hang in
    // this state.
    if (!hasDestination_ || Arrived()) {
        state_ = CreatureState::Idle;
        hasDestination_ = false;
        idleUntil_ = now + wanderWaitMin;
    }
}

// No mover or no destination counts as arrived, which lets waiting states end. A pending path is
// tested before hasPath, since a path still being computed would otherwise pass for a finished
// one.
bool CreatureAI::Arrived() const {
    if (mover_ == nullptr || !hasDestination_) return true;
    if (mover_->pathPending()) return false;
    if (!mover_->hasPath()) return true;
    return mover_->remainingDistance() <= mover_->stoppingDistance() + 0.25f;
}

// Reports its outcome through hasDestination_, which callers read afterwards. Without a ready
// mover it is false, and the warning is logged once per creature.
void CreatureAI::MoveTo(Vector3 destination, float speed, float stopping) {
    if (mover_ == nullptr || !mover_->ready()) {
        if (!moverMissingLogged_) {
            moverMissingLogged_ = true;
            Log::Warning("Creature '{}' cannot move: it has no navigation agent on the mesh",
                         AIName);
        }
        hasDestination_ = false;
        return;
    }
    mover_->setSpeed(speed);
    mover_->setStoppingDistance(stopping);
    mover_->setIsStopped(false);
    // Speed and stopping distance are already applied above, so they change even when the path is
    // kept. lastDestination_ is not moved on a skip, so small steps add up: a target moving 0.5 at
    // a time is skipped once and asked for again at 1.0.
    if (hasDestination_ && Math::Distance(destination, lastDestination_) < kRepathDistance) return;
    hasDestination_ = mover_->SetDestination(destination);
    lastDestination_ = destination;
}

// Forgetting the destination makes the next MoveTo ask for a path again, even to the same point.
void CreatureAI::Halt() {
    if (mover_ != nullptr) mover_->setIsStopped(true);
    hasDestination_ = false;
}

void CreatureAI::FaceTowards(Vector3 point, float dt) {
    const Vector3 dir = Flat(point - transform().position());
    // A point straight above or below gives no heading, so the rotation stays. Otherwise one call
    // turns by at most turnSpeed * dt: 3.6 for a turnSpeed of 180 and a dt of 0.02.
    if (glm::dot(dir, dir) < 1e-6f) return;
    const Quaternion goal = Math::LookRotation(Math::Normalize(dir));
    transform().setRotation(Math::RotateTowards(transform().rotation(), goal, turnSpeed * dt));
}

}  // namespace pinehunt
