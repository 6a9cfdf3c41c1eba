#pragma once
// On one weapon model (in the menu, on a hunter's weapon in the match, on a dropped
// weapon): its renderers with the material slots that wear a camouflage, its applier, its
// menu weapon number and the camouflage applied last.
//
// Dress() is the one material-swapping routine: every apply path ends in it. It runs on
// the main loop and touches only this model's renderers and particles.

#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/media/Material.h"
#include "platform/engine/media/Renderer.h"

namespace pinehunt {

class WeaponCamoApply;

struct WeaponCamoInfo {
    Ref<Renderer> rendrer;
    std::vector<int32_t> materialIndexs;
    // The default material of each listed slot, in the same order; for a renderer with no
    // listed slot, entry 0 is its default material.
    std::vector<MaterialRef> defualtMaterial;
};

class WeaponCamoApplyInfo : public Component {
  public:
    std::vector<WeaponCamoInfo> weaponCamosinfo;
    Ref<WeaponCamoApply> weaponCamoApply;
    int32_t weaponNumberInMenu = 0;
    int32_t appliedChemo = 0;

    // Applies the stored equipped camouflage of weaponNumberInMenu (default 0).
    void ApplyCamoWeapon();
    // Applies camouflage `camonumber` through this model's applier.
    void ApplyCamoWeapon(int camonumber);
    // On a weapon object in the match: the same steps on this model, with the material
    // table of the local player's weapon set (this model's own applier when there is none).
    void ApplyCamoWeaponOnItemDrop(int CamoNumber);
    int GetCamoNumber() const { return appliedChemo; }

    // Puts camouflage `camo` of `camosMaterials` on every renderer. A number of -1 or past
    // the table (or naming no material) means the weapon's own look (0), with a warning;
    // a listed slot the renderer does not have, or one without a default, is skipped with a
    // warning. Returns the camouflage actually worn.
    int Dress(int camo, const std::vector<MaterialRef>& camosMaterials);
};

}  // namespace pinehunt
