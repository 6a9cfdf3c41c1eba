#pragma once
// The HUD's use button ("PICK UP", the HUD's weaponPickUpButtton): shown while the local
// hunter looks at something it can use within reach (a pickup), hidden otherwise; pressing
// it runs the body's use action. It sits on the HUD's controls (the button itself is hidden
// most of the time, and a hidden object runs no frame hooks).
//
// Main loop only; Update reads the local avatar, which may be missing (before spawning,
// while dead): then the button is hidden.

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace pinehunt {

class PickupPrompt : public Component {
  public:
    Ref<GameObject> button;

    void Update() override;
    // The button's press: the local body's use action; false when nothing was used.
    static bool UseLookedAt();
};

}  // namespace pinehunt
