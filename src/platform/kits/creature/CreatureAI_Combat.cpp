// The creature's attacks, the hits it takes and its death.

#include <algorithm>
#include <limits>

#include "platform/engine/Clock.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Transform.h"
#include "platform/kits/creature/CreatureAI.h"

namespace pinehunt {

namespace {
// A melee swing still lands on a target that stepped this far out of reach.
constexpr float kMeleeReachTolerance = 0.75f;
// A ranged shot still lands on a target up to this factor beyond the ranged distance.
constexpr float kRangedReachFactor = 1.25f;
}  // namespace

// With a single weapon type the distance plays no part. With both, the boundary belongs to melee:
// for a meleeAttackDistance of 3, a target at 3.0 gets melee and one at 3.1 gets ranged, however
// far off it is. Engage checks the reach afterwards.
CreatureWeaponType CreatureAI::WeaponFor(float distance) const {
    if (!bothWeaponTypes) return weaponType;
    return distance <= meleeAttackDistance ? CreatureWeaponType::Melee : CreatureWeaponType::Ranged;
}

float CreatureAI::ReachOf(CreatureWeaponType weapon) const {
    return weapon == CreatureWeaponType::Melee ? meleeAttackDistance : rangedAttackDistance;
}

float CreatureAI::TooCloseOf(CreatureWeaponType weapon) const {
    return weapon == CreatureWeaponType::Melee ? meleeTooCloseDistance : rangedTooCloseDistance;
}

void CreatureAI::StartAttack(double now, CreatureWeaponType weapon) {
    const float interval =
        weapon == CreatureWeaponType::Melee ? meleeAttackInterval : rangedAttackInterval;
    // The floor keeps a zero or negative interval from allowing an attack on every Think: started
    // at 10.0, the next one waits until at least 10.05.
    nextAttack_ = now + std::max(interval, 0.05f);
    // Set even when no timed swing is queued, because OnAttackEvent chooses between melee and
    // ranged from this field.
    swingWeapon_ = weapon;
    animation_.SetInteger(CreatureAnimatorParameters::WeaponTypeState, static_cast<int>(weapon));
    animation_.Trigger(CreatureAnimatorParameters::Attack);
    // When the animation supplies the attack events nothing is timed here, and the attack lands
    // only once OnAttackEvent is called from outside.
    if (!attackEventsFromAnimation) swing_ = PendingSwing{now + attackImpactDelay, weapon};
}

void CreatureAI::ProcessPendingAttacks(double now) {
    if (swing_ && now >= swing_->due) {
        // Cleared before the event runs, so this swing cannot fire twice and one queued during the
        // event is not lost.
        swing_.reset();
        OnAttackEvent(0);
        if (dead_) return;
    }
    if (impacts_.empty()) return;
    // Take the due impacts out first: a target's GetDamage may start new attacks.
    std::vector<PendingImpact> due;
    std::erase_if(impacts_, [&](PendingImpact& impact) {
        if (impact.due > now) return false;
        due.push_back(std::move(impact));
        return true;
    });
    for (auto& impact : due) {
        // The target may be gone by the time the shot arrives, or after an earlier impact in this
        // same loop, so reference and validity are both checked at landing.
        CreatureTarget* target = impact.target.get();
        if (target == nullptr || !IsValidTarget(*target)) continue;
        const float distance = Math::Distance(transform().position(), target->targetPosition());
        // Range is measured again from where both stand now, not from the launch. With a
        // rangedAttackDistance of 20 the shot still hits at 25 and is dropped beyond that.
        if (distance > rangedAttackDistance * kRangedReachFactor) continue;
        HitTarget(*target, CreatureWeaponType::Ranged);
        if (dead_) return;
    }
}

void CreatureAI::OnAttackEvent(int32_t spawnIndex) {
    if (dead_ || !thinksHere()) return;
    if (swingWeapon_ == CreatureWeaponType::Ranged) {
        LaunchRanged(Time::time(), spawnIndex);
        return;
    }
    CreatureTarget* target = combat_.target.get();
    if (target == nullptr || !IsValidTarget(*target)) return;
    const float distance = Math::Distance(transform().position(), target->targetPosition());
    // Out of reach means a miss with no retry: with a reach of 2 the swing lands up to 2.75.
    const float reach = bothWeaponTypes ? meleeAttackDistance : attackDistance;
    if (distance <= reach + kMeleeReachTolerance) HitTarget(*target, CreatureWeaponType::Melee);
}

// Only launches the shot; the damage follows from ProcessPendingAttacks when the queued impact
// falls due. A combat object without a CreatureTarget still gets the effect and the event, but no
// impact.
void CreatureAI::LaunchRanged(double now, int32_t spawnIndex) {
    GameObject* object = combat_.object.get();
    if (object == nullptr) return;
    CreatureTarget* target = combat_.target.get();
    const Vector3 aim =
        target != nullptr ? target->targetPosition() : object->transform().position();
    if (!rangedAbilities.empty()) SpawnAbilityEffect(currentAbilityIndex, aim, spawnIndex);
    onRangedAttackLaunched.Invoke(CreatureRangedAttack{currentAbilityIndex, aim, spawnIndex});
    if (target == nullptr || dead_) return;
    const float distance = Math::Distance(transform().position(), aim);
    // A distance of 30 at a projectileSpeed of 15 lands 2 seconds later. A speed of zero or less
    // gives no flight time and also avoids the division by zero.
    const float flight = projectileSpeed > 0 ? distance / projectileSpeed : 0.0f;
    impacts_.push_back(PendingImpact{now + flight, target});
}

GameObject* CreatureAI::SpawnAbilityEffect(int32_t abilityIndex, Vector3 targetPoint,
                                           int32_t /*spawnIndex*/) {
    if (abilityIndex < 0 || abilityIndex >= static_cast<int32_t>(rangedAbilities.size())) {
        Log::Error("Creature '{}' has no ranged ability {} (it has {})", AIName, abilityIndex,
                   rangedAbilities.size());
        return nullptr;
    }
    const Vector3 origin = transform().TransformPoint(abilitySpawnOffset);
    Vector3 toward = targetPoint - origin;
    // Height is dropped so the effect faces level. A point straight above or below then leaves no
    // direction, and the creature's own rotation is used instead.
    toward.y = 0;
    const Quaternion facing = glm::dot(toward, toward) > 1e-6f
                                  ? Math::LookRotation(Math::Normalize(toward))
                                  : transform().rotation();
    GameObject* effect =
        Instantiate(rangedAbilities[static_cast<size_t>(abilityIndex)], origin, facing);
    if (effect != nullptr) onAbilityEffectSpawned.Invoke(*effect, targetPoint);
    return effect;
}

void CreatureAI::HitTarget(CreatureTarget& target, CreatureWeaponType weapon) {
    CreatureAttackHit hit;
    hit.target = &target;
    hit.weapon = weapon;
    hit.damage = weapon == CreatureWeaponType::Melee ? meleeDamage : rangedDamage;
    hit.attackerSlot = myIndex;
    // A listener of onAttackHit may destroy the target. This reference notices that, where the
    // plain `target` would dangle. The cancelled flag and the damage are read only after the event
    // has run.
    Ref<CreatureTarget> alive(target);
    onAttackHit.Invoke(hit);
    if (hit.cancelled || !alive) return;
    target.GetDamage(hit.damage, myIndex);
}

void CreatureAI::Damage(const CreatureDamage& damage) {
    if (dead_) return;
    if (damage.amount < 0) {
        Log::Warning("Creature '{}' refused a damage of {}", AIName, damage.amount);
        return;
    }
    CreatureDamageReport report;
    report.damage = damage;
    report.healthBefore = currentHealth;
    // Subtracted in 64 bits and clamped: 30 health less 45 gives -15, stored as 0. An amount of
    // zero is accepted and still runs the reaction and the events.
    const int64_t after = static_cast<int64_t>(currentHealth) - damage.amount;
    currentHealth =
        static_cast<int32_t>(std::clamp<int64_t>(after, 0, std::numeric_limits<int32_t>::max()));
    report.healthAfter = currentHealth;
    RefreshHealthBar();
    const double now = Time::time();
    // Runs before onDamaged, so listeners already find the creature provoked and its combat target
    // chosen.
    if (currentHealth > 0) PlayHitReaction(damage, now);

    onDamaged.Invoke(report);
    // Health and dead_ are read again because a listener of onDamaged may have healed the creature
    // or killed it through a nested call; without the test a death could run twice. onDamaged
    // therefore gets the report before `killed` is set, onDeath and onAfterDamage after.
    if (currentHealth <= 0 && !dead_) {
        report.killed = true;
        EnterDeadState();
        PlayDeathSound();
        onDeath.Invoke(report);
    }
    onAfterDamage.Invoke(report);
}

void CreatureAI::PlayHitReaction(const CreatureDamage& damage, double now) {
    provokedUntil_ = now + provokedSeconds;
    if (GameObject* attacker = damage.attacker.get()) {
        lastAttacker_ = attacker;
        if (CreatureTarget::FindFor(*attacker) != nullptr) {
            AddPotentialTarget(*attacker);
            // An attacker never replaces a combat target already held. The provocation set above
            // counts here, so a cautious creature can turn on its attacker with the very first
            // hit.
            if (!combat_.object && IsHostile(now)) {
                combat_ = CombatTarget{*attacker, CreatureTarget::FindFor(*attacker), false};
            }
        }
    }
    // The cooldown limits only the animation and the stun. With a cooldown of 2, hits at 10 and 11
    // play one reaction, yet both renew the provocation.
    if (now < nextHitReaction_) return;
    nextHitReaction_ = now + hitReactionCooldown;
    animation_.Trigger(CreatureAnimatorParameters::Hit);
    if (hitStunSeconds > 0) {
        state_ = CreatureState::Hit;
        hitUntil_ = now + hitStunSeconds;
        Halt();
    }
}

void CreatureAI::RefreshHealthBar() {
    if (Image* bar = bigFootMainHealthImage.get()) bar->setFillAmount(healthFraction());
}

}  // namespace pinehunt
