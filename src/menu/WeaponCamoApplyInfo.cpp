/*
 * Swaps the materials of one weapon model to show a camouflage. The overload without a number
 * reads the equipped one and calls the numbered overload, which goes through the applier so that
 * the number applied last on the device follows. The dropped-weapon path calls Dress directly and
 * leaves that number alone. These paths keep the result of Dress in appliedChemo.
 */
#include "menu/WeaponCamoApplyInfo.h"

#include "menu/WeaponCamoApply.h"
#include "menu/WeaponMeshEffect.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "profile/Constants.h"

namespace pinehunt {

namespace {

// Camouflage 0 gives false as well, being the default look and not a table entry; Dress therefore
// tests for 0 before it asks.
bool NamesAMaterial(int camo, const std::vector<MaterialRef>& table) {
    return camo > 0 && camo < static_cast<int>(table.size()) &&
           table[static_cast<size_t>(camo)] != nullptr;
}

}  // namespace

void WeaponCamoApplyInfo::ApplyCamoWeapon() {
    ApplyCamoWeapon(Constants::GetCurrentCamoEquipped(weaponNumberInMenu, 0));
}

void WeaponCamoApplyInfo::ApplyCamoWeapon(int camonumber) {
    WeaponCamoApply* applier = weaponCamoApply.get();
    if (applier == nullptr) {
        Log::Warning("weapon model '{}' has no camouflage applier: camouflage {} not applied",
                     gameObject().name(), camonumber);
        return;
    }
    appliedChemo = applier->ApplyCamoTo(*this, camonumber);
}

void WeaponCamoApplyInfo::ApplyCamoWeaponOnItemDrop(int CamoNumber) {
    WeaponCamoApply* table = WeaponCamoApply::LocalPlayers();
    if (table == nullptr) table = weaponCamoApply.get();
    if (table == nullptr) {
        Log::Warning("no camouflage table for dropped weapon '{}': camouflage {} not applied",
                     gameObject().name(), CamoNumber);
        return;
    }
    appliedChemo = Dress(CamoNumber, table->CamosMaterials);
}

int WeaponCamoApplyInfo::Dress(int camo, const std::vector<MaterialRef>& camosMaterials) {
    if (camo != 0 && !NamesAMaterial(camo, camosMaterials)) {
        Log::Warning("weapon model '{}': camouflage {} is not in the table; its own look is worn",
                     gameObject().name(), camo);
        camo = 0;
    }
    const MaterialRef camoMaterial =
        camo != 0 ? camosMaterials[static_cast<size_t>(camo)] : nullptr;
    const WeaponMeshEffect* effect = GetComponent<WeaponMeshEffect>();

    for (const WeaponCamoInfo& info : weaponCamosinfo) {
        Renderer* renderer = info.rendrer.get();
        if (renderer == nullptr) {
            Log::Warning("weapon model '{}': a camouflage renderer is missing; skipped",
                         gameObject().name());
            continue;
        }
        // A copy of the renderer's list is edited, so slots that are not listed keep their
        // material when the whole list is set again below.
        std::vector<MaterialRef> materials = renderer->sharedMaterials();
        if (!info.materialIndexs.empty()) {
            // Slots and defaults run in parallel: with materialIndexs {2, 0} and camouflage 0,
            // slot 2 takes default 0 and slot 0 takes default 1. A slot without a default is
            // skipped for real camouflages too, as it could not be put back afterwards.
            for (size_t j = 0; j < info.materialIndexs.size(); ++j) {
                const int slot = info.materialIndexs[j];
                if (slot < 0 || slot >= static_cast<int>(materials.size()) ||
                    j >= info.defualtMaterial.size()) {
                    Log::Warning(
                        "weapon model '{}': material slot {} of '{}' is not there; skipped",
                        gameObject().name(), slot, renderer->gameObject().name());
                    continue;
                }
                materials[static_cast<size_t>(slot)] =
                    camo != 0 ? camoMaterial : info.defualtMaterial[j];
            }
        } else {
            const MaterialRef fallback =
                info.defualtMaterial.empty() ? nullptr : info.defualtMaterial[0];
            // Without listed slots the list becomes exactly two entries, whatever the renderer had
            // before: the look and its overlay, null when the model has no effect for this number.
            materials = {camo != 0 ? camoMaterial : fallback,
                         effect != nullptr ? effect->MeshEffectFor(camo) : nullptr};
        }
        renderer->setSharedMaterials(std::move(materials));
    }
    if (effect != nullptr) effect->ShowParticleOf(camo);
    return camo;
}

}  // namespace pinehunt
