/*
 * Gates the tutorial reports: both report functions ask TutorialHuntRuns first and return without
 * touching the port when it says no.
 */
#include "match/GameplayTutorialPort.h"

#include "profile/Constants.h"

namespace pinehunt {

bool TutorialHuntRuns() {
    return gameplayTutorialPort.Bound() && !Constants::IsGameplayTutorialComplete();
}

void ReportTutorialStep(float delay, int step) {
    if (!TutorialHuntRuns()) return;
    gameplayTutorialPort.Get().NextTutorial(delay, step);
}

void ReportWeaponPickedUp() {
    if (!TutorialHuntRuns()) return;
    gameplayTutorialPort.Get().WeaponPickedUp();
}

}  // namespace pinehunt
