#pragma once
// The weapon model switcher of the selection panel: one preview model per menu weapon.
// EnableSelectedGun (bound with the menu content) shows the previewed weapon's model,
// dressed in its equipped camouflage once a camouflage has been applied in the menu, and
// plays its gun sound. Hiding the switcher hides every model. Main loop only.

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace pinehunt {

class WeaponModelSelector : public Component {
  public:
    std::vector<Ref<GameObject>> gunModels;  // by menu weapon number

    void EnableSelectedGun();
    void HideAll();
    // Shows model `weaponIndex` (nothing when there is none).
    void ShowModel(int weaponIndex);

    void OnDisable() override;
};

}  // namespace pinehunt
