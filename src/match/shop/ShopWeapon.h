#pragma once
// One weapon entry of the shop's weapons tab. An entry knows two numbers: `weaponIndex`,
// the weapon's slot in the local player's weapon set, and `menuNumber`, its number in the
// profile (the owned flag "WeaponPurchased" + n and the stored ammunition "Weapon" + n),
// which is the slot unless the content says otherwise (menu weapon 0 sits in slot 13).
//
// Life cycle:
//   Awake      takes the shop instance when `shopHandler` is unset; isPurchased = the
//              stored owned flag.
//   Start      defaultAmmo = the slot's ammunition; weaponAmmo = the stored ammunition
//              (default defaultAmmo), shown and given to the slot; carried and owned marks.
//   OnEnable   (after Start) weaponAmmo = the slot's ammunition, shown; owned marks.
//
// BuyWeapon, BuyAmmo, EquipWeapon and UnlockWeapon are bound to the entry's buttons (or,
// for UnlockWeapon, left to the content). Each does nothing without a match manager, a
// local avatar's weapon set or the entry's slot in it (the last logged), and the coins are
// taken only once the weapon or the ammunition can be given. During the tutorial hunt a
// bought weapon is owned for the match only. EquipWeapon takes a weapon that is carried
// already in hand; otherwise, with two slots carried, it opens the swap panel. Main loop
// only.

#include <cstdint>
#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace pinehunt {

class Button;
class GameObject;
class ShopHandler;
class Text;
class Weapon;
class WeaponSet;

class ShopWeapon : public Component {
  public:
    Ref<Button> equipButton;
    Ref<Button> buyButton;
    Ref<Button> buyAmmoButton;
    Ref<GameObject> equippedImage;
    Ref<GameObject> purchasedImage;
    Ref<Text> ammoText;
    bool isPurchased = false;
    int32_t weaponIndex = 0;            // slot in the weapon set
    std::optional<int32_t> menuNumber;  // number in the profile; none: weaponIndex
    int32_t weaponAmmo = 0;
    int32_t defaultAmmo = 0;
    int32_t weaponPrice = 0;
    int32_t ammoPrice = 0;
    int32_t ammoToAdd = 0;
    Ref<ShopHandler> shopHandler;
    bool isUnarmed = true;  // until this entry first equips a weapon

    int32_t MenuNumber() const { return menuNumber.value_or(weaponIndex); }

    void Awake() override;
    void Start() override;
    void OnEnable() override;

    void BuyWeapon();
    void BuyAmmo();
    void EquipWeapon();
    // What a purchase gives, without the charge, the sound, the message and the equip.
    void UnlockWeapon();
    // Takes `price` coins when the balance holds them (a negative price is refused).
    bool CanPurchase(int32_t price);

    // The local avatar's weapon set, or null.
    static WeaponSet* LocalWeapons();

  private:
    // The entry's weapon in the local set; null (logged once) when the slot is missing.
    Weapon* SlotWeapon();
    void ShowAmmo();
    void ShowOwned();
    void ShowCarried(bool carried);

    bool started_ = false;
    bool missingSlotLogged_ = false;
};

}  // namespace pinehunt
