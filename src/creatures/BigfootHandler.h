#pragma once
// The monster controller: on every creature (monster or animal) beside the creature kit's
// CreatureAI and a NetworkView, on every client. It ties the creature into the match.
//
// Creation (Awake; the template adds CreatureAI before this component, so the creature is
// awake already): takes the view (`pv`) and the creature (`corvelAISystem`); links the
// creature to this controller, finds its health-bar image among the children (not while the
// tutorial hunt runs in an online room), takes its slot from the creation data; sets the
// creature's thinking to `pv`'s ownership (the master client); lists the creature in
// AIManager::AllBotsBigFoot; copies its four attack distances; registers the remote calls
// "SyncDamage", "SyncMyInjury", "SyncHealth" and "RPCspawnAttackEffect" on `pv`; connects
// the creature's hooks; and runs AttackPlayer 40-49 whole seconds later.
//
// Creature hooks (all on the master client, where the creature thinks and takes damage):
//   onDeath        the match manager's CreatureDeathAccounting for the attacking player,
//                  then EnableOffScreenIndicaterOnDeath; then the template's death events
//                  (`deathEvents`: spawnItem, Respawn, OnDead)
//   onAfterDamage  "SyncHealth" (current health) to the other clients, buffered; RunAway
//   onAttackHit    3 points of damage while the tutorial hunt runs online; ChangeAttackType
//   onRangedAttackLaunched   "RPCspawnAttackEffect" to the other clients; ChangeAttackType
//
// Timers (timed invocations, owned by this component): "AttackPlayer" (40-49 s),
// "NormalBehaviour" (50 s after RunAway), "_changeAttack" (5 s after the last
// ChangeAttackType), "HealInjury" (5 s after an injury), "DisableAnimal" (5 s after
// Respawn). Behaviour switching acts only where the creature thinks; a timer that fires on
// another client keeps the AttackPlayer cycle going so a later master has it.
//
// Re-entry: a hook may call any operation here; the death step runs at most once per
// creature per device (the creature's onDeath runs once, the mirror checks bigfootDead).

#include <cstdint>
#include <string>
#include <vector>

#include "match/AIManager.h"
#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/Object.h"
#include "platform/kits/creature/CreatureTypes.h"
#include "platform/kits/player/ShotReceiver.h"
#include "platform/net/NetTypes.h"
#include "platform/net/TypedArgs.h"

namespace pinehunt {

class CreatureAI;
class NetworkView;

class BigfootHandler : public Component, public ShotReceiver, public PopulationCreatureController {
  public:
    enum class BigfootType : int32_t { Bigfoot = 0, monster = 1, Animal = 2 };

    static constexpr int kFirstAttackMin = 40;  // AttackPlayer after 40..49 whole seconds
    static constexpr int kFirstAttackMaxExclusive = 50;
    static constexpr float kRunAwaySeconds = 50;
    static constexpr float kChangeAttackDelay = 5;
    static constexpr float kInjurySeconds = 5;
    static constexpr float kInjurySpeedDivisor = 3;
    static constexpr float kAnimalRemoveDelay = 5;
    static constexpr float kNoticeInterval = 1;
    static constexpr float kHuntDetectionRadius = 5000;
    static constexpr float kNormalDetectionRadius = 30;
    static constexpr float kRunAwayDetectionRadius = 500;
    static constexpr float kHealthyHunterHitPoints = 5;
    static constexpr float kRemoteHitRagdollForce = 100;
    static constexpr int32_t kTutorialCreatureDamage = 3;

    // --- Fields (declared order; the template sets them) --------------------------------
    bool canChangeAttack = false;
    int32_t randomAttackChangeRatio = 2;
    float meleeAttackDistance = 0;
    float TooCloseMeleeAttackDistance = 0;
    float rangeAttackDistance = 0;
    float rangeCloseMeleeAttackDistance = 0;
    Ref<NetworkView> pv;
    int32_t resourceItemsRation = 2;
    std::vector<std::string> resourceItemsOnDeath;  // loot templates
    int32_t animalIndex = 0;
    Ref<CreatureAI> corvelAISystem;
    // Element 1 is the creature's off-screen quest indicator; at least two are required.
    std::vector<Ref<GameObject>> ObjectToDisableOnDeath;
    BigfootType myType = BigfootType::Animal;
    bool offSecreenIndicaterEnable = false;
    // Game time of the last "Get Inside" notice; far in the past so the first one shows.
    float lastTimeInflistTime = -1e9f;
    int32_t attackcount = 0;
    bool isRunningAway = false;

