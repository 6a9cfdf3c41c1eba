/*
 * Runs the weapon selection of the menu. PreviewWeapon makes a weapon the selected one, fills the
 * widgets, shows its model and camouflages, then equips it when owned or offers it for purchase.
 * Coin purchases and rewarded unlocks meet in Purchase, which stores the ownership and equips the
 * weapon if it is still selected. The selection is one number per device that these steps read, so
 * it must be set before they run. List positions and weaponIndex stand for each other here, so
 * each entry's weaponIndex has to equal its position in the list.
 */
#include "menu/WeaponManager.h"

#include <string>

#include "menu/CamoManager.h"
#include "menu/CharacterManager.h"
#include "menu/CustomSelectionManager.h"
#include "menu/LiveInstance.h"
#include "menu/LoadoutMenuPort.h"
#include "menu/MenuWidgets.h"
#include "menu/WeaponModelSelector.h"
#include "platform/engine/DeviceLocal.h"
#include "platform/engine/Log.h"
#include "platform/engine/media/Animator.h"
#include "profile/CoinLedger.h"
#include "profile/Constants.h"
#include "profile/StoredKeys.h"

namespace pinehunt {

namespace {

using MenuWidgets::SetText;
using MenuWidgets::SetVisible;

const LiveInstance<WeaponManager> g_weaponManager;
const DeviceLocal<int> g_selected{-1};

void SetStartButton(bool visible) {
    if (CustomSelectionManager* panel = CustomSelectionManager::instance())
        panel->SetStartButtonVisible(visible);
}

}  // namespace

WeaponManager* WeaponManager::instance() {
    return g_weaponManager.get();
}

int WeaponManager::currentlySelectedWeapon() {
    return g_selected.get();
}

// The pointer leads into `weapons`, so it must not be kept across a change of that list.
const WeaponItem* WeaponManager::SelectedWeapon() const {
    const int i = g_selected.get();
    if (i < 0 || i >= static_cast<int>(weapons.size())) return nullptr;
    return &weapons[static_cast<size_t>(i)];
}

// With 10 weapons, a stored 12 yields the first owned entry's weaponIndex, or 0 when none is
// owned; the stored value itself is not rewritten. An empty list also yields 0, so a caller has to
// check the list before using the result as an index.
int WeaponManager::Checked(int stored, const char* key) const {
    if (stored >= 0 && stored < static_cast<int>(weapons.size())) return stored;
    int fallback = 0;
    for (const WeaponItem& w : weapons) {
        if (IsOwned(w.weaponIndex)) {
            fallback = w.weaponIndex;
            break;
        }
    }
    Log::Warning("stored {} = {} names no weapon (there are {}); weapon {} is used", key, stored,
                 weapons.size(), fallback);
    return fallback;
}

int WeaponManager::CurrentWeapon() const {
    return Checked(ProfileKeys::CurrentWeapon.Read(), "_CurrentWeapon");
}
void WeaponManager::CurrentWeapon(int value) {
    ProfileKeys::CurrentWeapon.Write(value);
}
int WeaponManager::PreviewedWeapon() const {
    return Checked(ProfileKeys::PreviewedWeapon.Read(), "_PreviewedWeapon");
}
void WeaponManager::PreviewedWeapon(int value) {
    ProfileKeys::PreviewedWeapon.Write(value);
}

bool WeaponManager::IsOwned(int weaponIndex) const {
    return Constants::IsWeaponPurchased(weaponIndex);
}

void WeaponManager::Awake() {
    g_weaponManager.Claim(*this);
    // A menu built again starts without a selection: the one kept from the last menu would
    // make the first preview skip the steps that fill this menu's widgets.
    if (g_weaponManager.get() == this) g_selected.get() = -1;
}

void WeaponManager::OnDestroy() {
    g_weaponManager.Release(*this);
}

void WeaponManager::OnEnable() {
    // Stored before the preview below, so that PreviewWeapon finds these weapons owned and equips
    // them instead of offering them for sale.
    for (const WeaponItem& w : weapons) {
        if (w.OwnedFromStart()) Constants::SetWeaponPurchaseStatus(w.weaponIndex, 1);
    }
    if (weapons.empty()) return;
    // The character goes before the weapon because PoseCharacterFor, run inside the weapon
    // preview, chooses the model to pose from the character selection.
    if (CharacterManager* characters = CharacterManager::instance()) {
        if (!characters->characters.empty())
            characters->PreviewCharacter(characters->EquippedCharacter());
    }
    PreviewWeapon(CurrentWeapon());
}

void WeaponManager::PreviewWeapon(int weaponIndex) {
    if (weaponIndex < 0 || weaponIndex >= static_cast<int>(weapons.size())) {
        Log::Warning("weapon {} is not in the list; nothing previewed", weaponIndex);
        return;
    }
    loadoutMenuPort.Get().PlayClickSound();
    const WeaponItem& w = weapons[static_cast<size_t>(weaponIndex)];
    // Choosing the selected weapon again skips the refill: an owned one is equipped once more,
    // while one not owned keeps its price and unlock buttons as they are.
    if (g_selected.get() == weaponIndex) {
        if (!IsOwned(w.weaponIndex)) return;
        SetVisible(camoManager.get() ? camoManager->buyButton : Ref<GameObject>(), false);
        SetVisible(buyButton, false);
        EquipWeapon();
        return;
    }

    // The sale buttons, selection marks and gun models of the former weapon are hidden before the
    // new ones are shown, so that two weapons are not marked or displayed together.
    SetVisible(buyButton, false);
    SetVisible(btnRewardedAd, false);
    for (const WeaponItem& other : weapons)
        SetVisible(other.selectedImage, false);
    CustomSelectionManager* panel = CustomSelectionManager::instance();
    WeaponModelSelector* guns = panel != nullptr ? panel->weponModleSelector.get() : nullptr;
    if (guns != nullptr) guns->HideAll();

    // Set ahead of the steps below, because EquipWeapon and InitRewardButton take the weapon from
    // this number and not from a parameter.
    g_selected.get() = weaponIndex;
    SetText(accuracyText, std::to_string(w.accuracy));
    SetText(rangeText, std::to_string(w.range));
    SetText(damageText, std::to_string(w.damage));
    SetText(coinPriceText, std::to_string(w.coinPrice));
    SetVisible(w.selectedImage, true);
    if (guns != nullptr) guns->ShowModel(weaponIndex);

    PoseCharacterFor(w);
    PreviewedWeapon(w.weaponIndex);
    ShowCamouflagesOf(w);

    if (!IsOwned(w.weaponIndex)) {
        SetVisible(camoManager.get() ? camoManager->buyButton : Ref<GameObject>(), false);
        if (w.unlockedByReward) {
            SetVisible(btnRewardedAd, true);
            InitRewardButton();
        }
        // A price of -1 means no coin offer, so a reward weapon priced -1 shows the ad button
        // alone, and one priced 500 shows both.
        if (w.coinPrice != -1) SetVisible(buyButton, true);
        SetStartButton(false);
        return;
    }
    SetVisible(camoManager.get() ? camoManager->buyButton : Ref<GameObject>(), false);
    SetVisible(buyButton, false);
    EquipWeapon();
}

void WeaponManager::PoseCharacterFor(const WeaponItem& weapon) {
    CustomSelectionManager* panel = CustomSelectionManager::instance();
    if (panel == nullptr) return;
    CharacterManager* characters = CharacterManager::instance();
    // The character on show wins; with none selected the equipped one is used, read through the
    // character tab when it exists and from the stored profile otherwise.
    const int character =
        characters != nullptr && CharacterManager::currentlySelectedCharacter() >= 0
            ? CharacterManager::currentlySelectedCharacter()
        : characters != nullptr ? characters->EquippedCharacter()
                                : Constants::CharacterEquipped();
    GameObject* model = panel->CharacterModel(character);
    Animator* animator = model != nullptr ? model->GetComponent<Animator>() : nullptr;
    if (animator == nullptr) return;
    // Types other than 0 and 1 leave the animator's number as it was. The number is set before the
    // trigger is raised, so the new type is in place when the trigger is acted on.
    if (weapon.weaponType == 1) animator->SetInteger("weapontype", 1);
    if (weapon.weaponType == 0) animator->SetInteger("weapontype", 0);
    animator->ResetTrigger("holdweapon");
    animator->SetTrigger("holdweapon");
}

void WeaponManager::ShowCamouflagesOf(const WeaponItem& weapon) {
    CamoManager* camos = camoManager.get();
    if (camos == nullptr) return;
    camos->SetCamoValuesForWeapon(weapon);
    // The weapon's first listed camouflage serves as the default when no equipped one is stored; a
    // weapon with an empty list uses 0.
    const int first = weapon.CamoSetting.empty() ? 0 : weapon.CamoSetting.front().camoIndex;
    camos->PrevieCamo(Constants::GetCurrentCamoEquipped(weapon.weaponIndex, first));
    SetVisible(camoScroller, true);
}

// Stores the weapon under two numbers: its inventory number through Constants and its menu number
// under the tab's own key. A weapon not owned changes nothing, so ownership must be stored before
// this is called. All dots are cleared first so that a single one is lit.
void WeaponManager::EquipWeapon() {
    const WeaponItem* w = SelectedWeapon();
    if (w == nullptr || !IsOwned(w->weaponIndex)) return;
    Constants::CurrentWeaponEquipped(w->weaponIndexInInventory);
    CurrentWeapon(w->weaponIndex);
    EquipDotReset();
    SetVisible(w->equippedDot, true);
    SetStartButton(true);
}

void WeaponManager::EquipDotReset() {
    for (const WeaponItem& w : weapons)
        SetVisible(w.equippedDot, false);
}

void WeaponManager::BuyWeaponCoins() {
    const WeaponItem* w = SelectedWeapon();
    if (w == nullptr) return;
    // Refusing owned weapons keeps a second press from charging again, and refusing prices of 0 or
    // less keeps the -1 mark from reaching the coin arithmetic.
    if (IsOwned(w->weaponIndex) || w->coinPrice <= 0) {
        Log::Warning("weapon {} is not for sale; purchase refused", w->weaponIndex);
        return;
    }
    LoadoutMenuPort& menu = loadoutMenuPort.Get();
    // Widened to 64 bits so that the subtraction cannot overflow. With 300 coins and a price of
    // 500 the result is -200 and the panel opens; with exactly 500 coins it is 0 and the purchase
    // goes on.
    if (static_cast<int64_t>(Constants::Coins()) - w->coinPrice < 0) {
        menu.ShowLowOnCoinsPanel();
        return;
    }
    // The coins are taken before the unlock is stored, so a refused spend leaves the weapon
    // locked.
    if (!CoinLedger::Spend(w->coinPrice, CoinReason::Purchase)) return;  // checked just above
    menu.UpdateCoins();
    Purchase(w->weaponIndex);
}

void WeaponManager::PurchaseWeapon() {
    Purchase(g_selected.get());
}

// Ownership is stored even when another weapon has been selected meanwhile; only equipping and the
// camouflage strip depend on the selection. It has to be stored before EquipWeapon, which ignores
// a weapon that is not owned.
void WeaponManager::Purchase(int weaponIndex) {
    if (weaponIndex < 0 || weaponIndex >= static_cast<int>(weapons.size())) return;
    loadoutMenuPort.Get().BuySuccess();
    Constants::SetWeaponPurchaseStatus(weaponIndex, 1);
    SetVisible(buyButton, false);
    SetVisible(btnRewardedAd, false);
    if (g_selected.get() != weaponIndex) return;  // another weapon is on show now
    EquipWeapon();
    CamoManager* camos = camoManager.get();
    const WeaponItem& w = weapons[static_cast<size_t>(weaponIndex)];
    if (camos != nullptr) {
        camos->SetCamoValuesForWeapon(w);
        SetVisible(camoScroller, true);
        SetVisible(camos->buyButton, false);
        const int first = w.CamoSetting.empty() ? 0 : w.CamoSetting.front().camoIndex;
        camos->PrevieCamo(Constants::GetCurrentCamoEquipped(w.weaponIndex, first));
    }
}

void WeaponManager::InitRewardButton() {
    Event<>& reward = Constants::run().onRewardComplete;
    // One reward must unlock only the weapon offered last: previewing reward weapon 3 and then 5
    // leaves just the listener for 5. The event is shared through Constants::run(), so listeners
    // added elsewhere are removed as well.
    reward.RemoveAllListeners();
    const int selected = g_selected.get();
    reward.AddListener([tab = Ref<WeaponManager>(*this), selected] {
        // The weapon on show when the offer was bound, not whatever is selected when the
        // reward arrives; a tab gone meanwhile still owes the unlock.
        if (WeaponManager* t = tab.get()) {
            t->Purchase(selected);
        } else if (selected >= 0) {
            Constants::SetWeaponPurchaseStatus(selected, 1);
        }
    });
}

}  // namespace pinehunt
