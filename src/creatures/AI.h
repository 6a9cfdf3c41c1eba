#pragma once
// A bot hunter's behaviour: a computer-controlled soldier that patrols its route or stands
// watch, picks hunters as targets, chases, turns and shoots, and turns on whoever hurts it.
// Its health, loot and respawn live beside it in BotHealth (AI_Health.h); its gun and its
// hit points are the player kit's soldier components.
//
// Every client has a copy (a networked room object); only the master client drives it. The
// other copies are moved by the object synchronisation and learn the bot's slot number from
// the buffered "SyncTeam".
//
// Hooks:
//   OnEnable  set-up: home position, timers, the two sound sources, the sight mask, the
//             animated model, the local hunter's body and walker, the bot's own colliders,
//             "AnimState" 0. Runs on every client, each time the bot is enabled.
//   Start     registration, once: the "NPC Manager" registry, the navigation agent, the
//             buffered "SyncTeam" (owner only), the population's bot list.
//   OnDestroy leaves the registry and the bot list; passes the quest-10 marker on.
//
// Init (the population after creating the bot, the match manager's ResetAI and the master
// hand-over) re-arms the bot; on the master client, unless `spawned` is set, it stops every
// routine of the bot and starts the spawn routine. Calling it again restarts the bot.
//
// Joining the match: the population manager (AIManager) lists the bot in AIPlayerBots;
// SetUpFromPopulation hands it its route, slot and name before Init.
//
// Routines (coroutines of this component, master client only) are split by concern:
// AI_Patrol.cpp (spawn, patrol, stand watch, following), AI_Combat.cpp (attack, chase,
// shot, turn, voice), AI_Motion.cpp (travel, speed and "AnimState", footsteps, model yaw),
// AI_Perception.cpp (target choice, sight, turning on an attacker). Several run
// interleaved; `attackFinished` (no shot sequence runs), `turning` and `cancelRotate` keep
// them apart: travel is refused during a shot sequence and a turn is never started while
// one runs.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "match/AIManager.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/media/AudioClip.h"
#include "platform/net/NetTypes.h"
#include "platform/physics/Layers.h"
#include "platform/physics/RaycastHit.h"

namespace pinehunt {

class Animator;
class AudioSource;
class BodyWalker;
class BotHealth;
class CapsuleCollider;
class Collider;
class NavAgent;
class NetworkPlayer;
class NetworkView;
class SoldierHealth;
class SoldierWeaponFire;

class AI : public Component, public PopulationBot {
  public:
    // --- Fixed rules ----------------------------------------------------------------------
    static constexpr float kAttackedGrace = 6;        // seconds a hurt bot keeps its attacker
    static constexpr float kAttackedRangeFactor = 6;  // sight range factor during that grace
    static constexpr float kPursuitSeconds = 6;       // a lost target is chased this long
    static constexpr float kBehindDot = -0.45f;       // further behind than ~117 degrees
    static constexpr float kBehindRangeFactor = 0.5f;
    static constexpr float kEyeHeightFactor = 0.25f;  // of the local capsule height
    static constexpr float kSpawnSightDelay = 1;      // no sight checks just after spawning
    static constexpr float kPassSeconds = 0.3f;       // idle and attack routine pace
    static constexpr float kPostShotPause = 2;
    static constexpr float kShotJitter = 0.75f;
    static constexpr float kModelYawSpeed = 180;  // degrees per second
    static constexpr float kAgentAcceleration = 60;
    static constexpr float kSoundMaxDistance = 10;
    static constexpr const char* kNoNavMeshMessage =
        "<color=red>NPC can't find Navmesh:</color> Please bake Navmesh for this scene or "
        "reposition NPC closer to navmesh.";
    // Animator "AnimState" values and the shot trigger.
    static constexpr const char* kAnimState = "AnimState";
    static constexpr const char* kAttackTrigger = "Attack";
    enum AnimState : int { Idle = 0, Walk = 1, Run = 2, Shooting = 3 };
    // The layers the sight ray tests: scenery, animal interface parts, hunters, bots,
    // monsters and houses.
    static constexpr LayerMask kSearchMask = LayerMask::Of({0, 10, 11, 13, 20, 22});

