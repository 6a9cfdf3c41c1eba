// The population manager's life cycle, its lists and the hooks it provides to the match.

#include "match/AIManager.h"

#include <algorithm>

#include "lobby/zr_GameTexts.h"
#include "match/GameManager.h"
#include "match/PopulationPort.h"
#include "platform/engine/Engine.h"
#include "platform/kits/creature/CreatureAI.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkView.h"
#include "profile/Constants.h"

namespace pinehunt {

namespace {
// Keeps the match's lists of creatures and bots, starts the population on the master client and
// answers the match's requests through the population port. The engine hooks must run in order:
// Awake decides whether the manager acts at all, OnEnable then binds the port, and Start spawns.
// Without a connection active_ stays false, so the later two do nothing. A creature slot is a
// position in AllBotsBigFoot, whereas a bot reports its own slot number, which also selects its
// route. Instance() reads the reference below, which Awake sets and OnDestroy clears.
const DeviceLocal<Ref<AIManager>> g_aiManager;
// The newcomer hears the health of the monster slots only.
constexpr int kSyncedSlots = 4;
}  // namespace

AIManager* AIManager::Instance() {
    return g_aiManager.get().get();
}

void AIManager::Awake() {
    if (!NetworkClient::Current().isConnected()) {
        Log::Warning("the population manager was created without a connection: it stays inert");
        return;
    }
    active_ = true;
    g_aiManager.get() = Ref<AIManager>(this);
    // The match manager publishes itself in its own Awake, so that has to run first. Otherwise
    // this reference stays empty, and monster and animal spawns log an error and create nothing.
    gameManager = Ref<GameManager>(GameManager::instance());
    BotsNames.insert(BotsNames.end(), zr_GameTexts::RandomNames.begin(),
                     zr_GameTexts::RandomNames.end());
}

void AIManager::OnEnable() {
    if (active_) BindPopulationPort();
}

void AIManager::OnDisable() {
    UnbindPopulationPort();
}

void AIManager::OnDestroy() {
    // A manager that woke later has already replaced the reference, so destroying the older one
    // must leave it alone.
    if (g_aiManager.get().get() == this) g_aiManager.get().reset();
}

void AIManager::Start() {
    if (!active_ || populationStarted_) return;
    if (!NetworkClient::Current().isMasterClient()) return;
    populationStarted_ = true;
    StartPopulation();
}

void AIManager::StartPopulation() {
    if (Constants::IsGameplayTutorialComplete()) {
        // The routine waits before its first animal, so the hunters and monsters below are created
        // without waiting for it. Between them they draw up to seven names from BotsNames: three
        // for the hunters, four for the monsters.
        SpawnAllAnimalsAtOnce();
        SpawnRemianingAIPlayer();
        for (int id = 0; id < kMonsters; ++id)
            SpawnBot(nullptr, Team::BIGFOOT, id);
    }
    // Before the tutorial is complete the tutorial brings its own bot and animals.
    InitWeapons();
}

// --- Lists -------------------------------------------------------------------------------

void AIManager::AddCreature(CreatureAI& creature) {
    const auto same = [&](const Ref<CreatureAI>& r) { return r.get() == &creature; };
    if (std::any_of(AllBotsBigFoot.begin(), AllBotsBigFoot.end(), same)) return;
    AllBotsBigFoot.push_back(Ref<CreatureAI>(creature));
}

void AIManager::RemoveCreature(CreatureAI& creature) {
    // Entries of destroyed creatures go too: they would shift no living slot anyway.
    std::erase_if(AllBotsBigFoot,
                  [&](const Ref<CreatureAI>& r) { return r.get() == &creature || !r; });
}

// The position is looked up at the time of the call, so a slot number holds only until the list
// changes. Removing the entry at 1 from a list of four moves the creature at 3 to 2.
CreatureAI* AIManager::CreatureInSlot(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(AllBotsBigFoot.size())) return nullptr;
    return AllBotsBigFoot[static_cast<size_t>(slot)].get();
}

void AIManager::AddBot(Component& bot) {
    if (dynamic_cast<PopulationBot*>(&bot) == nullptr) {
        Log::Error("'{}' is listed as a bot hunter but is no population bot", bot.name());
        return;
    }
    const auto same = [&](const Ref<Component>& r) { return r.get() == &bot; };
    if (std::any_of(AIPlayerBots.begin(), AIPlayerBots.end(), same)) return;
    AIPlayerBots.push_back(Ref<Component>(bot));
}

std::vector<PopulationBot*> AIManager::Bots() const {
    std::vector<PopulationBot*> out;
    for (const Ref<Component>& entry : AIPlayerBots) {
        // An empty reference gives null, which dynamic_cast passes through, so it is left out. The
        // result is a separate vector: a bot that calls AddBot while the caller loops cannot
        // invalidate that loop.
        if (auto* bot = dynamic_cast<PopulationBot*>(entry.get())) out.push_back(bot);
    }
    return out;
}

// --- Hooks for the match -----------------------------------------------------------------

void AIManager::BindPopulationPort() {
    populationPort.Bind(*this, *this);
}

void AIManager::UnbindPopulationPort() {
    // Only this manager's own binding is cleared: a second manager (a scene built twice)
    // that bound later keeps the port.
    if (populationPort.BoundBy(*this)) populationPort.Unbind(*this);
}

void AIManager::RunAwayInSlot(int slot) {
    CreatureAI* creature = CreatureInSlot(slot);
    if (creature == nullptr) {
        Log::Warning("no creature in slot {} to run away", slot);
        return;
    }
    // A controller that does not implement the interface is passed over without a log entry,
    // unlike an empty slot.
    if (auto* controller =
            dynamic_cast<PopulationCreatureController*>(creature->bigfootHandler.get())) {
        controller->RunAway();
    }
}

void AIManager::SendDataToBeSynced(PlayerRef newcomer) {
    for (int slot = 0; slot < kSyncedSlots; ++slot) {
        CreatureAI* creature = CreatureInSlot(slot);
        // An empty slot does not end the loop, because later ones may be filled: with nothing at
        // 1, the health of 0, 2 and 3 is still sent.
        if (creature == nullptr) continue;
        NetworkView* view = creature->GetComponent<NetworkView>();
        if (view == nullptr) {
            Log::Error("creature '{}' has no networked view to send its health on",
                       creature->AIName);
            continue;
        }
        view->RPC("SyncHealth", newcomer, creature->currentHealth);
    }
}

void AIManager::ResetBots() {
    // The search goes by tag through the whole world and not through AIPlayerBots. Tagged objects
    // without a bot behaviour are passed over, and bots keep their route and name because only
    // Init runs.
    for (GameObject* object : gameObject().world().FindGameObjectsWithTag("Flesh")) {
        if (auto* bot = object->GetComponent<PopulationBot>()) bot->Init();
    }
}

void AIManager::RestartBots() {
    for (PopulationBot* bot : Bots()) {
        const int32_t slot = bot->PopulationSlot();
        // The bot's slot picks the same patrol route that SpawnBotHunter gave it. Its present name
        // is handed back too, so a restart takes none from the pool.
        WaypointGroup* route = slot >= 0 && slot < static_cast<int32_t>(WayPoints.size())
                                   ? WayPoints[static_cast<size_t>(slot)].get()
                                   : nullptr;
        if (route == nullptr) Log::Error("bot slot {} has no patrol route to restart on", slot);
        bot->SetUpFromPopulation(route, slot, bot->PopulationName());
        bot->Init();
    }
}

}  // namespace pinehunt
