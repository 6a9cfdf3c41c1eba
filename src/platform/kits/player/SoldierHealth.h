#pragma once
// The bot soldier's health and death presentation. The bot's game component (the bot
// behaviour layer) extends it with the reaction, loot and respawn; the kit carries the
// damage step and its kill rule.
//
// Damage step (ApplyDamage), on the device where the hit was computed (the shooting
// hunter's, or the master client for a bot's shot):
//   1. nothing when the soldier has no hit points left, or for a damage that is not a
//      positive number;
//   2. hit points fall by the damage; at 0 or below they become 0 and, when a player was
//      credited, the hook CreditKill(player) adds 1 to that player's "KillPlayer";
//   3. the hook SendHealth(hit points truncated to an integer) confirms the value to all
//      clients (the game's "SyncHealth").
// Hooks run in that order, once per accepted hit; a hook may destroy the bot (deferred).

#include <optional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/media/AudioClip.h"
#include "platform/kits/player/ShotReceiver.h"

namespace pinehunt {

class SoldierGameHooks {
  public:
    virtual ~SoldierGameHooks() = default;
    // The soldier's hit points reached 0 from a credited player's hit; runs before
    // SendHealth.
    virtual void CreditKill(int actorNumber) = 0;
    // After every accepted hit, with the hit points truncated to an integer.
    virtual void SendHealth(int hitPoints) = 0;
};

enum class SoldierDeath {
    None,     // already presented, or still alive
    Body,     // death sound, dead-body replacement, the live model hidden
    Ragdoll,  // the ragdoll took over
};

class SoldierHealth : public Component, public ShotReceiver {
  public:
    float hitPoints = 100;
    float maximumHitPoints = 100;

    // Death presentation (content).
    int bodyParts = 1;  // more than one: the ragdoll death
    bool ragdollActive = false;
    std::string deadBodyTemplate;  // made where the soldier fell; none when empty
    AudioClip deathSound;
    Ref<GameObject> modelObject;  // the live model, hidden on a body death

    // The bot's scene-bound death event; raised by the game's extension (master client).
    Event<> onDie;
    // Raised by PresentDeath with what was shown.
    Event<SoldierDeath> deathPresented;

    // Not owned; must outlive the component or be cleared before it goes. May be null.
    void SetGameHooks(SoldierGameHooks* hooks) { hooks_ = hooks; }

    void ApplyDamage(float damage, std::optional<int> creditedPlayer = std::nullopt);
    void ReceiveShot(const ShotInfo& shot) override { ApplyDamage(shot.damage, shot.attacker); }
    // A value confirmed by the client that computed the hit ("SyncHealth"); no rules.
    void SetSyncedHitPoints(float value);
    bool isDead() const { return hitPoints <= 0; }

    // The visible death, once: with at most one body part the body death, otherwise the
    // ragdoll (unless one is active already).
    SoldierDeath PresentDeath();

  private:
    SoldierGameHooks* hooks_ = nullptr;
    bool deathShown_ = false;
};

}  // namespace pinehunt
