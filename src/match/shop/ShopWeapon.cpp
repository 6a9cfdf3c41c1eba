/*
 * Runs one weapon entry of the in-match shop, selling the weapon and its ammunition and putting
 * the weapon in the local player's hands. Start moves the stored ammunition into the weapon's
 * slot; from then on the slot holds the real count and weaponAmmo is a copy for the label. Both
 * buy handlers test price, balance and slot before any coins move, then refresh the marks and the
 * HUD. A weapon purchase runs on into UnlockWeapon and, with the shop open, into EquipWeapon. The
 * profile is addressed by MenuNumber(), the weapon set by weaponIndex.
 */
#include "match/shop/ShopWeapon.h"

#include <string>

#include "match/GameManager.h"
#include "match/HudWidgets.h"
#include "match/NetworkPlayer.h"
#include "match/shop/ShopHandler.h"
#include "match/shop/ShopSalesPort.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SaturatingMath.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"
#include "platform/kits/player/Weapon.h"
#include "platform/kits/player/WeaponSet.h"
#include "profile/CoinLedger.h"
#include "profile/Constants.h"

namespace pinehunt {

namespace {

void SetShown(const Ref<Button>& button, bool shown) {
    if (Button* b = button.get()) b->gameObject().SetActive(shown);
}

// The button stays on screen and only stops reacting, whereas SetShown switches its whole object.
// An unset reference is passed over.
void SetUsable(const Ref<Button>& button, bool usable) {
    if (Button* b = button.get()) b->interactable = usable;
}

// The tutorial hunt as the profile tells it: a weapon bought then is the match's only.
bool TutorialHuntAskedFor() {
    return Constants::PlayTutorialHuntOnline() && !Constants::IsGameplayTutorialComplete();
}

}  // namespace

WeaponSet* ShopWeapon::LocalWeapons() {
    NetworkPlayer* local = GameManager::myNetworkPlayer();
    return local != nullptr ? local->weapons() : nullptr;
}

// Slot 0 is refused along with numbers past the end: in a set of 14 slots, 1 to 13 are usable. A
// missing local player or set returns null before the log, so it does not use up the entry's
// single error message.
Weapon* ShopWeapon::SlotWeapon() {
    WeaponSet* set = LocalWeapons();
    if (set == nullptr) return nullptr;
    Weapon* weapon = weaponIndex > 0 && weaponIndex < set->slotCount()
                         ? set->weaponOrder[static_cast<size_t>(weaponIndex)].get()
                         : nullptr;
    if (weapon == nullptr && !missingSlotLogged_) {
        missingSlotLogged_ = true;
        Log::Error("shop: the weapon entry's slot {} is not in the weapon set", weaponIndex);
    }
    return weapon;
}

// --- Engine hooks -------------------------------------------------------------------------

void ShopWeapon::Awake() {
    if (!shopHandler) shopHandler = Ref<ShopHandler>(ShopHandler::instance());
    isPurchased = Constants::IsWeaponPurchased(MenuNumber());
}

void ShopWeapon::Start() {
    started_ = true;
    if (Weapon* weapon = SlotWeapon()) {
        // The slot's own count must be read before it is overwritten. With 30 in the slot and 12
        // stored, defaultAmmo becomes 30, while weaponAmmo and the slot become 12.
        defaultAmmo = weapon->ammo;
        weaponAmmo = Constants::GetWeaponAmmo(MenuNumber(), defaultAmmo);
        weapon->ammo = weaponAmmo;
        ShowAmmo();
        if (weapon->haveWeapon) ShowCarried(true);
    }
    ShowOwned();
}

void ShopWeapon::OnEnable() {
    // Before Start the slot does not yet hold the stored ammunition. Later enables read it again,
    // because the count may have changed while the entry was hidden.
    if (!started_) return;
    if (Weapon* weapon = SlotWeapon()) {
        weaponAmmo = weapon->ammo;
        ShowAmmo();
    }
    ShowOwned();
}

// --- Display ------------------------------------------------------------------------------

void ShopWeapon::ShowAmmo() {
    HudWidgets::SetText(ammoText, std::to_string(weaponAmmo));
}

void ShopWeapon::ShowOwned() {
    // The owned marks are only ever switched on here, which fits isPurchased never going back to
    // false.
    if (!isPurchased) return;
    HudWidgets::SetVisible(purchasedImage, true);
    SetShown(equipButton, true);
    SetShown(buyAmmoButton, true);
    SetUsable(buyButton, false);
}

void ShopWeapon::ShowCarried(bool carried) {
    HudWidgets::SetVisible(equippedImage, carried);
    SetUsable(equipButton, !carried);
}

// --- Buttons ------------------------------------------------------------------------------

bool ShopWeapon::CanPurchase(int32_t price) {
    // A true result means the coins are already gone, so a caller asks once per sale and must then
    // deliver.
    if (price < 0) return false;
    return CoinLedger::Spend(price, CoinReason::Shop);
}

void ShopWeapon::BuyWeapon() {
    if (isPurchased || GameManager::instance() == nullptr) return;
    if (!ShopHandler::PriceValid(weaponPrice, "a weapon")) return;
    ShopHandler* shop = shopHandler.get();
    auto say = [shop](const char* text) {
        if (shop != nullptr) shop->UpdateShopText(text);
    };
    // An empty purse has its own message: a balance of 0 says kNoCoins, while 50 coins against a
    // price of 80 say kNotEnoughCoins further down.
    if (CoinLedger::Balance() <= 0) {
        say(ShopHandler::kNoCoins);
        ShopHandler::RefreshHudCoins();
        return;
    }
    // Nothing is charged for a weapon the player could not be given.
    const Weapon* weapon = SlotWeapon();
    if (weapon == nullptr) return;
    if (!CanPurchase(weaponPrice)) {
        say(ShopHandler::kNotEnoughCoins);
        ShopHandler::RefreshHudCoins();
        return;
    }
    ShopHandler::ReportSale(std::string(ShopSales::kWeapon) + weapon->gameObject().name(),
                            weaponPrice);
    ShopHandler::PlayOkSound();
    // Must come before EquipWeapon, which returns at once while isPurchased is false.
    UnlockWeapon();
    ShopHandler::RefreshHudCoins();
    say(ShopHandler::kPurchased);
    if (ShopHandler::isShopOpen()) EquipWeapon();
}

void ShopWeapon::UnlockWeapon() {
    isPurchased = true;
    // In the tutorial hunt only the entry's own flag is set, so the next Awake reads the profile
    // and finds the weapon unowned again.
    if (!TutorialHuntAskedFor()) Constants::SetWeaponPurchaseStatus(MenuNumber(), 1);
    ShowOwned();
}

void ShopWeapon::BuyAmmo() {
    if (GameManager::instance() == nullptr) return;
    if (!ShopHandler::PriceValid(ammoPrice, "ammunition")) return;
    ShopHandler* shop = shopHandler.get();
    auto say = [shop](const char* text) {
        if (shop != nullptr) shop->UpdateShopText(text);
    };
    if (CoinLedger::Balance() <= 0) {
        say(ShopHandler::kNoCoins);
        ShopHandler::RefreshHudCoins();
        return;
    }
    Weapon* weapon = SlotWeapon();
    if (weapon == nullptr) return;
    // A plain comparison rather than CanPurchase, which would take the coins here and leave Charge
    // below to take them again.
    if (CoinLedger::Balance() < ammoPrice) {
        say(ShopHandler::kNotEnoughCoins);
        ShopHandler::RefreshHudCoins();
        return;
    }
    ShopHandler::PlayOkSound();
    // The sum stops at the type's limit instead of wrapping round. Normally 20 rounds plus a pack
    // of 30 give 50.
    weapon->ammo = SaturatingAdd(weapon->ammo, ammoToAdd);
    ShopHandler::Charge(ammoPrice, "ammunition", ShopSales::kAmmo);
    weaponAmmo = weapon->ammo;
    ShowAmmo();
    if (WeaponSet* set = LocalWeapons()) set->UpdateAmmoDisplay();
    ShopHandler::RefreshHudCoins();
    say(ShopHandler::kAmmoAdded);
}

void ShopWeapon::EquipWeapon() {
    if (!isPurchased) return;
    WeaponSet* set = LocalWeapons();
    Weapon* weapon = set != nullptr ? SlotWeapon() : nullptr;
    if (weapon == nullptr) return;
    if (weapon->haveWeapon) {
        // Carried already: taken in hand, never offered for a swap against itself.
        set->SelectWeapon(weaponIndex);
        ShowCarried(true);
        return;
    }
    // Counted before slot 0 is released below, so a weapon held there still counts. One carried
    // weapon leads to a direct equip, two to the swap panel.
    int carried = 0;
    for (const Ref<Weapon>& slot : set->weaponOrder) {
        if (slot && slot->haveWeapon) ++carried;
    }
    if (isUnarmed) {
        set->ReleaseWeapon(0);
        isUnarmed = false;
    }
    if (carried < 2) {
        ShowCarried(true);
        // The slot is marked as owned first, so that the recount and the selection after it work
        // on the new state.
        set->SetOwned(weaponIndex, true);
        set->RecountWeapons();
        set->SelectWeapon(weaponIndex);
        if (ShopHandler* shop = shopHandler.get()) shop->RefreshWeaponPanel();
    } else if (ShopHandler* shop = shopHandler.get()) {
        // The carried marks stay as they are, since nothing has been swapped yet.
        shop->OpenSwapWeaponPanel(weaponIndex);
    }
    ShopHandler::PlayOkSound();
}

}  // namespace pinehunt
