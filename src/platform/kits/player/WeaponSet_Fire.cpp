// Firing and reloading of the weapon in hand.

#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/kits/player/FirstPersonBody.h"
#include "platform/kits/player/WeaponSet.h"

namespace pinehunt {

const char* FireOutcomeName(FireOutcome outcome) {
    switch (outcome) {
        case FireOutcome::Fired:
            return "Fired";
        case FireOutcome::NoWeapon:
            return "NoWeapon";
        case FireOutcome::OwnerDead:
            return "OwnerDead";
        case FireOutcome::Reloading:
            return "Reloading";
        case FireOutcome::TooSoon:
            return "TooSoon";
        case FireOutcome::StartedReload:
            return "StartedReload";
        case FireOutcome::OutOfAmmo:
            return "OutOfAmmo";
    }
    // Reached only by a value outside the enumerators. Leaving out a default case lets compilers
    // warn when a new enumerator has no name here.
    return "?";
}

Transform& WeaponSet::aimTransform() const {
    return aimObject ? aimObject->transform() : transform();
}

// The first refusal that applies decides the outcome: a dead owner with an empty clip gives
// OwnerDead and starts no reload.
FireOutcome WeaponSet::FireCurrent() {
    Weapon* w = currentWeaponBehaviour();
    if (w == nullptr || w->unarmed() || !w->haveWeapon) return FireOutcome::NoWeapon;
    if (body && body->isDead()) return FireOutcome::OwnerDead;
    if (w->doReload()) return FireOutcome::Reloading;
    // An empty clip answers the trigger with a reload at once, whatever the fire rate.
    if (!w->HasRoundReady()) {
        // StartReload also fails when the reserve is empty or the set is inactive; the outcome is
        // then OutOfAmmo.
        if (!w->nonReloadWeapon() && StartReload(*w)) return FireOutcome::StartedReload;
        return FireOutcome::OutOfAmmo;
    }
    const double now = Time::time();
    // With fireRate 0.1 and the last shot at 5.00, a trigger at 5.05 is too soon and one at 5.20
    // fires. The far negative initial lastFireTime lets the first shot through.
    if (now - w->lastFireTime < w->fireRate()) return FireOutcome::TooSoon;

    // Count the shot first: a listener or receiver below sees the weapon after it.
    if (w->nonReloadWeapon()) {
        --w->ammo;
    } else {
        --w->bulletsLeft;
    }
    w->lastFireTime = now;
    // Listeners may destroy the weapon, so this reference is tested before `w` is used again.
    Ref<Weapon> shooting(w);
    fired.Invoke(*w);

    if (shooting && w->definition().firesRay) {
        const Transform& aim = aimTransform();
        ShotRequest request;
        request.origin = aim.position();
        request.direction = aim.forward();
        request.range = w->range();
        request.damage = w->damage();
        request.attacker = shooterActor;
        request.mask = rayMask;
        request.shooter = shooter ? shooter.get() : &transform().root().gameObject();
        const ShotResult result = FireShot(request);
        shotLanded.Invoke(result);
    }

    // A listener may have changed the slot in hand. Without this test LoseWeapon(currentWeapon)
    // could take away the wrong weapon, or a reload could start on one that is put away.
    if (shooting && currentWeaponBehaviour() == w) {
        if (w->definition().removeWhenEmpty && w->IsEmpty()) {
            LoseWeapon(currentWeapon);
        } else if (!w->nonReloadWeapon() && w->bulletsLeft == 0 && w->definition().autoReload) {
            StartReload(*w);
        }
    }
    UpdateAmmoDisplay();
    return FireOutcome::Fired;
}

bool WeaponSet::ReloadCurrent() {
    Weapon* w = currentWeaponBehaviour();
    if (w == nullptr || w->unarmed() || !w->haveWeapon) return false;
    if (body && body->isDead()) return false;
    return StartReload(*w);
}

bool WeaponSet::StartReload(Weapon& w) {
    if (w.nonReloadWeapon() || w.doReload()) return false;
    if (w.ammo <= 0 || w.bulletsLeft >= w.bulletsPerClip()) return false;
    // Checked before the flag is set: with no routine running, nothing would finish the reload and
    // clear it.
    if (!gameObject().activeInHierarchy()) return false;
    w.reloading_ = true;
    reload_ = StartCoroutine(ReloadRoutine(Ref<Weapon>(w)));
    return true;
}

void WeaponSet::OnDisable() {
    CancelReload();
}

// Rounds move only at the end of ReloadRoutine, so a cancelled reload leaves both counts as they
// were. The handle does not say which weapon it belongs to, so the flag is cleared on every slot;
// calling this with no reload running is harmless.
void WeaponSet::CancelReload() {
    if (reload_.valid()) StopCoroutine(reload_);
    reload_ = {};
    for (const auto& ref : weaponOrder) {
        if (Weapon* w = ref.get()) w->reloading_ = false;
    }
}

Routine WeaponSet::ReloadRoutine(Ref<Weapon> weapon) {
    co_await WaitForSeconds{weapon->definition().reloadTime};
    Weapon* w = weapon.get();
    // Dropped even when the weapon is gone, so that a later CancelReload does not try to stop this
    // finished routine.
    reload_ = {};
    if (w == nullptr) co_return;
    // Worked out after the wait, so ammunition gained meanwhile counts. With a clip of 30, 12
    // loaded and 10 in reserve, room is 18 and 10 move, leaving 22 and 0. An overfilled clip gives
    // negative room, which the max turns into no move.
    const int room = w->bulletsPerClip() - w->bulletsLeft;
    const int moved = std::max(0, std::min(room, w->ammo));
    w->bulletsLeft += moved;
    w->ammo -= moved;
    w->reloading_ = false;
    UpdateAmmoDisplay();
}

}  // namespace pinehunt
