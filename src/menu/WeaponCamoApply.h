#pragma once
// The camouflage applier of a set of weapon models (the menu's gun models, a hunter's
// weapon set in the match): the models by menu weapon number and the camouflage materials
// by camouflage number (entry 0 is never read: camouflage 0 is the default materials).
//
// selectedCamoInMenu() is the camouflage applied last by any applier on the device, -1
// until the first application. An applier that is shown registers itself, 1 second later,
// as the weapon tab's camoManager.weaponCamoApply when the weapon tab exists.

#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/media/Material.h"

namespace pinehunt {

class WeaponCamoApplyInfo;

class WeaponCamoApply : public Component {
  public:
    std::vector<Ref<WeaponCamoApplyInfo>> weaponApplyInfo;  // indexed by weapon number
    std::vector<MaterialRef> CamosMaterials;                // indexed by camouflage number
    // The applier of the local player's weapon set in a match: its table dresses dropped
    // weapons (ApplyCamoWeaponOnItemDrop).
    bool localPlayerSet = false;

    // Applies camouflage `CamoNumber` to model `weaponNumber`. A weapon number without a
    // model is logged and skipped.
    void ApplyCamo(int weaponNumber, int CamoNumber);
    // Applies to a given model of this applier (the model's own ApplyCamoWeapon).
    int ApplyCamoTo(WeaponCamoApplyInfo& model, int CamoNumber);

    static int selectedCamoInMenu();
    // The local player's applier in a match, or null.
    static WeaponCamoApply* LocalPlayers();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace pinehunt
