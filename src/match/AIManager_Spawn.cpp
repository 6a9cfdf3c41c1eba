// The population's spawns: monsters, bot hunters, animals and their routine, field items.

#include <algorithm>

#include "lobby/zr_GameData.h"
#include "match/AIManager.h"
#include "match/GameManager.h"
#include "match/UIManager.h"
#include "platform/engine/Engine.h"
#include "platform/kits/creature/CreatureAI.h"
#include "platform/net/NetworkClient.h"
#include "profile/Constants.h"

namespace pinehunt {

namespace {

// Creates the population as networked room objects: monsters at fixed points, bot hunters on
// routes, animals at random points over time, and field items on the HUD's spots. The public
// spawns pass through the master check below before they create anything. SpawnBot then branches
// by team, and the animal routine calls SpawnAnimal once per animal. Templates come from the
// settings asset, except for the tutorial's bot and the field items. Broken content is logged and
// costs only the object concerned, apart from an empty free-item list, which ends the scatter.
// Hunters and monsters share one pool of names, which shrinks with each successful draw.
bool OnMaster(const char* what) {
    if (NetworkClient::Current().isMasterClient()) return true;
    Log::Warning("{} asked for on a client that is not master: nothing is created", what);
    return false;
}

// Draws one element with equal chance and returns a pointer into the list itself, so the result is
// valid only while that list is unchanged. An empty list gives null, which callers must check
// unless they have already ruled it out.
template <typename T>
const T* Pick(const std::vector<T>& list) {
    if (list.empty()) return nullptr;
    const int index = Device::current().random().Range(0, static_cast<int>(list.size()));
    return &list[static_cast<size_t>(index)];
}

}  // namespace

std::string AIManager::TakeBotName() {
    if (BotsNames.empty()) {
        Log::Error("no bot name is left in this match");
        return "";
    }
    const int index = Device::current().random().Range(0, static_cast<int>(BotsNames.size()));
    // The name is moved out before its entry is erased, so the same entry cannot be drawn twice in
    // a match. A name listed twice in the pool can still come up twice.
    std::string name = std::move(BotsNames[static_cast<size_t>(index)]);
    BotsNames.erase(BotsNames.begin() + index);
    return name;
}

GameObject* AIManager::SpawnBot(AIMultiplayerStats* /*agent*/, Team _team, int id) {
    if (!OnMaster("a bot or monster spawn")) return nullptr;
    return _team == Team::BIGFOOT ? SpawnMonster(id) : SpawnBotHunter(id);
}

void AIManager::SpawnRemianingAIPlayer() {
    for (int id = 0; id < kBotHunters; ++id)
        SpawnBot(nullptr, Team::FPS, id);
}

// The id selects both the template and the spawn point, so the two lists must run in parallel:
// monster 2 uses entry 2 of each. With four templates but three points, monster 3 is refused and
// the other three still spawn.
GameObject* AIManager::SpawnMonster(int id) {
    const zr_GameData* data = zr_GameData::Instance();
    GameManager* manager = gameManager.get();
    if (data == nullptr || manager == nullptr) {
        Log::Error("monster {} cannot spawn without the settings asset and the match manager", id);
        return nullptr;
    }
    if (id < 0 || id >= static_cast<int>(data->BigfootBots.size()) ||
        id >= static_cast<int>(manager->bigFootSpawnPoint.size())) {
        Log::Error(
            "content error: monster slot {} has no template or no spawn point ({} "
            "templates, {} points)",
            id, data->BigfootBots.size(), manager->bigFootSpawnPoint.size());
        return nullptr;
    }
    const std::string& templateName = data->BigfootBots[static_cast<size_t>(id)];
    const Vector3 at = manager->bigFootSpawnPoint[static_cast<size_t>(id)];
    // The slot travels with the creation, so every copy (and a later master) knows it.
    GameObject* monster = NetworkClient::Current().InstantiateRoomObject(
        templateName, at, Math::Identity(), ValueArray{Value(static_cast<int32_t>(id))});
    if (monster == nullptr) {
        Log::Error("monster '{}' could not be created", templateName);
        return nullptr;
    }
    // This sets the slot on the master's own object; the creation data above carries it to the
    // other copies. A template without a creature is logged, but its object stays in the match and
    // is returned.
    if (auto* creature = monster->GetComponent<CreatureAI>()) {
        creature->myIndex = id;
    } else {
        Log::Error("content error: monster template '{}' has no creature", templateName);
    }
    TakeBotName();  // a monster takes a name out of the pool without using it
    return monster;
}

// Uses two routes once the tutorial is complete: the bot starts on route id + 1 and patrols route
// id. Bot 2 therefore starts on route 3 and walks route 2, so three hunters need four routes.
// During the tutorial both are route id.
GameObject* AIManager::SpawnBotHunter(int id) {
    const bool tutorialDone = Constants::IsGameplayTutorialComplete();
    const int routeIndex = tutorialDone ? id + 1 : id;
    WaypointGroup* startRoute = routeIndex >= 0 && routeIndex < static_cast<int>(WayPoints.size())
                                    ? WayPoints[static_cast<size_t>(routeIndex)].get()
                                    : nullptr;
    WaypointGroup* patrol = id >= 0 && id < static_cast<int>(WayPoints.size())
                                ? WayPoints[static_cast<size_t>(id)].get()
                                : nullptr;
    if (startRoute == nullptr || startRoute->wayPoints.empty() || patrol == nullptr) {
        Log::Error("content error: bot {} needs routes {} and {} with waypoints ({} routes)", id,
                   id, routeIndex, WayPoints.size());
        return nullptr;
    }
    // The first waypoint gives the tutorial a fixed start; afterwards any waypoint of the start
    // route may be drawn. Dereferencing the pick relies on the check above that the route has
    // waypoints.
    const Vector3 start =
        tutorialDone ? *Pick(startRoute->wayPoints) : startRoute->wayPoints.front();

    std::string templateName;
    if (tutorialDone) {
        const zr_GameData* data = zr_GameData::Instance();
        // If the asset or its list is missing, the name stays empty and the check below reports
        // it, just as it does for a tutorial template that was never set.
        if (data != nullptr && !data->FPSBots.empty()) templateName = *Pick(data->FPSBots);
    } else {
        templateName = tutorialBotTemplate;
    }
    if (templateName.empty()) {
        Log::Error("content error: no bot hunter template for bot {}", id);
        return nullptr;
    }
    GameObject* botObject =
        NetworkClient::Current().InstantiateRoomObject(templateName, start, Math::Identity());
    if (botObject == nullptr) {
        Log::Error("bot hunter '{}' could not be created", templateName);
        return nullptr;
    }
    auto* bot = botObject->GetComponent<PopulationBot>();
    if (bot == nullptr) {
        Log::Error("content error: bot template '{}' has no bot behaviour", templateName);
        return botObject;
    }
    // The name is drawn only now, so a failed creation costs the pool nothing. Route, slot and
    // name have to be handed over before Init starts the bot.
    bot->SetUpFromPopulation(patrol, id, TakeBotName());
    bot->Init();
    return botObject;
}

GameObject* AIManager::SpawnAnimal(int animalType) {
    if (!OnMaster("an animal spawn")) return nullptr;
    const zr_GameData* data = zr_GameData::Instance();
    GameManager* manager = gameManager.get();
    if (data == nullptr || manager == nullptr) {
        Log::Error("an animal cannot spawn without the settings asset and the match manager");
        return nullptr;
    }
    // A type other than wolf or the third kind falls back to the bear points, but the range check
    // that follows still needs a template for it. Type 3 spawns at a bear point if Animals has
    // four entries and is refused if it has three.
    const std::vector<Vector3>& points = animalType == kWolf   ? manager->wolfSpawn
                                         : animalType == kDear ? manager->dearSpawn
                                                               : manager->bearSpawn;
    if (animalType < 0 || animalType >= static_cast<int>(data->Animals.size())) {
        Log::Error("content error: no animal template for animal type {}", animalType);
        return nullptr;
    }
    const Vector3* at = Pick(points);
    if (at == nullptr) {
        Log::Error("content error: the spawn list of animal type {} is empty", animalType);
        return nullptr;
    }
    const std::string& templateName = data->Animals[static_cast<size_t>(animalType)];
    GameObject* animal =
        NetworkClient::Current().InstantiateRoomObject(templateName, *at, Math::Identity());
    if (animal == nullptr) {
        Log::Error("animal '{}' could not be created", templateName);
        return nullptr;
    }
    if (auto* creature = animal->GetComponent<CreatureAI>();
        creature != nullptr && creature->bigFootType == bigFootType::Animal) {
        // Monsters carry their id from 0 upwards, so -1 marks an animal as holding no monster
        // slot.
        creature->myIndex = -1;
    }
    return animal;
}

void AIManager::SpawnAllAnimalsAtOnce() {
    StartCoroutine(SpawnAnimals());
}

// Each cycle waits three times, whether or not it spawns. With bearCount 2 and the other counts 0,
// bears appear in cycles 0 and 1. Cycle 2 spawns nothing but continues because 2 >= 2, and cycle 3
// ends the routine. The counts and w8 are read afresh as it runs, so changes take effect midway.
Routine AIManager::SpawnAnimals() {
    for (int i = 0;; ++i) {
        co_await WaitForSeconds{w8};
        if (i < bearCount) SpawnAnimal(kBear);
        co_await WaitForSeconds{w8};
        if (i < wolfCount) SpawnAnimal(kWolf);
        co_await WaitForSeconds{w8};
        if (i < dearCount) SpawnAnimal(kDear);
        const int largest = std::max({bearCount, wolfCount, dearCount});
        if (!(largest >= i && i + 1 < kMaxAnimalCycles)) break;
    }
}

void AIManager::InitWeapons() {
    // Tested before the master check, so a tutorial hunt leaves quietly without the warning that a
    // non-master client would log.
    if (Constants::PlayTutorialHuntOnline() && !Constants::IsGameplayTutorialComplete()) return;
    if (!OnMaster("the field-item scatter")) return;
    UIManager* hud = UIManager::instance();
    if (hud == nullptr) {
        Log::Error("no match HUD: the field items cannot be scattered");
        return;
    }
    NetworkClient& client = NetworkClient::Current();
    for (const ItemSpawnPosition& spot : hud->ItemSpawnPositions) {
        // Spots draw independently, so one item can appear on several of them. An empty list would
        // fail for all spots alike and ends the scatter, while a bad entry leaves just its own
        // spot bare.
        const int32_t* entry = Pick(hud->freeItemsToSpawn);
        if (entry == nullptr) {
            Log::Error("content error: the HUD lists no free item to scatter");
            return;
        }
        if (*entry < 0 || *entry >= static_cast<int32_t>(hud->allItemsInGame.size())) {
            Log::Error("content error: free item {} is not among the {} item templates", *entry,
                       hud->allItemsInGame.size());
            continue;
        }
        const std::string& name = hud->allItemsInGame[static_cast<size_t>(*entry)];
        if (client.InstantiateRoomObject(name, spot.position, spot.rotation) == nullptr) {
            Log::Error("field item '{}' could not be created", name);
        }
    }
}

}  // namespace pinehunt
