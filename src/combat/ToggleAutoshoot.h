#pragma once
// The HUD switch of automatic fire. The setting is the device value "AutoShoot" (1 = on,
// the default on a fresh install); AutoShoot() reads it and SetAutoShoot() writes it and
// refreshes the registered switch, so the button always shows the stored state.
//
// One switch per device is registered: the last one created (Awake). A destroyed switch is
// forgotten by itself (the registration is a weak reference).

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace pinehunt {

class Image;

class ToggleAutoshoot : public Component {
  public:
    Ref<Image> btnAutoshoot;
    std::string On = "autoshoot_on";
    std::string off = "autoshoot_off";
    Ref<GameObject> btnShoot;

    static bool AutoShoot();
    static void SetAutoShoot(bool on);
    // The registered switch of this device, or nullptr.
    static ToggleAutoshoot* instance();

    // Shows `On` when automatic fire is on, `off` otherwise.
    void ToggleButton();
    // The switch's button: flips the setting.
    void ToggleAutoShoot();

    void Awake() override;
};

}  // namespace pinehunt
