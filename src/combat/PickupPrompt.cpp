/*
 * Polls the local hunter's body each frame to show or hide the use button, and passes a press on
 * to that same body. Both paths look the body up afresh, so no pointer to an old avatar is kept.
 */
#include "combat/PickupPrompt.h"

#include "combat/PickupBasics.h"
#include "match/NetworkPlayer.h"
#include "platform/kits/player/FirstPersonBody.h"

namespace pinehunt {

namespace {
FirstPersonBody* LocalBody() {
    NetworkPlayer* hunter = PickupBasics::LocalHunter();
    return hunter != nullptr ? hunter->body() : nullptr;
}
}  // namespace

void PickupPrompt::Update() {
    GameObject* shown = button.get();
    if (shown == nullptr) return;
    FirstPersonBody* body = LocalBody();
    const bool usable = body != nullptr && body->gameObject().activeInHierarchy() &&
                        body->LookedAtUsable() != nullptr;
    // Switches the object only when its state differs, so SetActive is not called every frame.
    if (shown->activeSelf() != usable) shown->SetActive(usable);
}

bool PickupPrompt::UseLookedAt() {
    FirstPersonBody* body = LocalBody();
    return body != nullptr && body->Use();
}

}  // namespace pinehunt
