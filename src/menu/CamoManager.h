#pragma once
// The camouflage strip of the weapon tab: one slot per camouflage number, filled from the
// previewed weapon's offers; previewing a camouflage dresses both menu weapon models, and
// equips it when it is available (camouflage 0, bought, or free); the buy button buys the
// one previewed last.
//
// Every operation acts on the weapon selected on the weapon tab (WeaponManager), and does
// nothing (logged) when there is none. Main loop only.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Text.h"

namespace pinehunt {

class WeaponCamoApply;
struct MenuWeaponData;

struct CamoItem {
    Ref<GameObject> slot;  // the strip's slot object
    int32_t itemPrice = 0;
    bool isExterNalUnlock = false;
    std::string UnlockText;
};

class CamoManager : public Component {
  public:
    std::vector<CamoItem> camos;  // indexed by camouflage number
    Ref<GameObject> buyButton;
    Ref<Text> price;
    Ref<Text> unlockText;  // its parent object is the unlock-hint box
    Ref<WeaponCamoApply> weaponCamoApply;
    Ref<WeaponCamoApply> weaponCamoApplyWeapon;

    static int selectedCamoInScreen();

    void SetCamoValuesForWeapon(const MenuWeaponData& weapon);
    void PrevieCamo(int camoIndex);
    void BuyChemoCoins();
    void DisplayCamoOnWeapon(int camoIndex);

    // The unlock-hint box (the parent of unlockText), for the scene and tests.
    GameObject* UnlockHintBox() const;
};

}  // namespace pinehunt
