/*
 * Runs the hunter's survival rules on one pool of hit points. Hits from outside and from the
 * starvation clock both go through ApplyDamage, which reports the new value, refreshes the heal
 * offer and, on a deadly result, credits the killer and calls Die. Hunger and thirst are raised by
 * coroutines started in OnEnable, and the starvation clock only reads them. Once dead_ is set,
 * damage, healing, use and the clocks' effects all stop.
 */
#include "platform/kits/player/FirstPersonBody.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/kits/player/PlayerKitRules.h"
#include "platform/kits/player/ShotRay.h"
#include "platform/kits/player/UsableObject.h"

namespace pinehunt {

namespace {
bool IsPositiveNumber(float value) {
    // The finite test is needed because positive infinity would pass the comparison alone.
    return std::isfinite(value) && value > 0;
}
}  // namespace

void FirstPersonBody::ApplyDamage(float damage, std::optional<int> creditedPlayer) {
    // Returns without a warning, as hits on a protected or dead body are ordinary.
    if (invulnerable || dead_) return;
    if (!IsPositiveNumber(damage)) {
        Log::Warning("{}: damage {} ignored (not a positive number)", name(), damage);
        return;
    }
    // A hit of 250 on 200 hit points leaves 0, so listeners never receive a negative value from
    // damage.
    hitPoints = std::max(0.0f, hitPoints - damage);
    hitPointsChanged.Invoke(hitPoints);
    UpdateHealOffer();
    if (!PlayerKitRules::IsDeadly(hitPoints)) return;
    if (creditedPlayer && hooks_ != nullptr) hooks_->CreditKill(*creditedPlayer);
    Die();
}

void FirstPersonBody::HealPlayer(float amount) {
    // The hit points are tested as well as the flag, so a body already at a deadly value cannot be
    // healed back.
    if (PlayerKitRules::IsDeadly(hitPoints) || dead_) return;
    if (!IsPositiveNumber(amount)) {
        Log::Warning("{}: heal {} ignored (not a positive number)", name(), amount);
        return;
    }
    hitPoints = std::min(maximumHitPoints, hitPoints + amount);
    hitPointsChanged.Invoke(hitPoints);
    UpdateHealOffer();
}

void FirstPersonBody::RemoveHunger() {
    hungerPoints = 0;
    needsChanged.Invoke(hungerPoints, thirstPoints);
}

void FirstPersonBody::RemoveThirst() {
    thirstPoints = 0;
    needsChanged.Invoke(hungerPoints, thirstPoints);
}

void FirstPersonBody::SetMirroredHitPoints(float value) {
    if (!std::isfinite(value)) {
        Log::Warning("{}: mirrored hit points {} ignored (not a number)", name(), value);
        return;
    }
    // Taken as it is: no clamp to the maximum, no heal offer and no death step, so a mirrored 0
    // leaves isDead() false.
    hitPoints = value;
    hitPointsChanged.Invoke(hitPoints);
}

void FirstPersonBody::UpdateHealOffer() {
    if (hooks_ != nullptr) hooks_->UpdateHealOffer(PlayerKitRules::WantsHealOffer(hitPoints));
}

void FirstPersonBody::Die() {
    // Dead before any hook runs, so a hook that hurts or heals the body changes nothing.
    dead_ = true;
    PlayDeathSound();
    // Without hooks the body is still dead and its sound has been played.
    if (hooks_ == nullptr) return;
    hooks_->PlayerDead();
    hooks_->MarkAvatarDead();
    hooks_->AnnounceDeath();
    hooks_->LogDeathEvent();
    hooks_->OfferRevive();
}

void FirstPersonBody::PlayDeathSound() {
    const AudioClip& clip =
        PlayerKitRules::DeathSoundFor(characterNumber, deathSound, deathSoundAlt);
    if (clip.empty()) return;
    // A source on the body is preferred; without one the clip plays at the body's position.
    if (auto* source = GetComponent<AudioSource>()) {
        source->PlayOneShot(clip);
    } else {
        AudioSource::PlayClipAtPoint(clip, transform().position());
    }
}

UsableObject* FirstPersonBody::LookedAtUsable() const {
    if (dead_) return nullptr;
    const Transform& from = eye ? eye->transform() : transform();
    // The prompt asks every frame; with no usable object in reach the ray cannot end on one.
    if (!UsableObject::AnyWithin(from.position(), useDistance)) return nullptr;
    // Only the nearest hit counts, so a wall in front of a usable object blocks it. The player's
    // own colliders are skipped because the ray starts inside or close to them.
    auto hit = NearestHitExcept(from.position(), from.forward(), useDistance, kShotMask,
                                avatar ? avatar.get() : &transform().root().gameObject());
    if (!hit) return nullptr;
    GameObject& object = *hit->gameObject;
    // The tag may sit on the pickup's root while the collider is a child part.
    const bool usable =
        object.CompareTag(kUsableTag) || (hit->root && hit->root->CompareTag(kUsableTag));
    if (!usable) return nullptr;
    // A tagged object with no UsableObject on it or its parents still gives null, and Use then
    // returns false.
    return object.GetComponentInParent<UsableObject>();
}

bool FirstPersonBody::Use() {
    UsableObject* target = LookedAtUsable();
    if (target == nullptr) return false;
    target->OnUsed(*this);
    return true;
}

void FirstPersonBody::OnEnable() {
    // Routines end when the object is deactivated; enabling starts the clocks again.
    if (hungerInterval > 0) StartCoroutine(HungerClock());
    if (thirstInterval > 0) StartCoroutine(ThirstClock());
    if (starvationInterval > 0) StartCoroutine(StarvationClock());
}

Routine FirstPersonBody::HungerClock() {
    for (;;) {
        co_await WaitForSeconds{hungerInterval};
        // Skipping goes back to the wait rather than ending the routine, so counting resumes once
        // hunger is switched on or eaten away. At 7 seconds a point, 0 to 100 takes 700 seconds.
        if (dead_ || !usePlayerHunger || hungerPoints >= maxHungerPoints) continue;
        hungerPoints = std::min(maxHungerPoints, hungerPoints + 1);
        needsChanged.Invoke(hungerPoints, thirstPoints);
    }
}

Routine FirstPersonBody::ThirstClock() {
    for (;;) {
        co_await WaitForSeconds{thirstInterval};
        if (dead_ || !usePlayerThirst || thirstPoints >= maxThirstPoints) continue;
        // The cap holds for fractional values too: 99.5 becomes 100, not 100.5.
        thirstPoints = std::min(maxThirstPoints, thirstPoints + 1);
        needsChanged.Invoke(hungerPoints, thirstPoints);
    }
}

Routine FirstPersonBody::StarvationClock() {
    for (;;) {
        co_await WaitForSeconds{starvationInterval};
        // Two full needs hurt no more than one. At 5 damage every 3 seconds, 200 hit points last
        // 40 ticks, or 120 seconds. This clock runs independently of the needs, so the first loss
        // can come any time within an interval after a need fills.
        const bool starving = (usePlayerHunger && hungerPoints >= maxHungerPoints) ||
                              (usePlayerThirst && thirstPoints >= maxThirstPoints);
        if (starving && !dead_) ApplyDamage(starvationDamage);
    }
}

}  // namespace pinehunt
