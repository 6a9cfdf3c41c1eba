#pragma once
// The creature component of the creature-AI kit: one on every monster and animal. It
// carries the creature's identity, health, movement, detection, attack and death settings
// and runs its behaviour: wander near its spawn point, detect targets within its
// detection radius, chase them with its navigation agent, attack them in melee or at
// range, flee, stagger when hit, die, and walk home after a reset.
//
// Authority. The behaviour runs only on the device that thinks for the creature: Update
// does nothing unless the authority check answers true (no check set: this device thinks,
// as in a game without network) and the creature is alive. The game's controller sets the
// check to its networked view's ownership test, with the client's count of ownership
// changes: the answer is then kept until that count moves. Devices that do not think show
// a mirrored copy and only use the dead state (EnterDeadState) and the public fields.
//
// Each frame on the thinking device (Update), in this order:
//   1. due attack events and ranged impacts land (onAttackHit, then the target's GetDamage);
//   2. every `detectionInterval` seconds the target search runs (SearchForTargets);
//   3. the combat target is dropped when it is gone, dead, invisible to this creature, or
//      (when the creature found it by itself) farther than 1.25 x the detection radius;
//   4. a hit stagger holds the creature still until it ends;
//   5. the decision: flee from the nearest threat when the flee rules say so; else, when
//      the behaviour makes it hostile, take the nearest visible potential target within
//      the detection radius and chase / attack it; else walk home after a reset; else
//      wander;
//   6. the animator's optional "Speed" and "Combat State Active" follow.
//
// Flee rules (a threat is a valid potential target within the detection radius, or the
// last attacker while the creature is provoked):
//   Foolhardy never flees. A Coward flees when Cautious (on sight), when Passive and hurt
//   within the last `provokedSeconds`, or when Aggressive and its health fraction is below
//   `cowardFleeHealthFraction`. A Brave one flees when its health fraction is below
//   `braveFleeHealthFraction` (0 by default: never). Companion and Pet never flee.
// Hostile: Aggressive always; Cautious with Brave or Foolhardy while provoked.
//
// Attacks. Within the attack distance the creature stops, turns to the target and starts
// an attack every attack interval: trigger "Attack" and "Weapon Type State" = the weapon.
// The attack event (OnAttackEvent) comes `attackImpactDelay` seconds later, or from the
// content's animation when `attackEventsFromAnimation` is set. Melee: the target is hit
// when still within reach. Ranged: the ability effect is spawned (SpawnAbilityEffect),
// onRangedAttackLaunched runs, and the target is hit when the shot arrives
// (distance / `projectileSpeed` later) if it is still within 1.25 x the ranged distance
// and still valid. A target closer than the too-close distance makes the creature back
// off before it attacks again. With `bothWeaponTypes` the weapon is chosen per attack:
// melee within `meleeAttackDistance`, ranged beyond it.
//
// Re-entry: hooks may call any operation of this component. A Damage call made from a
// damage hook runs fully (with its own hooks) before the outer call goes on; onDeath
// runs at most once per life.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/Object.h"
#include "platform/engine/media/AudioClip.h"
#include "platform/engine/ui/Image.h"
#include "platform/kits/creature/CreatureAnimation.h"
#include "platform/kits/creature/CreatureMover.h"
#include "platform/kits/creature/CreatureTarget.h"
#include "platform/kits/creature/CreatureTypes.h"
#include "platform/kits/creature/MonstersDamageRecord.h"
#include "platform/physics/Layers.h"

namespace pinehunt {

class NavAgent;

class CreatureAI : public Component {
    // Layout: what every steady frame reads and writes (Update, Think, the idle and
    // wandering creature's checks, the animator's values) comes first, settings included:
    // bytes 0-435, seven cache lines where it was nine (the search list's bounds, read by
    // the target pick of every hostile creature without a target, were past line eight).
    // What a fight, a flight or a new leg adds follows, then content, hooks and rarely
    // used state: with many creatures the frame is bound by memory, not work.
  private:
    struct TargetEntry {
        Ref<GameObject> object;
        Ref<CreatureTarget> target;
    };
    struct CombatTarget {
        Ref<GameObject> object;
        Ref<CreatureTarget> target;
        bool explicitlySet = false;
    };
    struct PendingSwing {
        double due;
        CreatureWeaponType weapon;
    };
    struct PendingImpact {
        double due;
        Ref<CreatureTarget> target;
    };

