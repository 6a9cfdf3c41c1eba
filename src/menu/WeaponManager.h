#pragma once
// The weapon tab: preview a weapon on its model and the preview character, show its
// statistics, price and unlock buttons, buy it for coins or unlock it with a rewarded ad,
// equip it, and drive the camouflage strip of the previewed weapon.
//
// Stored numbers ("_CurrentWeapon", "_PreviewedWeapon") index `weapons`; one outside the
// list falls back to the first owned entry with a warning. Lifecycle: registers as
// instance when created (the first live one keeps it); each showing stores the
// owned-from-start entries and previews the current weapon. Main loop only.

#include <cstdint>
#include <vector>

#include "menu/LoadoutData.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"

namespace pinehunt {

class CamoManager;

struct WeaponItem : MenuWeaponData {
    Ref<GameObject> selectedImage;
    Ref<GameObject> equippedDot;
};

class WeaponManager : public Component {
  public:
    static constexpr int kDefaultWeapon = 6;

    std::vector<WeaponItem> weapons;
    Ref<CamoManager> camoManager;
    Ref<GameObject> buyButton;
    Ref<Button> btnRewardedAd;
    Ref<Text> accuracyText;
    Ref<Text> rangeText;
    Ref<Text> damageText;
    Ref<Text> coinPriceText;
    Ref<GameObject> camoScroller;

    static WeaponManager* instance();
    // The previewed weapon's position in `weapons`, -1 before any preview.
    static int currentlySelectedWeapon();
    // The previewed weapon's entry, or null.
    const WeaponItem* SelectedWeapon() const;

    int CurrentWeapon() const;  // "_CurrentWeapon", checked
    void CurrentWeapon(int value);
    int PreviewedWeapon() const;  // "_PreviewedWeapon", checked
    void PreviewedWeapon(int value);

    bool IsOwned(int weaponIndex) const;

    void PreviewWeapon(int weaponIndex);
    void BuyWeaponCoins();
    void EquipWeapon();
    void PurchaseWeapon();
    void EquipDotReset();
    // As for characters: the unlock bound is the weapon selected now.
    void InitRewardButton();

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

  private:
    void Purchase(int weaponIndex);
    void ShowCamouflagesOf(const WeaponItem& weapon);
    void PoseCharacterFor(const WeaponItem& weapon);
    int Checked(int stored, const char* key) const;
};

}  // namespace pinehunt
