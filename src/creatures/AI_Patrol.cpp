// Spawning onto the navigation mesh and the two idle routines: patrolling a route back and
// forth, and standing watch at home (or following the local player).

#include "creatures/AI.h"
#include "platform/engine/Engine.h"
#include "platform/kits/player/BodyWalker.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace pinehunt {

Routine AI::SpawnRoutine() {
    co_await WaitForSeconds{0.1f};
    NavAgent* nav = agent.get();
    if (nav == nullptr) nav = GetComponent<NavAgent>();
    if (nav == nullptr) {
        Log::Error("{}: a bot needs a navigation agent; it stays where it is", name());
        co_return;
    }
    agent = nav;
    // Off and on again: the agent is placed where the bot stands now.
    nav->setEnabled(false);
    nav->setEnabled(true);
    nav->setSpeed(runSpeed);
    nav->setAcceleration(kAgentAcceleration);
    if (!nav->isOnNavMesh()) {
        co_await NextFrame{};
        if (!agent || !agent->isOnNavMesh()) {
            Log::Error(kNoNavMeshMessage);
            co_return;
        }
    }
    spawnTime = Now();
    spawnedOnMesh_ = true;
    StartCoroutine(PlayFootSteps());
    if (objectWithAnims.get() != &gameObject()) StartCoroutine(UpdateModelYaw());

    const std::optional<Vector3> first =
        standWatch ? std::nullopt : WaypointPosition(firstWaypoint - 1);
    if (first) {
        curWayPoint = firstWaypoint - 1;
        speedAmt = runSpeed;
        startPosition = *first;
        TravelToPoint(startPosition);
        StartCoroutine(Patrol());
    } else {
        TravelToPoint(startPosition);
        StartCoroutine(StandWatch());
    }
}

bool AI::CommonPass() {
    attackRangeAmt =
        Now() - attackedTime < kAttackedGrace ? kAttackedRangeFactor * attackRange : attackRange;
    IgnoreLocalPlayerCollisions();
    CanSeeTarget();
    return target && targetVisible;
}

void AI::IgnoreLocalPlayerCollisions() {
    if (collisionsIgnored_) return;
    GameObject* body = localFPSPlayerObj.get();
    CapsuleCollider* capsule = LocalCapsule();
    if (body == nullptr || !body->activeInHierarchy() || capsule == nullptr) return;
    collisionsIgnored_ = true;
    for (const Ref<Collider>& own : colliders) {
        if (own) Physics::IgnoreCollision(*own, *capsule);
    }
}

Routine AI::Patrol() {
    for (;;) {
        // No waypoint to head for (no route): stand watch instead.
        const std::optional<Vector3> waypoint = WaypointPosition(curWayPoint);
        if (!waypoint) {
            StartCoroutine(StandWatch());
            co_return;
        }
        // Where the current waypoint is, and how far.
        const Vector3 heading = *waypoint;
        const float d = Math::Distance(transform().position(), heading);
        const int n = curWayPoint;
        const int c = RouteLength();
        // At the end of a one-way route (or a route of one point): stand watch there.
        // Elsewhere, on reaching a waypoint, pick the next one along the route.
        if ((patrolOnce && n == c - 1) || c == 1) {
            if (d < pickNextDestDist) {
                speedAmt = 0;
                startPosition = heading;
                StartCoroutine(StandWatch());
                co_return;
            }
        } else if (d < pickNextDestDist) {
            curWayPoint = PickNextWaypoint(curWayPoint, n);
            if (spawned) walkOnPatrol = true;
        }
        // Look and listen for targets; this may start an attack.
        if (CommonPass()) co_await AttackTarget();
        // Unless just after a shot: follow the player, walk the route, or go back to the
        // start of an ordered move and stand watch there.
        if (!InPostShotPause()) {
            if (!orderedMove) {
                if (followPlayer) {
                    FollowLocalPlayer();
                } else {
                    speedAmt = walkOnPatrol ? walkSpeed : runSpeed;
                    TravelToPoint(heading);
                }
            } else if (followPlayer) {
                speedAmt = walkOnPatrol ? walkSpeed : runSpeed;
                TravelToPoint(heading);
            } else if (Math::Distance(transform().position(), startPosition) > pickNextDestDist) {
                speedAmt = runSpeed;
                TravelToPoint(startPosition);
            } else {
                StopMoving();
                StartCoroutine(StandWatch());
                co_return;
            }
        }
        // Next pass at the bots' pass rate.
        co_await WaitForSeconds{kPassSeconds};
    }
}

int AI::PickNextWaypoint(int currentWaypoint, int curWaypointNumber) {
    const int c = RouteLength();
    if (c == 0) return -1;
    int n = curWaypointNumber;
    if (n < 0 || n >= c) n = currentWaypoint;
    if (n < 0 || n >= c || c == 1) return 0;
    if (countBackwards) {
        if (n > 0) return n - 1;
        countBackwards = false;
        return 1;
    }
    if (n < c - 1) return n + 1;
    countBackwards = true;
    return n - 1;
}

Routine AI::StandWatch() {
    for (;;) {
        // Look and listen for targets; this may start an attack.
        if (CommonPass()) co_await AttackTarget();
        // Unless just after a shot: go back to the watch post, or follow the player.
        if (!InPostShotPause()) {
            if (!followPlayer || orderedMove) {
                if (Math::Distance(transform().position(), startPosition) > pickNextDestDist) {
                    speedAmt = orderedMove ? runSpeed : walkSpeed;
                    InitializeAnim();
                    TravelToPoint(startPosition);
                } else if (!followPlayer) {
                    StopMoving();
                }
            } else {
                FollowLocalPlayer();
            }
        }
        // Next pass: every frame while animating, otherwise at the bots' pass rate.
        if (animInit) {
            co_await NextFrame{};
        } else {
            co_await WaitForSeconds{kPassSeconds};
        }
    }
}

void AI::FollowLocalPlayer() {
    GameObject* body = localFPSPlayerObj.get();
    if (body == nullptr) {
        StopMoving();
        return;
    }
    const Vector3 there = body->transform().position();
    const float d = Math::Distance(transform().position(), there);
    if (d <= pickNextDestDist) {
        StopMoving();
        return;
    }
    if (d > 2 * pickNextDestDist) {
        speedAmt = runSpeed;
        lastRunTime_ = Now();
    } else if (Now() - lastRunTime_ > 2) {
        speedAmt = walkSpeed;
    }
    TravelToPoint(there);
}

}  // namespace pinehunt
