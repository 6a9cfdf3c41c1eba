/*
 * Cycles a HUD button through filling, ready and in use. Two flags steer it: filling_ marks the
 * running routine and active_ the spent power, and UsePower refuses a press while either is set.
 * The way back to filling is a delayed call under a fixed name, which both UsePower and
 * StartRefillingAgain cancel first.
 */
#include "match/PowerButton.h"

#include "match/GameManager.h"
#include "match/GameplayTutorialPort.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "profile/Constants.h"

namespace pinehunt {

void PowerButton::Awake() {
    if (!thisButton) thisButton = Ref<Button>(GetComponent<Button>());
}

void PowerButton::OnEnable() {
    if (TutorialHuntRuns()) {
        SetUsable(true);
        return;
    }
    StartFilling();
}

void PowerButton::OnDisable() {
    // A disabled button stops filling (the count is kept); a later enable resumes it.
    if (filling_) StopCoroutine(fillingRoutine_);
    filling_ = false;
}

void PowerButton::StartFilling() {
    if (filling_) return;
    if (!gameObject().activeInHierarchy()) return;
    // Raised before the routine starts: if Filling() ran to its end inside StartCoroutine, raising
    // it afterwards would leave the button marked as filling for good.
    filling_ = true;
    fillingRoutine_ = StartCoroutine(Filling());
}

Routine PowerButton::Filling() {
    if (GameObject* r = radar.get()) r->SetActive(false);
    SetUsable(false);
    // Starts from the kept count, so a fill stopped at 12 of 20 needs 8 more steps.
    while (refilTimeCount < refillTime) {
        co_await WaitForSeconds{kFillStepSeconds};
        refilTimeCount += 1;
        // refillTime is public and may change during the wait, so it is tested again before
        // dividing. A count of 5 of 20 gives 0.25.
        SetFill(refillTime > 0 ? refilTimeCount / refillTime : 1);
    }
    SetUsable(true);
    filling_ = false;
}

void PowerButton::UsePower() {
    if (active_ || filling_) return;
    if (TutorialHuntRuns() && Constants::IsSinglePlayer())
        gameplayTutorialPort.Get().NextTutorial(kTutorialStepDelay, kTutorialStep);
    SetUsable(false);
    refilTimeCount = 0;
    SetFill(0);
    if (GameObject* r = radar.get()) r->SetActive(true);
    active_ = true;
    if (GameManager* manager = GameManager::instance()) manager->UseGoggle(true);
    CancelInvoke("StartRefillingAgain");
    Invoke("StartRefillingAgain", powerUpTime, [this] { StartRefillingAgain(); });
}

void PowerButton::StartRefillingAgain() {
    CancelInvoke("StartRefillingAgain");
    active_ = false;
    if (GameManager* manager = GameManager::instance()) manager->UseGoggle(false);
    refilTimeCount = 0;
    StartFilling();
}

void PowerButton::SetUsable(bool usable) {
    if (Button* b = thisButton.get()) b->interactable = usable;
}

void PowerButton::SetFill(float amount) {
    if (Image* f = filler.get()) f->setFillAmount(amount);
}

}  // namespace pinehunt
