#pragma once
// The goggle power button (the HUD's goggleButtton): it cycles filling -> usable ->
// active -> filling.
//
//   OnEnable       outside the tutorial hunt the filling routine starts (at most one runs;
//                  an enable while it runs starts nothing); during the tutorial hunt the
//                  button is just made usable.
//   filling        `radar` hidden, the button unusable; every second `refilTimeCount` + 1
//                  and the fill = refilTimeCount / refillTime; at refillTime the button is
//                  usable. The count is kept across a disable, so filling resumes.
//   UsePower       refused while the power is active or the button is filling. Otherwise:
//                  tutorial step 17 (tutorial hunt in single player), the button unusable,
//                  the count 0 and the fill empty, `radar` shown, goggles on, and after
//                  `powerUpTime` StartRefillingAgain (one pending at a time).
//   StartRefillingAgain   goggles off, the count 0, filling.
// Main loop only; the goggles are GameManager::UseGoggle of the current match.

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace pinehunt {

class Button;
class GameObject;
class Image;

class PowerButton : public Component {
  public:
    static constexpr int kTutorialStep = 17;
    static constexpr float kTutorialStepDelay = 0.5f;
    static constexpr float kFillStepSeconds = 1;

    // --- Fields (declared order; construction defaults) ---------------------------------
    Ref<Image> filler;
    Ref<GameObject> radar;
    float powerUpTime = 20;
    float refillTime = 20;
    float refilTimeCount = 0;
    Ref<Button> thisButton;  // taken when created

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void UsePower();
    void StartRefillingAgain();

    bool active() const { return active_; }
    bool filling() const { return filling_; }

  private:
    void StartFilling();
    Routine Filling();
    void SetUsable(bool usable);
    void SetFill(float amount);

    RoutineHandle fillingRoutine_;
    bool filling_ = false;
    bool active_ = false;
};

}  // namespace pinehunt
