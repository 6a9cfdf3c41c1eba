/*
 * Assembles the match manager's object and registers the templates a match needs.
 * BuildMatchManager copies spawn positions from the shared forest map into the manager, applies
 * quest and field item content, and can add the population to the same object.
 * RegisterMatchContent only fills the device's registry and creates nothing in a world.
 */
#include "content/MatchContent.h"

#include "content/BaitContent.h"
#include "content/BotContent.h"
#include "content/CombatContent.h"
#include "content/CreatureContent.h"
#include "content/FieldItemContent.h"
#include "content/ForestMap.h"
#include "content/MatchTemplates.h"
#include "content/QuestContent.h"
#include "match/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/net/NetworkView.h"

namespace pinehunt {

namespace {

// Keeps the positions and drops the rest of each place. Order is kept, so index i is the same
// place in both lists.
std::vector<Vector3> Positions(const std::vector<MapPlace>& places) {
    std::vector<Vector3> out;
    out.reserve(places.size());
    for (const MapPlace& p : places)
        out.push_back(p.position);
    return out;
}

}  // namespace

GameManager& BuildMatchManager(World& world, const MatchManagerOptions& options) {
    // The manager wakes after the build ends, so it finds its spawn lists and quest content
    // already filled.
    BuildScope build(world);
    GameObject& object = world.Create("GameManager");
    object.AddComponent<NetworkView>().SetSceneViewId(kMatchManagerViewId);
    GameManager& manager = object.AddComponent<GameManager>();
    const ForestMap& map = ForestMap::Shared();
    manager.FPSSpawnPoint = Positions(map.FPSSpawnPoint());
    manager.bigFootSpawnPoint = Positions(map.bigFootSpawnPoint());
    manager.bearSpawn = Positions(map.bearSpawn());
    manager.wolfSpawn = Positions(map.wolfSpawn());
    manager.dearSpawn = Positions(map.dearSpawn());
    ApplyQuestContent(manager);
    ApplyFieldItemContent(manager, world);
    // The population manager shares the manager's object (and its view).
    if (options.population) AddPopulation(object, map, *CreatureContent::Shared());
    return manager;
}

void RegisterMatchContent(Device& device) {
    RegisterMatchTemplates(device);
    RegisterCombatTemplates(device);
    RegisterCreatureTemplates(device, *CreatureContent::Shared());
    RegisterBotTemplates(device);
    RegisterBaitTemplate(device);
}

}  // namespace pinehunt