    // --- Perception and targeting ---------------------------------------------------------
    bool spawned = false;
    Ref<GameObject> localFPSPlayerObj;
    Ref<BodyWalker> FPSWalker;
    Ref<AI> TargetAIComponent;  // always cleared: bots never target bots
    Ref<NavAgent> agent;
    std::vector<Ref<Collider>> colliders;
    Ref<GameObject> objectWithAnims;  // the bot itself when unset
    float runSpeed = 6;
    float walkSpeed = 1;
    float speedAmt = 1;
    float idleYaw = 0;
    float movingYaw = 0;
    int32_t factionNum = 1;
    bool playerAttacked = false;
    float attackedTime = -16;
    bool huntPlayer = false;
    bool patrolOnce = false;
    bool walkOnPatrol = true;
    bool standWatch = false;
    bool followPlayer = false;
    bool orderedMove = false;
    Ref<WaypointGroup> waypointGroup;
    int32_t firstWaypoint = 1;  // one-based
    float pickNextDestDist = 2.5f;
    float attackRange = 30;
    float attackRangeAmt = 30;
    float shootRange = 15;
    float shootAngle = 3;
    float eyeHeight = 0.4f;
    float targetEyeHeight = 0;
    Ref<GameObject> target;
    bool targetVisible = false;
    Vector3 targetPos{0};
    Vector3 targetDirection{0};
    float targetDistance = 0;
    bool sightBlocked = false;
    bool playerIsBehind = false;
    bool pursueTarget = false;
    Vector3 lastVisibleTargetPosition{0};
    float timeout = 0;
    bool heardPlayer = false;
    bool heardTarget = false;
    bool damaged = false;
    LayerMask searchMask = kSearchMask;
    RaycastHit attackHit;
    float spawnTime = 0;
    int32_t AIid = 0;

    // --- Sound and shooting settings ------------------------------------------------------
    float vocalVol = 0.7f;
    float tauntVol = 0.7f;
    float alertVol = 0.7f;
    float tauntDelay = 2;
    float tauntChance = 0.5f;
    float footStepVol = 0.5f;
    float walkStepTime = 1;
    float runStepTime = 1;
    float delayShootTime = 0.35f;
    float shotDuration = 0.5f;  // the template's value
    // Declared with the component; no behaviour reads them.
    float randomSpawnChance = 1;
    float walkAnimSpeed = 1;
    float runAnimSpeed = 1;
    float shootAnimSpeed = 1;
    int32_t jokeActivate = 33;
    float listenRange = 30;
    float sneakRangeMod = 0.4f;
    float randShotDelay = 0.75f;

    // --- Behaviour state ------------------------------------------------------------------
    Vector3 startPosition{0};  // home: set on enabling, by GoToPosition and at a last stop
    int32_t curWayPoint = -1;  // index into the route's wayPoints; -1: none
    bool countBackwards = false;
    bool attackFinished = true;  // no shot sequence runs
    float attackTime = -16;      // the post-shot pause lasts until then
    bool turning = false;
    bool cancelRotate = false;
    bool animInit = false;
    bool animInitialized = false;
    float stepInterval = -1;
    float yawAmt = 0;
    float lastTauntTime = 0;
    bool alertTaunt = false;
    std::vector<AudioClip> tauntSnds;
    std::vector<AudioClip> alertSnds;
    std::vector<AudioClip> footSteps;
    bool cancelAttackTaunt = false;

    // --- Engine hooks ---------------------------------------------------------------------
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // --- Operations (AI.cpp) --------------------------------------------------------------
    void Init() override;
    // --- PopulationBot: the population's spawn and the master hand-over -------------------
    void SetUpFromPopulation(WaypointGroup* route, int32_t id, const std::string& name) override;
    int32_t PopulationSlot() const override { return AIid; }
    std::string PopulationName() const override { return aiName_; }
    // Ordered move (the kit's move triggers): `orderedMove` = runToPos, stop a turn, new home.
    void GoToPosition(Vector3 position, bool runToPos);
    const std::string& AIName() const { return aiName_; }
    // Also renames the bot's object.
    void AIName(const std::string& name);
    // Remote call "SyncTeam".
    void SyncTeam(int id);
    // First-pass flag: the first call sets animInit and animInitialized, later calls clear
    // animInit.
    void InitializeAnim();