    std::unique_ptr<CreatureMover> mover_;
    CreatureState state_ = CreatureState::Idle;
    bool thoughtHere_ = true;  // the creature thought here in the last Update
    bool dead_ = false;
    bool hasDestination_ = false;
    bool detectionOn_ = true;
    bool moverMissingLogged_ = false;
    double nextDetection_ = 0;
    double provokedUntil_ = -1;
    double idleUntil_ = 0;
    double wanderGiveUpAt_ = 0;
    std::optional<PendingSwing> swing_;
    std::vector<PendingImpact> impacts_;
    CombatTarget combat_;
    CreatureAnimation animation_;
    // The authority check's kept answer (setAuthority).
    std::function<bool()> authorityCheck_;
    const uint64_t* authorityChanges_ = nullptr;
    mutable uint64_t authoritySeen_ = 0;  // the count the kept answer was asked at
    mutable bool authorityKept_ = false;
    mutable bool authorityAnswer_ = true;
    // Walked by the search and the target pick only; the pick reads its bounds every frame.
    std::vector<TargetEntry> potential_;

  public:
    CreatureAI() = default;
    ~CreatureAI() override;

    // ---- Authority ----
    // `check` says whether this device thinks for the creature (none: it does). With
    // `changes`, a count that moves whenever the check's answer may have changed, the check
    // is asked again only once the count has moved: every creature asks every frame on
    // every phone, and the check reads the networked view and its client, which are not
    // near the creature's own fields. `changes` must outlive this component.
    void setAuthority(std::function<bool()> check, const uint64_t* changes = nullptr);
    bool thinksHere() const;

    // ---- Health ----
    int32_t startingHealth = 100;
    int32_t currentHealth = 100;  // set to startingHealth at creation (Awake)
    float healthFraction() const;

    // ---- Behaviour ----
    CreatureBehaviour behaviour = CreatureBehaviour::Aggressive;
    CreatureConfidence confidence = CreatureConfidence::Brave;
    float cowardFleeHealthFraction = 0.5f;
    float braveFleeHealthFraction = 0.0f;
    float provokedSeconds = 20.0f;  // a hit keeps the creature provoked this long

    // ---- Detection ----
    float detectionRadius = 30.0f;
    float detectionInterval = 0.5f;  // seconds between target searches
    // Layers that block sight between the creature's eye and a target; none: no sight test.
    LayerMask sightBlockMask = LayerMask::None();
    float eyeHeight = 1.5f;

    // ---- Movement ----
    float walkSpeed = 2.0f;
    float runSpeed = 5.0f;
    float turnSpeed = 360.0f;       // degrees per second while facing a target
    float stoppingDistance = 1.5f;  // the creature's normal navigation stopping distance
    float wanderRadius = 15.0f;     // around the spawn point; 0 stands still
    float wanderWaitMin = 2.0f;     // pause between wander walks, seconds
    float wanderWaitMax = 5.0f;
    float fleeDistance = 20.0f;  // how far one flee leg runs

  private:
    // Read in a fight, a flight or when a new leg sets out.
    double nextAttack_ = 0;
    double hitUntil_ = 0;
    double nextFleePlan_ = 0;
    Vector3 spawnPoint_{0};
    Vector3 lastDestination_{0};

