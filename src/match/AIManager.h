#pragma once
// The population manager: on the match manager's scene object, one per match. On the
// master client it fills the match with three bot hunters, the four monsters, a stream of
// animals and the field items, all as networked room objects, and on every client it keeps
// the lists through which the rest of the match reaches every creature and every bot.
// Reached through AIManager::Instance().
//
// Life cycle:
//   Awake    when connected: becomes the instance, takes the match manager, fills BotsNames
//            with every name of the name pool. Not connected: stays inert.
//   OnEnable / OnDisable   bind / unbind the population port for this manager (creature in
//            slot, run away, the monsters' health to a newcomer, bot reset and restart);
//            the unbind clears only this manager's own binding.
//   Start    the population start, on the master client only, once: after the tutorial,
//            the animal routine, three bot hunters and four monsters; in every case the
//            field-item scatter. A client that becomes master later repeats none of it.
//
// The manager names no creature or bot type of the creatures layer: creatures are the
// creature kit's CreatureAI, bots implement PopulationBot (below), and everything is
// created by template name. Every spawn runs on the master client; a spawn asked for on
// another client, or with broken content (a missing template, spawn point or route), is
// logged and creates nothing.
//
// Everything runs on the main loop of the manager's device.

#include <cstdint>
#include <string>
#include <vector>

#include "match/PopulationPort.h"
#include "match/Team.h"
#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/net/NetTypes.h"

namespace pinehunt {

class AIMultiplayerStats;
class CreatureAI;
class GameManager;
class GameObject;

// A bot hunter's patrol route: the positions in patrol order. Lives on its own scene
// object (myTransform), so bots can hold it by a reference that survives the scene.
class WaypointGroup : public Component {
  public:
    std::vector<Vector3> wayPoints;
    bool drawWaypoints = false;
    Transform& myTransform() const { return transform(); }
};

// What the population needs of a bot hunter's behaviour component. The bot behaviour
// derives from Component and from this, and registers itself with AddBot when created.
class PopulationBot {
  public:
    virtual ~PopulationBot() = default;
    // The spawn and the master hand-over hand the bot its route (waypointGroup), its slot
    // number (AIid) and its display name (AIName), then call Init.
    virtual void SetUpFromPopulation(WaypointGroup* route, int32_t AIid,
                                     const std::string& AIName) = 0;
    virtual void Init() = 0;
    virtual int32_t PopulationSlot() const = 0;      // AIid
    virtual std::string PopulationName() const = 0;  // AIName
};

// What the population needs of a creature's controller (the game's monster controller on
// the creature's object, CreatureAI::bigfootHandler).
class PopulationCreatureController {
  public:
    virtual ~PopulationCreatureController() = default;
    // The creature flees (it has just hit a hunter, or was hit).
    virtual void RunAway() = 0;
};

class AIManager : public Component, public PopulationPort {
  public:
    // Animal kinds of the Animals templates and the animal spawn lists.
    static constexpr int kBear = 0;
    static constexpr int kWolf = 1;
    static constexpr int kDear = 2;
    static constexpr int kBotHunters = 3;
    static constexpr int kMonsters = 4;
    // The animal routine runs at most this many cycles.
    static constexpr int kMaxAnimalCycles = 50;

    // --- Fields (declared order) ----------------------------------------------------------
    int32_t PlayerAiSpawningDelay = 5;  // declared; not used
    Ref<GameManager> gameManager;
    // Every creature alive in the scene, in creation order on this device; a creature's
    // slot number is its position. Creatures add and remove themselves.
    std::vector<Ref<CreatureAI>> AllBotsBigFoot;
    // Every bot hunter's behaviour component (each implements PopulationBot).
    std::vector<Ref<Component>> AIPlayerBots;
    // Bot names still free in this match.
    std::vector<std::string> BotsNames;
    // The patrol routes (the scene sets them).
    std::vector<Ref<WaypointGroup>> WayPoints;
    // The pause between two animal spawns, seconds.
    float w8 = 1;
    // How many animals of each kind the routine creates (the scene sets them).
    int32_t bearCount = 0;
    int32_t wolfCount = 0;
    int32_t dearCount = 0;
    // The bot template the tutorial's bot is made from (its object list's entry 7); the
    // tutorial sets it before it asks for its bot.
    std::string tutorialBotTemplate;

    // The manager of the current match; null when there is none or it was made while not
    // connected.
    static AIManager* Instance();

    // --- Engine hooks -------------------------------------------------------------------
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    // --- Population lists ---------------------------------------------------------------
    // A creature's controller adds it when it is created and removes it when it dies;
    // adding twice or removing an absent one changes nothing.
    void AddCreature(CreatureAI& creature);
    void RemoveCreature(CreatureAI& creature);
    // The creature at slot `slot` of AllBotsBigFoot, or null.
    CreatureAI* CreatureInSlot(int slot) const override;
    // A bot behaviour adds itself; refused (logged) when it does not implement PopulationBot.
    void AddBot(Component& bot);
    // The living bots, in the order they were added.
    std::vector<PopulationBot*> Bots() const;

    // --- Spawning (master client; AIManager_Spawn.cpp) ----------------------------------
    // One monster (`_team` BIGFOOT, monster slot `id`) or one bot hunter (any other team,
    // route `id`). `agent` is ignored. The created object, or null (logged).
    GameObject* SpawnBot(AIMultiplayerStats* agent, Team _team, int id);
    // Three bot hunters, routes 0, 1, 2.
    void SpawnRemianingAIPlayer();
    // One animal of `animalType` (0 bear, 1 wolf, 2 the third kind; any other number
    // takes the bear spawn list). The created object, or null (logged).
    GameObject* SpawnAnimal(int animalType);
    // Starts the animal routine.
    void SpawnAllAnimalsAtOnce();
    // The animal routine: each cycle i waits w8 and spawns a bear when i < bearCount,
    // waits w8 and spawns a wolf when i < wolfCount, waits w8 and spawns a third-kind
    // animal when i < dearCount; another cycle follows while the largest count is at least
    // i and i + 1 < 50.
    Routine SpawnAnimals();
    // The field-item scatter: nothing while the tutorial hunt runs before the tutorial is
    // complete; otherwise one item drawn from the HUD's free items on every item spot.
    void InitWeapons();

  private:
    void StartPopulation();
    void BindPopulationPort();
    void UnbindPopulationPort();
    GameObject* SpawnMonster(int id);
    GameObject* SpawnBotHunter(int id);
    // Removes and returns a name drawn uniformly from BotsNames ("" when none is left).
    std::string TakeBotName();
    // The population port (PopulationPort.h). The monsters' health to a newcomer:
    // "SyncHealth" to that player for slots 0 to 3.
    void SendDataToBeSynced(PlayerRef newcomer) override;
    void RunAwayInSlot(int slot) override;
    void ResetBots() override;
    void RestartBots() override;

    bool active_ = false;  // connected at creation: the manager acts
    bool populationStarted_ = false;
};

}  // namespace pinehunt
