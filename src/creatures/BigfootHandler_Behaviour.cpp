// Behaviour switching (hunt, flee, normal), the attack-type switch, the trap injury and the
// ranged-attack mirror.

#include "creatures/BigfootHandler.h"
#include "match/MatchRules.h"
#include "match/NetworkPlayer.h"
#include "platform/engine/Engine.h"
#include "platform/kits/creature/CreatureAI.h"
#include "platform/kits/player/FirstPersonBody.h"
#include "platform/nav/NavAgent.h"
#include "platform/net/NetworkView.h"
#include "profile/Constants.h"

namespace pinehunt {

namespace {

// ChangeBehaviour takes these values as a plain int. On the thinking client a number outside 0 to
// 2 ends in its default branch, which only logs.
constexpr int kAttackPlayer = 0;
constexpr int kNormalBehaviour = 1;
constexpr int kRunAway = 2;

// The object the other clients aim a mirrored ranged attack at: one per match scene.
GameObject& DummyTarget(World& world) {
    // Looked up by name before creating, so repeated attacks move one object instead of leaving a
    // new one behind each time.
    constexpr const char* kName = "BigfootDummyTarget";
    if (GameObject* existing = world.Find(kName)) return *existing;
    return world.Create(kName);
}

// A hunter without a body counts as 0 hit points, so it fails the healthy test in ChangeBehaviour
// as long as that threshold is above 0.
float HitPointsOf(const NetworkPlayer& hunter) {
    const FirstPersonBody* body = hunter.body();
    return body != nullptr ? body->hitPoints : 0.0f;
}

}  // namespace

// The delay is a whole number of seconds, from kFirstAttackMin up to but not including
// kFirstAttackMaxExclusive. The timer fires once; the hunt goes on only where ChangeBehaviour
// schedules it again.
void BigfootHandler::ScheduleAttackPlayer() {
    const int seconds = Device::current().random().Range(kFirstAttackMin, kFirstAttackMaxExclusive);
    Invoke("AttackPlayer", static_cast<float>(seconds), [this] { AttackPlayer(); });
}

// --- Behaviour switching ---------------------------------------------------------------------

void BigfootHandler::ChangeBehaviour(int behavior) {
    if (myType != BigfootType::Bigfoot) return;
    CreatureAI* c = creature();
    if (c == nullptr || c->isDead()) return;
    if (!ThinksHere()) {
        // Only the master writes a creature's behaviour; the hunt cycle keeps going here
        // so that a client that becomes master has it.
        if (behavior == kAttackPlayer) ScheduleAttackPlayer();
        return;
    }
    switch (behavior) {
        case kAttackPlayer: {
            const std::vector<NetworkPlayer*> hunters = MatchRules::Hunters();
            NetworkPlayer* victim = nullptr;
            if (!hunters.empty()) {
                const int pick =
                    Device::current().random().Range(0, static_cast<int>(hunters.size()));
                victim = hunters[static_cast<size_t>(pick)];
                // A drawn hunter below the threshold is swapped for the first one in list order
                // that is above it. With a threshold of 30 and hunters at 10, 80 and 50, drawing
                // the first leads to the one at 80; if nobody is above 30 there is no victim.
                if (HitPointsOf(*victim) < kHealthyHunterHitPoints) {
                    victim = nullptr;
                    for (NetworkPlayer* hunter : hunters) {
                        if (HitPointsOf(*hunter) > kHealthyHunterHitPoints) {
                            victim = hunter;
                            break;
                        }
                    }
                }
            }
            // Nobody worth hunting: the creature keeps its current behaviour, confidence and
            // radius, and a new draw follows after another random delay.
            if (victim == nullptr) {
                ScheduleAttackPlayer();
                return;
            }
            FirstPersonBody* body = victim->body();
            // The hunter's body is the preferred target, with the player object as fallback. This
            // path starts no new AttackPlayer timer; the normal branch does that after a flight
            // has ended.
            c->SetCombatTarget(body != nullptr ? body->gameObject() : victim->gameObject());
            c->behaviour = CreatureBehaviour::Aggressive;
            c->confidence = CreatureConfidence::Brave;
            c->detectionRadius = kHuntDetectionRadius;
            return;
        }
        case kNormalBehaviour:
            // The fields are set after the reset, so they hold whatever defaults the reset
            // restores.
            c->ResetToDefaultState();
            c->behaviour = CreatureBehaviour::Aggressive;
            c->confidence = CreatureConfidence::Brave;
            c->detectionRadius = kNormalDetectionRadius;
            // Opens the flee branch again, which ignores requests while this flag is set.
            isRunningAway = false;
            ScheduleAttackPlayer();
            return;
        case kRunAway:
            // Every hit asks for a flight through OnAfterCreatureDamage. Leaving here keeps a
            // stream of hits from restarting the flight or adding more NormalBehaviour timers.
            if (isRunningAway) return;
            c->ClearTarget();
            c->ResetToDefaultState();
            c->behaviour = CreatureBehaviour::Cautious;
            c->confidence = CreatureConfidence::Coward;
            c->detectionRadius = kRunAwayDetectionRadius;
            // A hunt still pending would make the creature aggressive in the middle of its flight.
            // NormalBehaviour schedules a fresh one when the flight is over.
            CancelInvoke("AttackPlayer");
            Invoke("NormalBehaviour", kRunAwaySeconds, [this] { NormalBehaviour(); });
            isRunningAway = true;
            return;
        default:
            Log::Warning("'{}': no behaviour {}", c->AIName, behavior);
    }
}

void BigfootHandler::AttackPlayer() {
    ChangeBehaviour(kAttackPlayer);
}

void BigfootHandler::NormalBehaviour() {
    ChangeBehaviour(kNormalBehaviour);
}

void BigfootHandler::RunAway() {
    ChangeBehaviour(kRunAway);
}

// --- Attack-type switch ----------------------------------------------------------------------

void BigfootHandler::ChangeAttackType() {
    // Each attack restarts the delay, so several attacks in quick succession count as one in
    // _changeAttack, which runs once they pause for kChangeAttackDelay.
    CancelInvoke("_changeAttack");
    Invoke("_changeAttack", kChangeAttackDelay, [this] { _changeAttack(); });
}

void BigfootHandler::resetAttack() {
    if (!canChangeAttack) return;
    if (CreatureAI* c = creature()) c->bothWeaponTypes = true;
}

// Counts the attack, then decides by a draw whether to swap weapons. With a ratio of 4 the draw is
// 0 to 3 and only 0 swaps. Melee swaps at the second counted attack at the latest, whatever the
// draw. Ranged needs both a count of at least 3 and a draw of 0, so a 0 drawn at count 2 changes
// nothing and the count keeps growing. Either swap sets the count back to 0.
void BigfootHandler::_changeAttack() {
    if (!canChangeAttack) return;
    CreatureAI* c = creature();
    if (c == nullptr) return;
    // The count stops at the largest int32_t, since a signed overflow would be undefined.
    attackcount = attackcount < std::numeric_limits<int32_t>::max() ? attackcount + 1 : attackcount;
    // At least 1, so the draw has a non-empty range; a ratio of 1 or less makes each draw 0.
    const int ratio = std::max(randomAttackChangeRatio, 1);
    const int draw = Device::current().random().Range(0, ratio);
    if (draw != 0 && !(attackcount >= 2 && c->weaponType == CreatureWeaponType::Melee)) return;

    Animator* animator = c->animation().animator();
    if (c->weaponType == CreatureWeaponType::Ranged) {
        if (attackcount < 3) return;
        attackcount = 0;
        // One weapon type is now in force until resetAttack allows both again. The distances below
        // must change together with the type, since they belong to it.
        c->bothWeaponTypes = false;
        c->weaponType = CreatureWeaponType::Melee;
        c->attackDistance = meleeAttackDistance;
        c->tooCloseDistance = TooCloseMeleeAttackDistance;
        if (CreatureMover* mover = c->mover()) mover->setStoppingDistance(meleeAttackDistance);
        if (animator != nullptr) c->animation().SetInteger("Weapon Type State", 0);
        return;
    }
    attackcount = 0;
    c->bothWeaponTypes = false;
    c->weaponType = CreatureWeaponType::Ranged;
    c->attackDistance = rangeAttackDistance;
    c->tooCloseDistance = rangeCloseMeleeAttackDistance;
    if (animator != nullptr) c->animation().SetInteger("Weapon Type State", 1);
}

// --- Traps and injury ------------------------------------------------------------------------

void BigfootHandler::AskServerToSendInjury() {
    // The injury is applied only where the creature thinks. Other clients forward the request to
    // the master, which runs the same method.
    if (ThinksHere()) {
        SyncMyInjury();
    } else {
        pv->RPC("SyncMyInjury", RpcTarget::MasterClient);
    }
}

void BigfootHandler::SyncMyInjury() {
    CreatureAI* c = creature();
    if (c == nullptr || c->isDead()) return;
    if (!ThinksHere()) {
        Log::Warning("\"SyncMyInjury\" reached '{}' on a client that does not own it", c->AIName);
        return;
    }
    // HealInjury multiplies by the same divisor, so both places must change together. With a
    // divisor of 2, a run speed of 6 drops to 3 and returns to 6.
    c->walkSpeed /= kInjurySpeedDivisor;
    c->runSpeed /= kInjurySpeedDivisor;
    if (NavAgent* agent = c->navAgent()) agent->setUpdateRotation(true);
    if (CreatureMover* mover = c->mover()) {
        // The old path is dropped so the creature stops heading for its former goal. The mover's
        // speed is only ever lowered here: at 5 with an injured run speed of 3 it becomes 3, at 2
        // it stays 2.
        mover->ResetPath();
        mover->setStoppingDistance(c->stoppingDistance);
        mover->setSpeed(std::min(mover->speed(), c->runSpeed));
    }
    c->behaviour = CreatureBehaviour::Cautious;
    c->confidence = CreatureConfidence::Coward;
    c->animation().Trigger("injured");
    // The trigger starts the injury animation once, while this flag stays set until HealInjury
    // clears it.
    c->animation().SetBool("injuredRecall", true);
    injured_ = true;
    Invoke("HealInjury", kInjurySeconds, [this] { HealInjury(); });
}

void BigfootHandler::HealInjury() {
    CreatureAI* c = creature();
    if (c == nullptr) return;
    c->walkSpeed *= kInjurySpeedDivisor;
    c->runSpeed *= kInjurySpeedDivisor;
    c->behaviour = CreatureBehaviour::Aggressive;
    c->confidence = CreatureConfidence::Brave;
    c->animation().SetBool("injuredRecall", false);
    injured_ = false;
}

// --- Creature attacks ------------------------------------------------------------------------

void BigfootHandler::OnCreatureAttackHit(CreatureAttackHit& hit) {
    // During the online tutorial hunt the hit's own damage is replaced by a fixed amount; hit is a
    // reference, so the caller sees the change.
    if (Constants::PlayTutorialHuntOnline()) hit.damage = kTutorialCreatureDamage;
    ChangeAttackType();
}

void BigfootHandler::OnRangedAttackLaunched(const CreatureRangedAttack& attack) {
    // Only the thinking client tells the others, so one attack yields one mirrored effect on each
    // of them.
    if (ThinksHere() && pv.get() != nullptr) {
        pv->RPC("RPCspawnAttackEffect", RpcTarget::Others, attack.abilityIndex,
                attack.targetPosition, attack.spawnIndex);
    }
    ChangeAttackType();
}

void BigfootHandler::RPCspawnAttackEffect(int32_t _currentAbilityIndex,
                                          Vector3 _dumyTargetBigfootPosition,
                                          int32_t spawningIndex) {
    CreatureAI* c = creature();
    // The thinking client launched the real attack, so a mirrored effect here would show it twice.
    if (c == nullptr || ThinksHere()) return;
    GameObject& dummy = DummyTarget(gameObject().world());
    // The dummy is moved before it becomes the combat target, so the creature aims at the sent
    // position and not at that of the previous attack.
    dummy.transform().setPosition(_dumyTargetBigfootPosition);
    c->SetCombatTarget(dummy);
    c->SpawnAbilityEffect(_currentAbilityIndex, _dumyTargetBigfootPosition, spawningIndex);
}

}  // namespace pinehunt
