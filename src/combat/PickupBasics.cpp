/*
 * Helpers shared by the pickups, covering naming, removal, sound and access to the local hunter.
 * The hunter is looked up anew on each call through the match manager, and the weapon set and
 * capsule are reached through it, so a missing link ends the work quietly.
 */
#include "combat/PickupBasics.h"

#include <string>

#include "match/GameManager.h"
#include "match/NetworkPlayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/kits/player/FirstPersonBody.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace pinehunt::PickupBasics {

void NameUniquely(GameObject& pickup, const NetworkView* view) {
    if (view == nullptr || !view->networked()) return;
    // Call this once per pickup, since the number is appended to the current name: with view 42,
    // "Bait" becomes "Bait42", and a second call would make it "Bait4242".
    pickup.setName(pickup.name() + std::to_string(view->viewId()));
}

void DestroyIfMine(GameObject& pickup, NetworkView* view) {
    // The destroyRequested test keeps a pickup that is already on its way out from being destroyed
    // twice.
    if (view == nullptr || !view->IsMine() || pickup.destroyRequested()) return;
    if (!NetworkClient::Current().Destroy(pickup)) {
        Log::Warning("pickup '{}' could not be removed after its lifetime", pickup.name());
    }
}

void PlayAt(const AudioClip& clip, Vector3 at) {
    if (!clip.empty()) AudioSource::PlayClipAtPoint(clip, at, kSoundVolume);
}

NetworkPlayer* LocalHunter() {
    return GameManager::myNetworkPlayer();
}

WeaponSet* LocalWeapons() {
    NetworkPlayer* hunter = LocalHunter();
    return hunter != nullptr ? hunter->weapons() : nullptr;
}

void IgnoreLocalCapsule(GameObject& pickup) {
    NetworkPlayer* hunter = LocalHunter();
    FirstPersonBody* body = hunter != nullptr ? hunter->body() : nullptr;
    if (body == nullptr || !body->gameObject().activeInHierarchy()) return;
    Collider* capsule = body->GetComponent<Collider>();
    if (capsule == nullptr) return;
    // Passing true also takes in colliders on inactive children, and each one is paired with the
    // capsule separately.
    for (Collider* part : pickup.GetComponentsInChildren<Collider>(true))
        Physics::IgnoreCollision(*part, *capsule);
}

}  // namespace pinehunt::PickupBasics
