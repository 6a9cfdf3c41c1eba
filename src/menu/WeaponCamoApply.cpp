/*
 * Dresses weapon models by number or by reference, both through ApplyCamoTo, which lets the model
 * swap its own materials and then stores the camouflage really worn in a number shared by the
 * device. Enabling publishes the applier at once as the local player's, when flagged so, and after
 * a delay to the weapon tab's camouflage manager. Disabling cancels the delayed step and withdraws
 * the first.
 */
#include "menu/WeaponCamoApply.h"

#include "menu/CamoManager.h"
#include "menu/WeaponCamoApplyInfo.h"
#include "menu/WeaponManager.h"
#include "platform/engine/DeviceLocal.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace pinehunt {

namespace {

constexpr float kRegisterDelay = 1;

const DeviceLocal<int> g_selectedCamoInMenu{-1};
const DeviceLocal<Ref<WeaponCamoApply>> g_localPlayers;

}  // namespace

int WeaponCamoApply::selectedCamoInMenu() {
    return g_selectedCamoInMenu.get();
}

WeaponCamoApply* WeaponCamoApply::LocalPlayers() {
    WeaponCamoApply* a = g_localPlayers.get().get();
    // An applier already marked for destruction counts as none, so a dropped weapon falls back to
    // its own applier.
    return a != nullptr && !a->destroyRequested() ? a : nullptr;
}

void WeaponCamoApply::ApplyCamo(int weaponNumber, int CamoNumber) {
    WeaponCamoApplyInfo* model = nullptr;
    if (weaponNumber >= 0 && weaponNumber < static_cast<int>(weaponApplyInfo.size())) {
        model = weaponApplyInfo[static_cast<size_t>(weaponNumber)].get();
    }
    if (model == nullptr) {
        Log::Warning("camouflage applier '{}' has no model for weapon {}", gameObject().name(),
                     weaponNumber);
        return;
    }
    model->appliedChemo = ApplyCamoTo(*model, CamoNumber);
}

int WeaponCamoApply::ApplyCamoTo(WeaponCamoApplyInfo& model, int CamoNumber) {
    const int worn = model.Dress(CamoNumber, CamosMaterials);
    // The number Dress returns is kept, not the one asked for: camouflage 9 with a table of 5
    // stores 0.
    g_selectedCamoInMenu.get() = worn;
    return worn;
}

void WeaponCamoApply::OnEnable() {
    if (localPlayerSet) g_localPlayers.get() = Ref<WeaponCamoApply>(*this);
    Invoke("RegisterWithWeaponTab", kRegisterDelay, [this] {
        WeaponManager* tab = WeaponManager::instance();
        if (tab == nullptr) return;
        CamoManager* camos = tab->camoManager.get();
        // The second menu model keeps its own field; only the other applier registers.
        if (camos != nullptr && camos->weaponCamoApplyWeapon.get() != this) {
            camos->weaponCamoApply = Ref<WeaponCamoApply>(*this);
        }
    });
}

void WeaponCamoApply::OnDisable() {
    CancelInvoke("RegisterWithWeaponTab");
    // Cleared only while it still names this applier, since another one enabled later may have
    // taken the slot.
    if (g_localPlayers.get().get() == this) g_localPlayers.get().reset();
}

}  // namespace pinehunt
