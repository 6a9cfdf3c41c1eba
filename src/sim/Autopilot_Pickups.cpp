// The autopilot's detours to pickups: ammunition when the weapon in hand runs short, a
// medical kit when it carries none. It walks there, looks at the pickup and presses the
// HUD's pick-up button, as a player would.

#include <algorithm>
#include <cmath>

#include "combat/AmmoPickup.h"
#include "combat/HealthPickup.h"
#include "match/GameManager.h"
#include "match/NetworkPlayer.h"
#include "match/UIManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ui/Button.h"
#include "platform/kits/player/FirstPersonBody.h"
#include "platform/kits/player/UsableObject.h"
#include "platform/kits/player/WeaponSet.h"
#include "sim/Autopilot.h"

namespace pinehunt {

namespace {

constexpr float kDetour = 40;         // pickups farther away are not worth the walk
constexpr float kInReach = 1.8f;      // close enough to look down at it and use it
constexpr float kGiveUpSeconds = 25;  // a pickup not reached by then is passed by

struct Needs {
    bool ammo = false;
    bool kit = false;
    bool any() const { return ammo || kit; }
};

// Reads the needs afresh on each call from the weapon in hand and the match's medical kit count,
// so a swap of weapon can change what PickupGoal looks for.
Needs WhatItNeeds(NetworkPlayer& p) {
    Needs needs;
    WeaponSet* weapons = p.weapons();
    const Weapon* w = weapons != nullptr ? weapons->currentWeaponBehaviour() : nullptr;
    // Short means less in reserve than one clip, capped by the most the weapon may hold. With a
    // clip of 30 and a maximum of 90, 29 is short and 30 is not; with a clip of 8 and a maximum of
    // 5, a full reserve of 5 is enough.
    if (w != nullptr && !w->unarmed() && w->maxAmmo() > 0)
        needs.ammo = w->ammo < std::min(w->bulletsPerClip(), w->maxAmmo());
    if (GameManager* m = GameManager::instance())
        needs.kit = m->healthkitInHand <= 0 && m->maxHealthkit > 0;
    return needs;
}

// A HealthPickup settles the answer by its own flags, and one with no items left never helps;
// AmmoPickup is looked for only on objects without one.
bool Helps(const GameObject& o, const Needs& needs) {
    if (const HealthPickup* h = o.GetComponent<HealthPickup>()) {
        if (h->itemCount <= 0) return false;
        return (needs.ammo && h->Bullet) || (needs.kit && h->HealKit);
    }
    return needs.ammo && o.GetComponent<AmmoPickup>() != nullptr;
}

}  // namespace

// Keeps the chosen pickup from call to call while it still helps and its time lasts, so a nearer
// one does not pull the hunter off its way; it searches again only once that choice is dropped.
std::optional<Vector3> Autopilot::PickupGoal() {
    NetworkPlayer* p = player();
    if (p == nullptr || p->body() == nullptr || p->body()->isDead()) return std::nullopt;
    const Needs needs = WhatItNeeds(*p);
    GameObject* current = pickup_.get();
    if (current != nullptr && (current->destroyRequested() || !Helps(*current, needs) ||
                               Time::time() > pickupGiveUpAt_)) {
        // Only a timeout bars the pickup; one dropped because the need went away can be chosen
        // again later.
        if (Time::time() > pickupGiveUpAt_) passedPickups_.push_back(*current);
        pickup_.reset();
        current = nullptr;
    }
    std::erase_if(passedPickups_, [](const Ref<GameObject>& r) { return !r; });
    if (current == nullptr && needs.any()) {
        // Starting at the limit makes it exclusive: a pickup at exactly 40 is refused, and of 30,
        // 35 and 20 the last wins.
        float best = kDetour;
        auto consider = [&](GameObject& o) {
            if (o.destroyRequested() || !Helps(o, needs)) return;
            if (std::find(passedPickups_.begin(), passedPickups_.end(), &o) != passedPickups_.end())
                return;
            const float d = Math::Distance(o.transform().position(), BodyPosition());
            if (d < best) {
                best = d;
                current = &o;
            }
        };
        for (HealthPickup* h : CurrentWorld().FindObjectsOfType<HealthPickup>())
            consider(h->gameObject());
        for (AmmoPickup* a : CurrentWorld().FindObjectsOfType<AmmoPickup>())
            consider(a->gameObject());
        if (current != nullptr) {
            pickup_ = current;
            // Set once per choice and not extended by later calls: a pickup chosen at 100 is
            // dropped after 125.
            pickupGiveUpAt_ = Time::time() + kGiveUpSeconds;
            ++DeviceStats().pickupsTried;
        }
    }
    if (current == nullptr) return std::nullopt;
    return current->transform().position();
}

bool Autopilot::ReachPickup() {
    GameObject* target = pickup_.get();
    NetworkPlayer* p = player();
    if (target == nullptr || p == nullptr || p->body() == nullptr) return false;
    const Vector3 at = target->transform().position();
    const Vector3 flat = at - BodyPosition();
    // Height is left out: an offset of (1, 3, 1) counts as about 1.41, within reach.
    if (std::hypot(flat.x, flat.z) > kInReach) return false;
    TurnTowards(at, false);
    FirstPersonBody& body = *p->body();
    const auto* looked = dynamic_cast<const Component*>(body.LookedAtUsable());
    // Requires the view to rest on this very pickup, since the button could otherwise act on a
    // different object.
    if (looked != nullptr && &looked->gameObject() == target) {
        UIManager* hud = UIManager::instance();
        GameObject* button = hud != nullptr ? hud->weaponPickUpButtton.get() : nullptr;
        Button* press = button != nullptr && button->activeInHierarchy()
                            ? button->GetComponent<Button>()
                            : nullptr;
        if (press != nullptr && press->Click()) {
            passedPickups_.push_back(*target);  // taken: the next need looks elsewhere
            pickup_.reset();
        }
    }
    // Also true while the view is still turning or the press fails; the deadline in PickupGoal
    // ends such a wait.
    return true;
}

}  // namespace pinehunt
