#pragma once
// The match manager object of the "GamePlay" scene: "GameManager" with its scene-placed
// NetworkView (view id kMatchManagerViewId, the same on every device) and the GameManager
// component, whose spawn lists come from the forest map and whose quest sets and kill
// rewards come from the quest content (ApplyQuestContent, QuestContent.h, which also
// connects the device's creatures to the match's quests). The scene builder calls it
// inside its build, so the manager wakes (and the match starts) once the whole scene is
// built.
//
// RegisterMatchContent registers the match's templates (MatchTemplates.h) on a device; the
// device's content registration calls it before any match scene loads.

namespace pinehunt {

class Device;
class GameManager;
class World;

inline constexpr int kMatchManagerViewId = 1;

struct MatchManagerOptions {
    // The population manager (bots, monsters, animals, field items) on the manager's
    // object. Tests of the match alone leave it out and put in the creatures they need.
    bool population = true;
    // The loadout's side of the match (weapons dressed in their camouflages, the weapon-test
    // offer, other hunters' camouflages shown). Tests of the match alone bind stand-ins.
    bool loadout = true;
};

GameManager& BuildMatchManager(World& world, const MatchManagerOptions& options = {});
void RegisterMatchContent(Device& device);

}  // namespace pinehunt
