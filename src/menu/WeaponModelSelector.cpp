/*
 * Shows preview guns by menu weapon number. EnableSelectedGun hides all models, then shows,
 * dresses and sounds the one stored as previewed, whereas ShowModel only adds a model and relies
 * on its caller to run HideAll first.
 */
#include "menu/WeaponModelSelector.h"

#include "menu/LoadoutMenuPort.h"
#include "menu/MenuWidgets.h"
#include "menu/WeaponCamoApply.h"
#include "menu/WeaponCamoApplyInfo.h"
#include "menu/WeaponManager.h"
#include "platform/engine/Log.h"
#include "profile/Constants.h"
#include "profile/StoredKeys.h"

namespace pinehunt {

void WeaponModelSelector::HideAll() {
    for (const Ref<GameObject>& model : gunModels)
        MenuWidgets::SetVisible(model, false);
}

void WeaponModelSelector::ShowModel(int weaponIndex) {
    if (weaponIndex < 0 || weaponIndex >= static_cast<int>(gunModels.size())) {
        Log::Warning("weapon {} has no preview model", weaponIndex);
        return;
    }
    MenuWidgets::SetVisible(gunModels[static_cast<size_t>(weaponIndex)], true);
}

void WeaponModelSelector::EnableSelectedGun() {
    HideAll();
    WeaponManager* tab = WeaponManager::instance();
    // The tab checks the number against its own weapon list, and without a tab the stored number
    // comes unchecked. The range test below is needed either way, as gunModels has a length of its
    // own.
    const int previewed =
        tab != nullptr ? tab->PreviewedWeapon() : ProfileKeys::PreviewedWeapon.Read();
    if (previewed < 0 || previewed >= static_cast<int>(gunModels.size())) {
        Log::Warning("weapon {} has no preview model", previewed);
        return;
    }
    GameObject* model = gunModels[static_cast<size_t>(previewed)].get();
    if (model == nullptr) return;
    model->SetActive(true);
    // While nothing has been applied on the device, the model keeps the materials it has.
    if (WeaponCamoApply::selectedCamoInMenu() != -1) {
        if (WeaponCamoApplyInfo* info = model->GetComponent<WeaponCamoApplyInfo>())
            info->ApplyCamoWeapon(Constants::GetCurrentCamoEquipped(previewed, 0));
    }
    loadoutMenuPort.Get().PlayGunSound(previewed);
}

void WeaponModelSelector::OnDisable() {
    HideAll();
}

}  // namespace pinehunt
