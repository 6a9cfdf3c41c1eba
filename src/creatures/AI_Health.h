#pragma once
// The game's part of a bot hunter's health: it sits beside the player kit's SoldierHealth
// (the damage step and the death presentation) and the bot's AI, and adds the kill credit,
// the confirmation to every client, the reaction to the attacker, the loot, the respawn
// and the quest-10 marker.
//
// Damage (kit, on the client that computed the hit): hit points fall; at 0 the credited
// hunter gets 1 "KillPlayer" (CreditKill); then SendHealth sends "SyncHealth" (the hit
// points as an integer, this client's local player) to all clients, buffered as a state
// (the latest replaces the earlier ones), so a phone that joins later replays it.
//
// "SyncHealth"(_hitPoint, attacker), on every client, in this order:
//   1. hit points = _hitPoint;
//   2. master client: the bot turns on `attacker`; at 0, once: raise onDie, stop the voice,
//      drop every loot template as a room object around the bot, and (tutorial complete)
//      ask for the respawn 40 s later offline or 120 s later online;
//   3. at 0, once: stop the bot, leave the bot list, pass the quest-10 marker on, the
//      kit's death presentation.
// A second "SyncHealth" at 0 (two hunters hit at once) repeats none of the death steps.
//
// Respawn (master client, from the timer): the population spawns a new bot on route AIid,
// then the dead bot's networked object is destroyed.

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/kits/player/SoldierHealth.h"
#include "platform/net/NetTypes.h"
#include "platform/net/TypedArgs.h"

namespace pinehunt {

class AI;

class BotHealth : public Component, public SoldierGameHooks {
  public:
    static constexpr float kOfflineRespawnSeconds = 40;
    static constexpr float kOnlineRespawnSeconds = 120;
    static constexpr float kLootHeight = 3;
    static constexpr float kLootSpreadMin = -3;
    static constexpr float kLootSpreadMax = 3.1f;

    std::vector<std::string> resourceItemsOnDeath;  // loot templates (room objects)
    Ref<GameObject> hudElement;                     // the bot's quest marker

    // Forwarded to the kit's soldier health.
    float hitPoints() const;
    Event<>& onDie();

    void Awake() override;
    void OnDestroy() override;

    // --- SoldierGameHooks ---------------------------------------------------------------
    void CreditKill(int actorNumber) override;
    void SendHealth(int hitPoints) override;

    // "SyncHealth" as applied here. `attacker` actor 0 means none.
    void SyncHealth(int _hitPoint, PlayerRef attacker);
    // Remote call "SyncHealth": the hitting phone names its own player; on the master an
    // attacker other than the sender is taken as none (logged), so no phone turns a bot on
    // another hunter.
    void RPC_SyncHealth(int _hitPoint, PlayerRef attacker, const RpcInfo& info);

    bool deathHandled() const { return deathHandled_; }
    bool respawnPending() const { return IsInvoking("Respawn"); }

  private:
    void DropLoot();
    void ScheduleRespawn();
    void Respawn();
    void DieHere();
    AI* ai() const;
    SoldierHealth* soldier() const;

    bool deathHandled_ = false;    // step 2, master client
    bool deathPresented_ = false;  // step 3, every client
};

}  // namespace pinehunt
