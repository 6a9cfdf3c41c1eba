#pragma once
// The hunter's first-person body: hit points, hunger and thirst, spawn protection, the
// damage step, the heal, the death step and the use action.
//
// Damage step (ApplyDamage), on the owner's device:
//   1. nothing while `invulnerable` (spawn protection), after death, or for a damage that
//      is not a positive number;
//   2. the hit points fall by the damage (never below 0);
//   3. the heal offer: UpdateHealOffer(hitPoints < 150);
//   4. below 1 hit point: CreditKill(credited player) when a player was credited, then the
//      death step.
// Heal (HealPlayer): nothing while below 1 hit point (dead or dying) or for an amount that
// is not a positive number; otherwise the hit points rise, capped at `maximumHitPoints`,
// and the heal offer is updated with the same rule.
// Death step: the body counts as dead from its first line; the death sound plays (the
// first of `deathSound` / `deathSoundAlt` for character numbers below 9, the second
// otherwise), then the hooks PlayerDead, MarkAvatarDead, AnnounceDeath, LogDeathEvent and
// OfferRevive run in that order (BodyGameHooks.h). It runs at most once per body: a revive
// makes a new body.
//
// Hunger and thirst: while the body is enabled and alive, each that is used rises by one
// point every `hungerInterval` / `thirstInterval` seconds up to its maximum; while one is
// at its maximum the body loses `starvationDamage` every `starvationInterval` seconds
// through the damage step (credited to nobody, blocked by spawn protection).
//
// Remote copies of a body (other players' avatars) only mirror values: they use
// SetMirroredHitPoints and write the hunger and thirst points directly, and run no rules.

#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/media/AudioClip.h"
#include "platform/kits/player/BodyGameHooks.h"
#include "platform/kits/player/InvisibilityReasons.h"

namespace pinehunt {

class UsableObject;

class FirstPersonBody : public Component {
  public:
    // Health (content sets both; the body starts full).
    float maximumHitPoints = 200;
    float hitPoints = 200;

    // Needs. Points count up from 0 (not hungry) to the maximum (starving).
    bool usePlayerHunger = true;
    bool usePlayerThirst = true;
    float hungerPoints = 0;
    float thirstPoints = 0;
    float maxHungerPoints = 100;
    float maxThirstPoints = 100;
    float hungerInterval = 7;      // seconds per hunger point  [Limits: > 0 to count]
    float thirstInterval = 5;      // seconds per thirst point  [Limits: > 0 to count]
    float starvationDamage = 5;    // per interval while a need is at its maximum
    float starvationInterval = 3;  // seconds  [Limits: > 0 to hurt]

    // Spawn protection: the damage step does nothing while set.
    bool invulnerable = false;
    // Creatures' target search passes the player over (safe areas, tutorial, dead players).
    bool isInvisible = false;
    // The named reasons that hide the player besides `isInvisible` (lures, safe zones, the
    // tutorial). Each holder releases only its own reason.
    InvisibilityReasons hiddenBy;
    // Hidden from creatures: the flag or any held reason.
    bool IsHidden() const { return isInvisible || hiddenBy.Any(); }

    // Death sounds and the character the body belongs to (chooses between the two).
    AudioClip deathSound;
    AudioClip deathSoundAlt;
    int characterNumber = 0;

    // Use action: the ray starts at `eye` (the camera; the body's own object when unset)
    // along its forward direction and reaches `useDistance`.
    Ref<GameObject> eye;
    float useDistance = 2.5f;
    // Colliders on this object or below are passed by (the body's root object when unset).
    Ref<GameObject> avatar;

    // Raised after the hit points changed through the rules (damage, heal, mirror).
    Event<float> hitPointsChanged;
    // Raised after a hunger or thirst point changed (hunger, thirst).
    Event<float, float> needsChanged;

    // The game's side of the rules; may be null (the rules still run, the hooks are
    // skipped). The hooks object must outlive the body or be cleared before it goes.
    void SetGameHooks(BodyGameHooks* hooks) { hooks_ = hooks; }
    BodyGameHooks* gameHooks() const { return hooks_; }

    void ApplyDamage(float damage, std::optional<int> creditedPlayer = std::nullopt);
    void HealPlayer(float amount);
    // The kit's hunger and thirst removal (a hunger or thirst item used).
    void RemoveHunger();
    void RemoveThirst();
    // A remote copy takes the owner's value ("SyncDamage", "RPC_HealPlayer"); no rules.
    void SetMirroredHitPoints(float value);

    bool isDead() const { return dead_; }

    // The use action: the looked-at object within reach, tagged "Usable", gets OnUsed.
    // Returns whether something was used. A dead body uses nothing.
    bool Use();
    // What Use would use now (a prompt shows it); null when nothing, or the body is dead.
    UsableObject* LookedAtUsable() const;

    void OnEnable() override;

  private:
    void UpdateHealOffer();
    void Die();
    void PlayDeathSound();
    Routine HungerClock();
    Routine ThirstClock();
    Routine StarvationClock();

    BodyGameHooks* hooks_ = nullptr;
    bool dead_ = false;
};

}  // namespace pinehunt
