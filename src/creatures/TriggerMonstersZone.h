#pragma once
// A main monster's region (a trigger volume of the forest), on every client: the monster
// hunts only players inside it, and resets when nobody has been there for 5 s.
//
//   lookup   5 s after creation, and whenever a trigger step finds none: the first creature
//            of the population named `MonsterName`.
//   entry    a "Player" collider whose parent carries NetworkPlayer, while the creature
//            lives and does not list the player yet: the player's flag for this monster
//            clears, the player becomes a potential target, a pending reset is cancelled;
//            on the player's own client the effect hides and "Entered in <name> region"
//            shows.
//   exit     the player's flag is set, the creature drops every potential target and its
//            combat target (players still inside are added again as they move), the
//            effect and "Get Inside <name> region to continue hunting" show on the
//            player's own client, the reset runs 5 s later (CheckAi).
//   CheckAi  hunters who died inside are dropped (gone ones do not count); with a target left (or
//   found by one
//            search) nothing happens. Otherwise the effect hides and the master client
//            resets the creature and its attack, zeroes its own damage record and sends
//            "RegionReset" on the creature's view; every other client zeroes its record
//            when that arrives (so no client forgets its damage while the master keeps the
//            monster hunting).

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace pinehunt {

class Collider;
class CreatureAI;
class GameObject;
class NetworkPlayer;

class TriggerMonstersZone : public Component {
  public:
    static constexpr float kLookupDelay = 5;
    static constexpr float kResetDelay = 5;

    std::string MonsterName;
    Ref<GameObject> effect;
    Ref<CreatureAI> corvelComponent;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    CreatureAI* GetCorvelComponent();
    void CheckAi();
    // Remote call "RegionReset" (on the creature's view, from the master).
    void RegionReset();

    // The player flag that hides a hunter from the creature named `name` (null: none).
    static bool NetworkPlayer::*FlagFor(const std::string& name);

  private:
    static NetworkPlayer* PlayerOf(Collider& other);
    void SetEffect(bool shown);
    void PruneTargets(CreatureAI& creature);
    Ref<CreatureAI> registeredOn_;
};

}  // namespace pinehunt