    // --- Perception (AI_Perception.cpp) ---------------------------------------------------
    // Candidate choice among the match's hunter avatars; sets `target` (or clears it).
    void SelectTarget();
    // Target upkeep and the sight ray; results in targetVisible, sightBlocked,
    // playerIsBehind, pursueTarget.
    void CanSeeTarget();
    // The bot's health changed on the master client because of `attacker`'s hit (none for
    // an unknown player): within the grace it keeps its target, otherwise it turns on the
    // attacker's body.
    void TurnOnAttacker(std::optional<PlayerRef> attacker);
    // A target's eye point: its position raised along its up by targetEyeHeight.
    Vector3 EyePointOf(const GameObject& body) const;
    Vector3 EyePosition() const;

    // --- Routines (AI_Patrol.cpp, AI_Combat.cpp, AI_Motion.cpp) ---------------------------
    Routine SpawnRoutine();
    Routine StandWatch();
    Routine Patrol();
    Routine AttackTarget();
    Routine Shoot();
    Routine RotateTowards(Vector3 position, float rotationSpeed, float turnTimer, bool attacking);
    Routine PlayFootSteps();
    Routine UpdateModelYaw();
    void SearchTarget(Vector3 position);
    void TravelToPoint(Vector3 position);
    void SetSpeed(float speed);
    // Stops moving: speedAmt 0, the agent halted, "AnimState" 0 unless shooting.
    void StopMoving();
    // The index of the next waypoint of the back-and-forth route; -1 without a route.
    int PickNextWaypoint(int currentWaypoint, int curWaypointNumber);

    // --- Read-outs ------------------------------------------------------------------------
    Animator* animator() const { return animator_.get(); }
    AudioSource* footstepSource() const { return footstepSource_.get(); }
    AudioSource* voiceSource() const { return voiceSource_.get(); }
    SoldierWeaponFire* weaponFire() const { return weaponFire_.get(); }
    SoldierHealth* soldierHealth() const { return soldierHealth_.get(); }
    // The spawn routine reached the navigation mesh and started the idle routine.
    bool hasSpawned() const { return spawnedOnMesh_; }
    // Shot sequences that fired their shot.
    int shotSequences() const { return shotSequences_; }
    // True on the master client (or outside a room): the copy that drives the bot.
    static bool DrivesBots();
    // The bots of the match's population (AIPlayerBots) that are AI components.
    static std::vector<AI*> PopulationBots();

  private:
    friend class BotHealth;
    void FindLocalHunter();
    // The local hunter's capsule (walker's, else the body's own), or null.
    CapsuleCollider* LocalCapsule() const;
    float LocalCapsuleHeight() const;
    void ForgetTarget();
    // The body the bot aims at for a hunter avatar: the local first-person body when the
    // avatar is this client's, otherwise its selected character model.
    static GameObject* HunterBodyOf(const NetworkPlayer& avatar);
    bool InPostShotPause() const;
    float Now() const;
    void IgnoreLocalPlayerCollisions();
    // Looks and listens for targets; true when a visible target calls for an attack, which
    // the calling routine then awaits (AttackTarget). A plain call, not a routine: it runs
    // at every pass of every bot, and a routine would cost a frame allocation each time.
    bool CommonPass();
    void FollowLocalPlayer();
    void PlayVoice();
    void FireOneShot();
    // Horizontal angle between the bot's forward and the line from its eye to `point`.
    float AimAngleTo(Vector3 point) const;
    void SetAnimState(int state);
    void RegisterWithPopulation();
    // Leaves the population's AIPlayerBots (death, destruction).
    void LeavePopulation();
    // The population's route point `index`, when the route and the point exist.
    std::optional<Vector3> WaypointPosition(int index) const;
    int RouteLength() const;

    std::string aiName_;
    Ref<Animator> animator_;
    Ref<AudioSource> footstepSource_;
    Ref<AudioSource> voiceSource_;
    Ref<SoldierWeaponFire> weaponFire_;
    Ref<SoldierHealth> soldierHealth_;
    RoutineHandle turnRoutine_;
    bool collisionsIgnored_ = false;
    bool registered_ = false;
    bool spawnedOnMesh_ = false;
    float lastRunTime_ = 0;
    int shotSequences_ = 0;
    // Storage the target choice keeps between its looks (several a second).
    std::vector<NetworkPlayer*> huntersSeen_;
    std::vector<GameObject*> acceptedTargets_;
};

}  // namespace pinehunt
