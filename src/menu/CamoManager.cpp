/*
 * Fills the camouflage strip for a weapon, previews a camouflage on the menu models, and equips or
 * sells it. SetCamoValuesForWeapon copies the weapon's offers into the slots, and PrevieCamo later
 * reads price and unlock text from there, so the strip has to be filled first. A preview also
 * records the chosen number, which is the only thing that tells BuyChemoCoins what to buy.
 * Ownership and the equipped look live in the profile, per weapon and camouflage number.
 */
#include "menu/CamoManager.h"

#include <cstdint>
#include <string>

#include "menu/LoadoutData.h"
#include "menu/LoadoutMenuPort.h"
#include "menu/MenuWidgets.h"
#include "menu/WeaponCamoApply.h"
#include "menu/WeaponManager.h"
#include "platform/engine/DeviceLocal.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "profile/CoinLedger.h"
#include "profile/Constants.h"

namespace pinehunt {

namespace {

using MenuWidgets::SetText;
using MenuWidgets::SetVisible;

// One value per device, shared by every CamoManager on it and kept when the component goes away.
// It starts at 0, the weapon's own look.
const DeviceLocal<int> g_selectedCamoInScreen{0};

const MenuWeaponData* SelectedWeapon() {
    WeaponManager* tab = WeaponManager::instance();
    return tab != nullptr ? tab->SelectedWeapon() : nullptr;
}

}  // namespace

int CamoManager::selectedCamoInScreen() {
    return g_selectedCamoInScreen.get();
}

GameObject* CamoManager::UnlockHintBox() const {
    const Text* t = unlockText.get();
    if (t == nullptr) return nullptr;
    Transform* parent = t->transform().parent();
    return parent != nullptr ? &parent->gameObject() : nullptr;
}

void CamoManager::SetCamoValuesForWeapon(const MenuWeaponData& weapon) {
    // Everything is hidden first, or slots offered by the previously shown weapon would stay
    // visible beside this one's.
    for (const CamoItem& item : camos)
        SetVisible(item.slot, false);
    for (const camoSetting& s : weapon.CamoSetting) {
        // camoIndex is a position in camos, not in the weapon's offer list: with 8 slots, 0 to 7
        // are accepted and 8 is skipped, while the remaining offers are still filled in.
        if (s.camoIndex < 0 || s.camoIndex >= static_cast<int>(camos.size())) {
            Log::Warning("weapon {} offers camouflage {}, which has no strip slot; skipped",
                         weapon.weaponIndex, s.camoIndex);
            continue;
        }
        CamoItem& item = camos[static_cast<size_t>(s.camoIndex)];
        SetVisible(item.slot, true);
        item.UnlockText = s.UnlockDescription;
        item.itemPrice = s.camoPrice;
        item.isExterNalUnlock = s.ExternalUnlock;
    }
}

void CamoManager::DisplayCamoOnWeapon(int camoIndex) {
    const MenuWeaponData* weapon = SelectedWeapon();
    if (weapon == nullptr) return;
    if (WeaponCamoApply* a = weaponCamoApply.get()) a->ApplyCamo(weapon->weaponIndex, camoIndex);
    if (WeaponCamoApply* a = weaponCamoApplyWeapon.get())
        a->ApplyCamo(weapon->weaponIndex, camoIndex);
}

void CamoManager::PrevieCamo(int camoIndex) {
    const MenuWeaponData* weapon = SelectedWeapon();
    if (weapon == nullptr) {
        Log::Warning("camouflage {} previewed with no weapon selected", camoIndex);
        return;
    }
    if (camoIndex < 0 || camoIndex >= static_cast<int>(camos.size())) {
        // A stored number from an older table: the weapon's own look, which is equipped.
        Log::Warning("camouflage {} is not in the strip; the own look (0) is previewed", camoIndex);
        camoIndex = 0;
    }
    DisplayCamoOnWeapon(camoIndex);
    // Recorded before the price is looked at, so a locked or unaffordable camouflage is also the
    // selected one and the buy button acts on it.
    g_selectedCamoInScreen.get() = camoIndex;
    loadoutMenuPort.Get().PlayClickSound();

    const CamoItem& item = camos[static_cast<size_t>(camoIndex)];
    const int w = weapon->weaponIndex;
    // Camouflage 0 and bought ones skip the whole block and are equipped below. An unowned one is
    // equipped only when it is not an external unlock and its price is 0 or less.
    if (camoIndex != 0 && !Constants::IsCamoPurchased(w, camoIndex)) {
        // An external unlock is never sold, whatever its price says: tested before the
        // price, or a price of 0 would equip it for free.
        if (item.isExterNalUnlock) {
            SetVisible(buyButton, false);
            if (GameObject* box = UnlockHintBox()) box->SetActive(true);
            SetText(unlockText, item.UnlockText);
            return;
        }
        if (item.itemPrice > 0) {
            // For a weapon the player does not own, the price text is still set but the button
            // stays hidden, matching the ownership test in BuyChemoCoins.
            SetVisible(buyButton, Constants::IsWeaponPurchased(w));
            SetText(price, std::to_string(item.itemPrice));
            if (GameObject* box = UnlockHintBox()) box->SetActive(false);
            return;
        }
    }
    SetVisible(buyButton, false);
    if (GameObject* box = UnlockHintBox()) box->SetActive(false);
    Constants::SetCurrentCamoEquipped(w, camoIndex);
}

void CamoManager::BuyChemoCoins() {
    const MenuWeaponData* weapon = SelectedWeapon();
    const int c = g_selectedCamoInScreen.get();
    if (weapon == nullptr || c < 0 || c >= static_cast<int>(camos.size())) {
        Log::Warning("camouflage purchase refused: no weapon or camouflage selected");
        return;
    }
    // Price and unlock flag come from the strip as it was last filled, so the strip and the
    // selected weapon must belong together when the button is pressed.
    const CamoItem& item = camos[static_cast<size_t>(c)];
    const int w = weapon->weaponIndex;
    // Only a camouflage that is for sale: priced, not yet owned, not a quest unlock, and for
    // a weapon the player owns (the buy button is hidden otherwise, but a stale binding
    // must not sell it either).
    if (c == 0 || item.itemPrice <= 0 || item.isExterNalUnlock ||
        Constants::IsCamoPurchased(w, c) || !Constants::IsWeaponPurchased(w)) {
        Log::Warning("camouflage {} of weapon {} is not for sale; purchase refused", c, w);
        return;
    }
    LoadoutMenuPort& menu = loadoutMenuPort.Get();
    // The subtraction is done in 64 bits, so it cannot overflow. With 100 coins and a price of 150
    // it gives -50 and the low-on-coins panel opens; an exact match gives 0 and goes through.
    if (static_cast<int64_t>(Constants::Coins()) - item.itemPrice < 0) {
        menu.BuyFail();
        menu.ShowLowOnCoinsPanel();
        return;
    }
    menu.BuySuccess();
    if (!CoinLedger::Spend(item.itemPrice, CoinReason::Purchase)) return;  // checked just above
    menu.UpdateCoins();
    // The purchase is recorded under the weapon and camouflage pair, so the same camouflage on
    // another weapon still has to be bought. The new one is equipped at once, without another
    // preview.
    Constants::SetCamoPurchase(w, c);
    Constants::SetCurrentCamoEquipped(w, c);
    SetVisible(buyButton, false);
    if (GameObject* box = UnlockHintBox()) box->SetActive(false);
}

}  // namespace pinehunt