  public:
    // ---- Attacks ----
    // The current weapon's distances; set from the weapon at creation, then changed by the
    // game's attack-type switch.
    float attackDistance = 2.5f;
    float tooCloseDistance = 0.0f;
    bool bothWeaponTypes = false;
    CreatureWeaponType weaponType = CreatureWeaponType::Melee;
    float meleeAttackDistance = 2.5f;
    float meleeTooCloseDistance = 0.0f;
    float rangedAttackDistance = 20.0f;
    float rangedTooCloseDistance = 6.0f;
    int32_t meleeDamage = 10;
    int32_t rangedDamage = 10;
    float meleeAttackInterval = 1.5f;  // seconds between attack starts
    float rangedAttackInterval = 3.0f;
    float attackImpactDelay = 0.4f;  // attack start to attack event
    bool attackEventsFromAnimation = false;
    float projectileSpeed = 40.0f;             // ranged shot flight, units per second
    std::vector<std::string> rangedAbilities;  // effect templates of the ranged attack
    int32_t currentAbilityIndex = 0;
    Vector3 abilitySpawnOffset{0, 1.5f, 1.0f};  // in the creature's local space

  public:
    // ---- Identity (set with the template; read by the game) ----
    std::string AIName;   // display name the game tests ("Golem", "Bear", ...)
    std::string AITitle;  // names the creature in analytics events
    pinehunt::bigFootType bigFootType = pinehunt::bigFootType::Animal;
    int32_t myIndex = -1;  // spawn slot (-1 for animals); the attacker index of its hits
    MonstersDamageRecord playersGivingDamage;  // written by the game only
    bool bigfootDead = false;                  // the game marks a death it mirrored on this device
    Ref<Image> bigFootMainHealthImage;         // health bar; filled by Damage, ResetToSpawn
    Ref<Image> HealthIcon;                     // turned grey by EnterDeadState
    Ref<Component> bigfootHandler;             // the game's controller on the same object

    // ---- Hit and death ----
    float hitStunSeconds = 0.4f;
    float hitReactionCooldown = 0.8f;  // at most one "Hit" trigger per this many seconds
    CreatureDeathType deathType = CreatureDeathType::Animation;
    AudioClip deathSound;  // played through the object's AudioSource, when both exist

    // ---- Hooks (game rules live in their listeners) ----
    // Damage, after the health was lowered and the hit reaction played; before the
    // death check. The health bar is already filled.
    Event<const CreatureDamageReport&> onDamaged;
    // Damage, once, when a hit takes the health to 0: after onDamaged and after the
    // creature entered its dead state (and played its death sound).
    Event<const CreatureDamageReport&> onDeath;
    // Damage, last, for every hit applied (also the killing one, after onDeath).
    Event<const CreatureDamageReport&> onAfterDamage;
    // An attack of this creature lands, before the target's GetDamage (which is skipped
    // when a listener sets `cancelled`).
    Event<CreatureAttackHit&> onAttackHit;
    // A ranged attack left, after its effect was spawned (the game mirrors it).
    Event<const CreatureRangedAttack&> onRangedAttackLaunched;
    // SpawnAbilityEffect created an effect object aimed at the given point.
    Event<GameObject&, Vector3> onAbilityEffectSpawned;
    // The creature entered its dead state (on any device; EnterDeadState).
    Event<> onDeadStateEntered;

    // ---- Operations ----
    // Applies a hit (on the thinking device). Ignored on a dead creature; a negative amount
    // is refused with a warning. Health never goes below 0.
    void Damage(const CreatureDamage& damage);
    // The dead state: thinking stops for good, pending attacks are dropped, the navigation
    // agent is stopped and switched off, the object's colliders are disabled, the health
    // icon turns grey; with the animation death type the triggers "Hit" and "Attack" are
    // reset and "Dead" and "isDead" set. Does nothing when already dead.
    void EnterDeadState();
    bool isDead() const { return dead_; }
    void PlayDeathSound();
    // Back to plain wandering: stagger, attack, flee and return are dropped, the path is
    // cleared. Targets and settings stay. Nothing on a dead creature.
    void ResetToDefaultState();
    // Clears the combat target, full health (bar filled), and walks back to the point
    // (the spawn point without one). Refused (warning) on a dead creature.
    void ResetToSpawn(Vector3 point);
    void ResetToSpawn();
    // Where the creature stood when it started, unless set.
    Vector3 spawnPoint() const { return spawnPoint_; }
    void setSpawnPoint(Vector3 point);
    // Lets a stopped navigation agent go on (after the bait held it).
    void ResumeMovement();

