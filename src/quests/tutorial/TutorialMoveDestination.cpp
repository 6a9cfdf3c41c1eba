/*
 * Lets only the player's body, among all entering colliders, report the tutorial's walking step.
 */
#include "quests/tutorial/TutorialMoveDestination.h"

#include "match/GameplayTutorialPort.h"
#include "platform/kits/player/FirstPersonBody.h"
#include "platform/kits/player/ShotRay.h"
#include "platform/physics/Collider.h"

namespace pinehunt {

void TutorialMoveDestination::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag(kPlayerTag)) return;
    // The body may sit on the collider's own object or on a parent, so both are searched.
    if (other.GetComponent<FirstPersonBody>() == nullptr &&
        other.GetComponentInParent<FirstPersonBody>() == nullptr) {
        return;
    }
    ReportTutorialStep(kStepDelay, kStep);
}

}  // namespace pinehunt
