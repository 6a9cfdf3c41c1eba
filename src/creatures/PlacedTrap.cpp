/*
 * Closes a trap on the first Bigfoot that touches it: the tag and the creature's controller are
 * checked first, then the injury, sound and removal follow in one call.
 */
#include "creatures/PlacedTrap.h"

#include "creatures/BigfootHandler.h"
#include "platform/engine/Engine.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/net/NetworkClient.h"
#include "platform/physics/Collider.h"

namespace pinehunt {

void PlacedTrap::OnTriggerEnter(Collider& other) {
    if (closed_) return;
    GameObject& root = other.root();
    if (!other.gameObject().CompareTag("Flesh") && !root.CompareTag("Flesh")) return;
    BigfootHandler* handler = other.gameObject().GetComponentInParent<BigfootHandler>();
    if (handler == nullptr || handler->myType != BigfootHandler::BigfootType::Bigfoot) return;
    // Set before the effects, so a second body collider of the same creature cannot injure it
    // again while the object still exists.
    closed_ = true;
    if (NetworkClient::Current().isMasterClient()) handler->AskServerToSendInjury();
    if (auto* source = GetComponent<AudioSource>()) {
        if (!closingSound.empty()) source->PlayOneShot(closingSound);
    } else {
        Log::Warning("trap '{}' has no sound source for its closing sound", gameObject().name());
    }
    Destroy(gameObject());
}

}  // namespace pinehunt