    // The scene-bound death events of the template, run in order on the master client
    // after the death step. `tutorialStep` is OnDead's argument.
    enum class DeathEvent { spawnItem, Respawn, OnDead };
    std::vector<DeathEvent> deathEvents;
    int32_t tutorialStep = 0;

    // --- Engine hooks -------------------------------------------------------------------
    void Awake() override;
    void OnDestroy() override;

    // --- Hit path (BigfootHandler_Damage.cpp) -------------------------------------------
    // The local player's hit (weapon or blast) on this device. Unless the creature is an
    // animal: counts for the local damage record and the enemy-health panel when the
    // hunter may hurt this creature (inside its region), else the "Get Inside" notice at
    // most once a second. Always forwarded: applied here on the master client, else
    // "SyncDamage" to the master client.
    void SendDamage(int32_t damage, PlayerRef player);
    // ShotReceiver: a hunter's shot, credited to the shooting player.
    void ReceiveShot(const ShotInfo& shot) override;
    // Remote call "SyncDamage": on the view's owner, the hit applied to the creature. A
    // hunter reports only its own hits: a hit credited to anyone but the sender is refused
    // (logged), so no phone hands kills, kill coins or damage records to another.
    void SyncDamage(int32_t damage, PlayerRef player, const RpcInfo& info);
    // Remote call "SyncHealth" on a client that does not think for the creature: the
    // health mirror and, at 0, the mirrored death (once).
    void SyncHealth(int32_t health);
    // The creature back at its spawn slot with full health, the health sent to the other
    // clients (buffered). Master client; asked for by the monster region.
    void ResetBigfoot();

    // --- Behaviour (BigfootHandler_Behaviour.cpp) ---------------------------------------
    void ChangeBehaviour(int behavior);  // 0 AttackPlayer, 1 NormalBehaviour, 2 RunAway
    void AttackPlayer();
    void NormalBehaviour();
    void RunAway() override;
    // Restarts the attack-switch timer: "_changeAttack" 5 s from now.
    void ChangeAttackType();
    void _changeAttack();
    // When canChangeAttack: the creature may use both weapon types again.
    void resetAttack();
    // A trap closed on the creature: the injury here on the master client, else
    // "SyncMyInjury" to the master client.
    void AskServerToSendInjury();
    // Remote call "SyncMyInjury" (and the master's own trap): speeds / 3, fleeing, and the
    // healing step 5 s later.
    void SyncMyInjury();
    // Remote call "RPCspawnAttackEffect" on the other clients: the ranged attack's effect
    // aimed at the dummy target moved to the given position.
    void RPCspawnAttackEffect(int32_t _currentAbilityIndex, Vector3 _dumyTargetBigfootPosition,
                              int32_t spawningIndex);

    // --- Death (BigfootHandler_Death.cpp) -----------------------------------------------
    // On every client, once: out of AllBotsBigFoot, quest indicator hidden, the quest
    // marker handed on to the next animal of the kind when the quest still asks for it.
    void EnableOffScreenIndicaterOnDeath();
    // Tutorial death (before the tutorial is complete, with a tutorial manager).
    void OnDead(int step);
    // A new animal of `animalIndex`, and this one destroyed 5 s later (master client).
    void Respawn();
    // Loot: with odds 1 / resourceItemsRation one drawn template at the creature (master).
    void spawnItem();
    void DisableBigfoot();
    void SyncDeath();
    void completeGameQuest(int questNumber);
    void completeDailyQuest(int questNumber);

    bool deathStepDone() const { return deathStepDone_; }

  private:
    void RegisterRemoteCalls();
    void ConnectCreatureHooks();
    void FindHealthBar();
    bool ThinksHere() const;
    CreatureAI* creature() const;
    void ApplyHit(int32_t damage, PlayerRef player);
    void OnCreatureDeath(const CreatureDamageReport& report);
    void OnAfterCreatureDamage(const CreatureDamageReport& report);
    void OnCreatureAttackHit(CreatureAttackHit& hit);
    void OnRangedAttackLaunched(const CreatureRangedAttack& attack);
    void RunDeathEvents();
    void MirrorDeath();
    void SendHealthToOthers();
    void ScheduleAttackPlayer();
    void HealInjury();
    bool HunterMayHurt(PlayerRef player) const;
    void ShowRegionNotice();

    bool deathStepDone_ = false;
    bool injured_ = false;
};

}  // namespace pinehunt
