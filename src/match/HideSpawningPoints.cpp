/*
 * Swaps navigation elements and the home icon as the player crosses the trigger; both events go
 * through Switch, differing only in the flag.
 */
#include "match/HideSpawningPoints.h"

#include "platform/engine/GameObject.h"
#include "platform/kits/player/FirstPersonBody.h"
#include "platform/kits/player/ShotRay.h"
#include "platform/physics/Collider.h"
#include "profile/Constants.h"

namespace pinehunt {

void HideSpawningPoints::OnTriggerEnter(Collider& other) {
    Switch(other, true);
}

void HideSpawningPoints::OnTriggerExit(Collider& other) {
    Switch(other, false);
}

void HideSpawningPoints::Switch(Collider& other, bool inside) {
    if (!other.CompareTag(kPlayerTag)) return;
    // The body may sit on the collider's own object or on a parent, so both are searched before
    // the collider is ignored.
    if (other.GetComponent<FirstPersonBody>() == nullptr &&
        other.GetComponentInParent<FirstPersonBody>() == nullptr) {
        return;
    }
    // The tutorial hunt guides the player itself: its navigation hints stay as they are.
    const bool tutorialHunt =
        Constants::PlayTutorialHuntOnline() && !Constants::IsGameplayTutorialComplete();
    if (!tutorialHunt) {
        for (const Ref<GameObject>& element : navigationElements) {
            if (GameObject* o = element.get()) o->SetActive(inside);
        }
    }
    // Outside the tutorial condition, so the icon switches during the tutorial too.
    if (GameObject* icon = homeIcon.get()) icon->SetActive(!inside);
}

}  // namespace pinehunt
