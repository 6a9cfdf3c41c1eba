/*
 * Hides hunters from creatures inside a safe zone and switches navigation hints at a house's
 * boundary. SafeZone pairs a named hold on the hunter's body with edits to the living creatures'
 * target lists, so entry and exit must use the same reason. HouseBoundary keeps no state and only
 * toggles the objects it was given.
 */
#include "creatures/SafeZone.h"

#include "match/AIManager.h"
#include "match/NetworkPlayer.h"
#include "platform/engine/Engine.h"
#include "platform/kits/creature/CreatureAI.h"
#include "platform/kits/player/FirstPersonBody.h"
#include "platform/physics/Collider.h"
#include "profile/Constants.h"

namespace pinehunt {

namespace {

// The tag sits on the collider's object but NetworkPlayer on its direct parent; a tagged object
// without a parent gives null.
NetworkPlayer* PlayerOf(Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return nullptr;
    Transform* parent = other.transform().parent();
    return parent != nullptr ? parent->gameObject().GetComponent<NetworkPlayer>() : nullptr;
}

// Calls fn for each creature still present and alive; without an AIManager it does nothing.
template <typename Fn>
void ForEachLivingCreature(Fn fn) {
    AIManager* population = AIManager::Instance();
    if (population == nullptr) return;
    for (const Ref<CreatureAI>& c : population->AllBotsBigFoot)
        if (c && !c->isDead()) fn(*c);
}

}  // namespace

void SafeZone::OnTriggerEnter(Collider& other) {
    NetworkPlayer* player = PlayerOf(other);
    if (player == nullptr) return;
    if (FirstPersonBody* body = player->body()) body->hiddenBy.Hold(kReason);
    GameObject& target = player->gameObject();
    ForEachLivingCreature([&](CreatureAI& c) {
        // A creature may be chasing the avatar or the collider's own object, so both are compared.
        // The list entry removed is the avatar's.
        if (c.combatTarget() == &target || c.combatTarget() == &other.gameObject()) {
            c.ClearTarget();
            c.RemovePotentialTarget(target);
        }
    });
}

void SafeZone::OnTriggerExit(Collider& other) {
    NetworkPlayer* player = PlayerOf(other);
    if (player == nullptr) return;
    if (FirstPersonBody* body = player->body()) body->hiddenBy.Release(kReason);
    GameObject& target = player->gameObject();
    ForEachLivingCreature([&](CreatureAI& c) {
        // Creatures that were not chasing the hunter kept their entry on entry to the zone, so the
        // check prevents a duplicate.
        if (!c.HasPotentialTarget(target)) c.AddPotentialTarget(target);
    });
}

void HouseBoundary::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Player") ||
        other.gameObject().GetComponent<FirstPersonBody>() == nullptr)
        return;
    if (Constants::PlayTutorialHuntOnline() && !Constants::IsGameplayTutorialComplete()) return;
    for (const Ref<GameObject>& e : navigationElements)
        if (e) e->SetActive(false);
}

void HouseBoundary::OnTriggerExit(Collider& other) {
    if (!other.gameObject().CompareTag("Player") ||
        other.gameObject().GetComponent<FirstPersonBody>() == nullptr)
        return;
    // Comes before the tutorial check, which would otherwise leave the navigator hidden.
    if (navigator) navigator->SetActive(true);
    if (Constants::PlayTutorialHuntOnline() && !Constants::IsGameplayTutorialComplete()) return;
    for (const Ref<GameObject>& e : navigationElements)
        if (e) e->SetActive(true);
}

}  // namespace pinehunt
