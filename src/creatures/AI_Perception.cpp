// Target choice, target upkeep with the sight ray, and turning on an attacker.

#include <vector>

#include "creatures/AI.h"
#include "match/MatchRules.h"
#include "match/NetworkPlayer.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace pinehunt {

namespace {

bool IsUnder(const GameObject* object, const GameObject& root) {
    return object != nullptr && object->transform().IsChildOf(root.transform());
}

}  // namespace

void AI::SelectTarget() {
    if (!MatchRules::InMatch()) {
        target.reset();
        return;
    }
    const Vector3 forward = transform().forward();
    std::vector<GameObject*>& accepted = acceptedTargets_;
    accepted.clear();
    MatchRules::Hunters(huntersSeen_);
    for (NetworkPlayer* avatar : huntersSeen_) {
        GameObject* body = HunterBodyOf(*avatar);
        if (body == nullptr) continue;
        targetEyeHeight = kEyeHeightFactor * LocalCapsuleHeight();
        targetPos = EyePointOf(*body);
        const Vector3 eye = EyePosition();
        const float d = Math::Distance(eye, targetPos);
        if (d > attackRange) continue;
        targetDirection = Math::Normalize(targetPos - eye);
        targetDistance = d;
        const bool ahead = Math::Dot(targetDirection, forward) >= kBehindDot;
        if (ahead || d < kBehindRangeFactor * attackRange) accepted.push_back(body);
    }
    if (accepted.empty()) {
        target.reset();
        return;
    }
    const int pick = Device::current().random().Range(0, static_cast<int>(accepted.size()));
    target = accepted[static_cast<size_t>(pick)];
}

void AI::CanSeeTarget() {
    // Just spawned: nothing yet.
    if (Now() - spawnTime < kSpawnSightDelay) return;
    // A target to look at.
    if (!target || !target->activeInHierarchy()) {
        SelectTarget();
        if (!target) {
            ForgetTarget();
            return;
        }
    }
    // The faction that waits to be attacked, or no local capsule to measure eyes by.
    if ((factionNum == 1 && !playerAttacked) || LocalCapsule() == nullptr) {
        target.reset();
        targetVisible = false;
        return;
    }
    GameObject& seen = *target;
    targetEyeHeight = kEyeHeightFactor * LocalCapsuleHeight();
    // The eye point is taken fresh for every ray, also during a pursuit or the attacked
    // grace, so the ray always goes where the target is now.
    const Vector3 eye = EyePosition();
    targetPos = EyePointOf(seen);
    targetDistance = Math::Distance(eye, targetPos);
    targetDirection = Math::Normalize(targetPos - eye);
    // Range and behind re-check, outside a pursuit and outside the attacked grace.
    if (timeout <= Now() && Now() - attackedTime > kAttackedGrace) {
        if (targetDistance > attackRange) {
            ForgetTarget();
            return;
        }
        if (Math::Dot(targetDirection, transform().forward()) < kBehindDot &&
            targetDistance >= kBehindRangeFactor * attackRange) {
            sightBlocked = true;
            playerIsBehind = true;
            targetVisible = false;
            return;
        }
    }
    // The sight ray.
    sightBlocked = false;
    playerIsBehind = false;
    if (!IsUnder(&seen, gameObject()) && !IsUnder(&gameObject(), seen)) {
        // Apart, as they always are: the first hit past its own body is the target or in
        // the way.
        if (auto hit = Physics::RaycastExcept(eye, targetDirection, targetDistance, searchMask,
                                              &gameObject())) {
            if (IsUnder(hit->gameObject.get(), seen)) {
                attackHit = std::move(*hit);
            } else {
                sightBlocked = true;
            }
        }
    } else {
        for (const RaycastHit& hit :
             Physics::RaycastAll(eye, targetDirection, targetDistance, searchMask)) {
            const GameObject* object = hit.gameObject.get();
            if (IsUnder(object, seen)) {
                attackHit = hit;
                break;
            }
            if (IsUnder(object, gameObject())) continue;
            sightBlocked = true;
            break;
        }
    }
    // A blocked ray means pursuit of a target out of sight; a clear one, a visible target.
    pursueTarget = sightBlocked;
    targetVisible = !sightBlocked;
}

void AI::TurnOnAttacker(std::optional<PlayerRef> attacker) {
    if (Now() - attackedTime <= kAttackedGrace && target) return;
    attackedTime = Now();
    playerAttacked = true;
    const NetworkPlayer* avatar =
        attacker && attacker->actorNumber != 0 ? MatchRules::AvatarOf(*attacker) : nullptr;
    if (GameObject* body = avatar != nullptr ? HunterBodyOf(*avatar) : nullptr) {
        target = body;
    } else {
        // An attacker without an avatar here (left, or not a hunter) gives nothing to turn
        // to; the bot keeps what it had.
        Log::Info("{}: hurt by a player without an avatar here", name());
    }
    targetEyeHeight = kEyeHeightFactor * LocalCapsuleHeight();
    TargetAIComponent.reset();
    damaged = true;
}

}  // namespace pinehunt
