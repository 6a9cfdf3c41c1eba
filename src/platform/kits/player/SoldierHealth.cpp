/*
 * Tracks a bot's hit points and shows its death once. Shots arrive through ReceiveShot and take
 * the ApplyDamage path, which reports to the hooks, whereas a synchronised value is stored
 * directly and reports nothing. Neither path calls PresentDeath; the caller has to do that.
 */
#include "platform/kits/player/SoldierHealth.h"

#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Transform.h"
#include "platform/engine/media/AudioSource.h"

namespace pinehunt {

void SoldierHealth::ApplyDamage(float damage, std::optional<int> creditedPlayer) {
    // Hits after death stop here, so a kill is not credited twice.
    if (hitPoints <= 0) return;
    if (!std::isfinite(damage) || damage <= 0) {
        Log::Warning("{}: damage {} ignored (not a positive number)", name(), damage);
        return;
    }
    hitPoints -= damage;
    if (hitPoints <= 0) {
        hitPoints = 0;
        if (creditedPlayer && hooks_ != nullptr) hooks_->CreditKill(*creditedPlayer);
    }
    // Only the sent value is truncated: 100 less 30.5 leaves 69.5 here and sends 69.
    if (hooks_ != nullptr) hooks_->SendHealth(static_cast<int>(hitPoints));
}

void SoldierHealth::SetSyncedHitPoints(float value) {
    if (!std::isfinite(value)) {
        Log::Warning("{}: synchronised hit points {} ignored (not a number)", name(), value);
        return;
    }
    hitPoints = value;
}

SoldierDeath SoldierHealth::PresentDeath() {
    if (deathShown_) return SoldierDeath::None;
    // Set before the event below, so a listener that calls PresentDeath again gets None.
    deathShown_ = true;
    SoldierDeath shown = SoldierDeath::None;
    if (bodyParts <= 1) {
        if (!deathSound.empty()) AudioSource::PlayClipAtPoint(deathSound, transform().position());
        if (!deadBodyTemplate.empty())
            Instantiate(deadBodyTemplate, transform().position(), transform().rotation());
        if (modelObject) modelObject->SetActive(false);
        shown = SoldierDeath::Body;
    } else if (!ragdollActive) {
        ragdollActive = true;
        shown = SoldierDeath::Ragdoll;
    }
    deathPresented.Invoke(shown);
    return shown;
}

}  // namespace pinehunt