    // Targets. A combat target set here is kept whatever its distance until it is gone,
    // dead, invisible to the creature, or cleared; one the creature picked by itself is
    // dropped beyond 1.25 x the detection radius. An object without a CreatureTarget can
    // be followed but not hurt.
    void SetCombatTarget(GameObject& object);
    void SetCombatTarget(Transform& transform);
    void ClearTarget();
    GameObject* combatTarget() const { return combat_.object.get(); }
    void AddPotentialTarget(GameObject& object);
    void RemovePotentialTarget(GameObject& object);
    bool HasPotentialTarget(const GameObject& object) const;
    void ClearPotentialTargets();
    std::vector<GameObject*> potentialTargets() const;
    size_t potentialTargetCount() const;
    // Adds every enabled, living target of the device within the detection radius (and in
    // sight, with a sight mask) that is not invisible to this creature. Returns how many
    // were added.
    int SearchForTargets();

    // The attack event of the current swing (an animation event, or the kit's own timing).
    void OnAttackEvent(int32_t spawnIndex = 0);
    // Creates the effect of ranged ability `abilityIndex` in front of the creature, turned
    // toward `targetPoint`, and raises onAbilityEffectSpawned. Null (logged) for an index
    // without a template.
    GameObject* SpawnAbilityEffect(int32_t abilityIndex, Vector3 targetPoint, int32_t spawnIndex);

    CreatureState state() const { return state_; }
    CreatureMover* mover() const { return mover_.get(); }
    // The navigation agent behind the mover, when it is one.
    NavAgent* navAgent() const;
    // Replaces the mover (a creature without a navigation agent).
    void setMover(std::unique_ptr<CreatureMover> mover) { mover_ = std::move(mover); }
    CreatureAnimation& animation() { return animation_; }

    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    // Decision (CreatureAI_Think.cpp).
    void Think(double now, float dt);
    bool IsHostile(double now) const;
    bool WantsToFlee(double now) const;
    std::optional<Vector3> NearestThreat(double now) const;
    void PickCombatTarget();
    void ValidateCombatTarget();
    void Engage(double now, float dt);
    void Flee(double now, Vector3 threat);
    void Wander(double now);
    void ContinueReturn(double now);
    void MoveTo(Vector3 destination, float speed, float stopping);
    void Halt();
    void FaceTowards(Vector3 point, float dt);
    bool Arrived() const;

    // Targets (CreatureAI_Targets.cpp).
    bool IsValidTarget(const CreatureTarget& target) const;
    bool InSight(const CreatureTarget& target) const;
    void PrunePotentialTargets();
    TargetEntry* FindEntry(const GameObject& object);

    // Combat (CreatureAI_Combat.cpp).
    void ProcessPendingAttacks(double now);
    void StartAttack(double now, CreatureWeaponType weapon);
    void LaunchRanged(double now, int32_t spawnIndex);
    void HitTarget(CreatureTarget& target, CreatureWeaponType weapon);
    void PlayHitReaction(const CreatureDamage& damage, double now);
    void RefreshHealthBar();
    CreatureWeaponType WeaponFor(float distance) const;
    float ReachOf(CreatureWeaponType weapon) const;
    float TooCloseOf(CreatureWeaponType weapon) const;

    // Used on a hit, a reset, a flee or a swing's start, not in a steady frame.
    Ref<GameObject> lastAttacker_;
    Vector3 returnPoint_{0};
    CreatureWeaponType swingWeapon_ = CreatureWeaponType::Melee;
    double nextHitReaction_ = 0;
    bool spawnPointSet_ = false;
};

}  // namespace pinehunt
