/*
 * Each enabling starts a coroutine that waits out the delay, then deactivates the object.
 */
#include "match/shop/SelfHidingObject.h"

#include "platform/engine/GameObject.h"

namespace pinehunt {

void SelfHidingObject::OnEnable() {
    StartCoroutine(HideLater());
}

Routine SelfHidingObject::HideLater() {
    co_await WaitForSeconds{seconds};
    gameObject().SetActive(false);
}

}  // namespace pinehunt
