#pragma once
// The vocabulary of the creature-AI kit: kinds, behaviours, confidences, weapon types,
// behaviour states, and the values its hooks carry.

#include <cstdint>

#include "platform/engine/GameObject.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/Object.h"

namespace pinehunt {

class CreatureTarget;

// The creature's kind. Numbers are part of the content and of the game's rules.
enum class bigFootType : int32_t { bigfoot = 0, Monster = 1, Animal = 2 };

// How the creature treats the targets it detects.
//   Passive    never attacks; a Coward runs from whoever hurt it
//   Cautious   a Coward runs from every target it sees; a Brave or Foolhardy one keeps its
//              ground and fights back once it has been hurt
//   Companion, Pet   never attack the targets of this game (kept for content)
//   Aggressive chases and attacks every target it sees
enum class CreatureBehaviour : int32_t {
    Passive = 0,
    Cautious = 1,
    Companion = 2,
    Aggressive = 3,
    Pet = 4
};

// How much it takes before the creature runs away (see CreatureAI's flee rules).
enum class CreatureConfidence : int32_t { Coward = 0, Brave = 1, Foolhardy = 2 };

// Numbers are those of the animator integer "Weapon Type State".
enum class CreatureWeaponType : int32_t { Melee = 0, Ranged = 1 };

// Animation: the death clip plays (animator "Dead" / "isDead"). Ragdoll: the content's
// ragdoll takes over; the animator is left alone.
enum class CreatureDeathType : int32_t { Animation = 0, Ragdoll = 1 };

// What the creature is doing on the device that thinks for it.
enum class CreatureState : int32_t {
    Idle = 0,    // standing (wander pause, or nothing to do)
    Wander = 1,  // walking to a random point near its spawn point
    Chase = 2,   // running toward its combat target
    Attack = 3,  // within attack distance: facing the target and attacking at its rate
    Flee = 4,    // running away from a threat
    Return = 5,  // walking back to its spawn point after a reset
    Hit = 6,     // staggered by a hit for a moment
    Dead = 7
};

// Who caused a hit on the creature (the kit only passes the value on).
enum class CreatureAttackerKind : int32_t { Player = 0, AI = 1 };

// One hit on the creature, as handed to CreatureAI::Damage.
struct CreatureDamage {
    int32_t amount = 0;
    CreatureAttackerKind attackerKind = CreatureAttackerKind::Player;
    Ref<GameObject> attacker;  // the attacking object, when there is one
    float ragdollForce = 0;    // push given to a ragdoll death
    bool critical = false;
    int32_t attackerPlayer = -1;  // the attacking player's actor number; -1 for none
};

// What the damage hooks report.
struct CreatureDamageReport {
    CreatureDamage damage;
    int32_t healthBefore = 0;
    int32_t healthAfter = 0;
    bool killed = false;  // this hit brought the health to 0 for the first time
};

// A creature's attack landing on a target, before the target hears of it. A listener of
// CreatureAI::onAttackHit may change `damage` or set `cancelled`.
struct CreatureAttackHit {
    CreatureTarget* target = nullptr;
    CreatureWeaponType weapon = CreatureWeaponType::Melee;
    int32_t damage = 0;
    int32_t attackerSlot = -1;  // the creature's myIndex
    bool cancelled = false;
};

// A ranged attack leaving the creature on the thinking device.
struct CreatureRangedAttack {
    int32_t abilityIndex = 0;   // entry of CreatureAI::rangedAbilities
    Vector3 targetPosition{0};  // where the current target stood
    int32_t spawnIndex = 0;     // the attack event's spawn index
};

}  // namespace pinehunt
