/*
 * Sells items for coins during a match and keeps the shop panel in step with what the player
 * carries. A button press ends in a Buy method, which tests price and balance, asks GameManager to
 * hand the item over, and then takes the coins through Charge. Weapon swaps take two calls:
 * OpenSwapWeaponPanel stores the wanted slot in toEquipWeaponIndex, and SwapShopWeapon later
 * consumes it. The instance and the open flag live in device-local storage, outside the component,
 * so the static accessors work without a shop object.
 */
#include "match/shop/ShopHandler.h"

#include <fmt/format.h>

#include "match/GameManager.h"
#include "match/HudWidgets.h"
#include "match/UIManager.h"
#include "match/shop/ShopSalesPort.h"
#include "match/shop/ShopWeapon.h"
#include "platform/engine/DeviceLocal.h"
#include "platform/engine/Engine.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"
#include "platform/kits/player/Weapon.h"
#include "platform/kits/player/WeaponSet.h"
#include "profile/CoinLedger.h"
#include "profile/Constants.h"
#include "services/AdsPort.h"

namespace pinehunt {

namespace {

const DeviceLocal<Ref<ShopHandler>> g_shopHandler;
const DeviceLocal<bool> g_isShopOpen{false};

void ShowCounter(const Ref<Text>& counter, int32_t carried, int32_t maximum) {
    HudWidgets::SetText(counter, fmt::format("{}/{}", carried, maximum));
}

// Shows one look of a tab button: `selected` its "enabled" child, else its "disabled" one.
void ShowTabLook(const Ref<GameObject>& tab, bool selected) {
    GameObject* button = tab.get();
    if (button == nullptr) return;
    if (Transform* look = button->transform().Find(selected ? "enabled" : "disabled"))
        look->gameObject().SetActive(true);
}

// Clears both looks, because ShowTabLook only switches one on and would otherwise leave the
// previous look visible beside it.
void HideTabLooks(const Ref<GameObject>& tab) {
    GameObject* button = tab.get();
    if (button == nullptr) return;
    for (const char* name : {"enabled", "disabled"}) {
        if (Transform* look = button->transform().Find(name)) look->gameObject().SetActive(false);
    }
}

// A visible goggle button on the HUD stands for goggles already held in this match; without a HUD
// the answer is false.
bool GoggleButtonShown() {
    UIManager* hud = UIManager::instance();
    return hud != nullptr && HudWidgets::IsVisible(hud->goggleButtton);
}

}  // namespace

// A shop whose destruction has been requested counts as absent, even while the stored reference
// still points to it.
ShopHandler* ShopHandler::instance() {
    ShopHandler* shop = g_shopHandler.get().get();
    return shop != nullptr && !shop->destroyRequested() ? shop : nullptr;
}

bool ShopHandler::isShopOpen() {
    return g_isShopOpen.get();
}

// --- Engine hooks -------------------------------------------------------------------------

void ShopHandler::Awake() {
    g_shopHandler.get() = Ref<ShopHandler>(this);
}

void ShopHandler::Start() {
    Constants::WeaponCount(static_cast<int>(weapons.size()));
    InitializeShopPanel();
    if (Constants::NightVisionGogglesPurchased())
        HudWidgets::SetVisible(nightVisionGogglesPurchasedImg, true);
}

void ShopHandler::OnEnable() {
    g_isShopOpen.get() = true;
    InitializeShopPanel();
    OpenShopPanel(Weapons);
}

void ShopHandler::OnDisable() {
    g_isShopOpen.get() = false;
}

void ShopHandler::OnDestroy() {
    g_isShopOpen.get() = false;
    // A newer shop may have replaced this one in Awake; the comparison keeps the old shop's
    // teardown from clearing the newer reference.
    if (g_shopHandler.get().get() == this) g_shopHandler.get().reset();
}

// --- Panel --------------------------------------------------------------------------------

void ShopHandler::InitializeShopPanel() {
    GameManager* m = GameManager::instance();
    // Without a match manager the counters keep their previous text.
    if (m == nullptr) return;
    ShowCounter(hungerItemCount, m->hungerItemInHand, m->maxHungerItem);
    ShowCounter(thirstItemCount, m->thirstItemInHand, m->maxThirstItem);
    ShowCounter(trapCount, m->trapInHand, m->maxTraps);
    ShowCounter(meatBaitCount, m->baitInHand, m->maxBait);
    ShowCounter(medkitCount, m->healthkitInHand, m->maxHealthkit);
}

void ShopHandler::OpenShopPanel(int index) {
    const Ref<GameObject>* pages[] = {&weaponsPanel, &toolsPanel, &storePanel};
    const Ref<GameObject>* tabs[] = {&weaponCategoryBtn, &toolsCategoryBtn, &storeCategoryBtn};
    // Everything is hidden first, so one page at most is visible afterwards. For index 1 the tools
    // page comes back, tab 1 takes its "enabled" look, and tabs 0 and 2 take "disabled".
    for (int i = 0; i < 3; ++i) {
        HudWidgets::SetVisible(*pages[i], false);
        HideTabLooks(*tabs[i]);
    }
    if (index < 0 || index > 2) return;
    HudWidgets::SetVisible(*pages[index], true);
    for (int i = 0; i < 3; ++i)
        ShowTabLook(*tabs[i], i == index);
}

void ShopHandler::UpdateShopText(const std::string& text) {
    GameObject* box = shopUpdateText.get();
    // The first message wins until the box is hidden again; a second purchase inside that time
    // still goes through, but its message is dropped.
    if (box != nullptr && box->activeSelf()) return;
    HudWidgets::SetText(shopUpdateTextDescription, text);
    if (box != nullptr) box->SetActive(true);
}

// --- Coins --------------------------------------------------------------------------------

bool ShopHandler::CoinsShort(int32_t price) {
    const int32_t coins = CoinLedger::Balance();
    // An empty balance is short even for a price of 0. With 20 coins, a price of 20 is payable and
    // 21 is not.
    return coins <= 0 || coins < price;
}

// Zero passes as a valid price; a negative one is logged with `what` naming the goods.
bool ShopHandler::PriceValid(int32_t price, const char* what) {
    if (price >= 0) return true;
    Log::Error("shop: {} has a price of {} coins; not sold", what, price);
    return false;
}

// Refuses a negative price silently, unlike PriceValid, and reports no sale; a caller that wants
// the sale recorded uses ReportSale after this returns true.
bool ShopHandler::CanPurchase(int32_t price) {
    if (price < 0) return false;
    return CoinLedger::Spend(price, CoinReason::Shop);
}

// Runs after the item has been handed over, so a ledger refusal can only be logged. The early
// return keeps that sale out of the reports, which therefore cover only coins really taken.
void ShopHandler::Charge(int32_t price, const char* what, std::string_view item) {
    if (!CoinLedger::Spend(price, CoinReason::Shop)) {
        Log::Error("shop: {} was given, but its {} coins could not be taken", what, price);
        return;
    }
    ReportSale(item, price);
}

void ShopHandler::ReportSale(std::string_view item, int32_t price) {
    if (ShopSalesPort* sales = shopSalesPort.Find()) sales->OnShopSale(item, price);
}

void ShopHandler::RefreshHudCoins() {
    if (UIManager* hud = UIManager::instance()) hud->UpdateCoinsText();
}

void ShopHandler::PlayOkSound() {
    GameManager* m = GameManager::instance();
    if (AudioSource* sound = m != nullptr ? m->okButtonSound.get() : nullptr) sound->Play();
}

// --- Field items --------------------------------------------------------------------------

void ShopHandler::BuyItem(int32_t price, Pickup pickup, const char* what, const char* item) {
    GameManager* m = GameManager::instance();
    if (m == nullptr || !PriceValid(price, what)) return;
    if (CoinsShort(price)) {
        UpdateShopText(kNoCoins);
        RefreshHudCoins();
        InitializeShopPanel();
        return;
    }
    // `pickup` selects which GameManager operation runs, letting five buy methods share this
    // sequence. It must come before Charge: a false result, such as a full stock, leaves the
    // balance untouched.
    if (!(m->*pickup)()) {
        UpdateShopText(kCantBuyMore);
        return;
    }
    Charge(price, what, item);
    RefreshHudCoins();
    // The pickup changed the carried amount, so the counters are rewritten.
    InitializeShopPanel();
    UpdateShopText(kPurchased);
}

void ShopHandler::BuyHungerItem() {
    BuyItem(hungerItemPrice, &GameManager::PickupHungerItem, "a hunger item",
            ShopSales::kHungerItem);
}

void ShopHandler::BuyThirstItem() {
    BuyItem(thirstItemPrice, &GameManager::PickupThirstItem, "a thirst item",
            ShopSales::kThirstItem);
}

void ShopHandler::BuyTrap() {
    BuyItem(trapPrice, &GameManager::PickupTraps, "a trap", ShopSales::kTrap);
}

void ShopHandler::BuyMeatBait() {
    BuyItem(meatBaitPrice, &GameManager::PickupBait, "meat bait", ShopSales::kMeatBait);
}

void ShopHandler::BuyMedkit() {
    BuyItem(medkitPrice, &GameManager::PickUpHealthKit, "a medical kit", ShopSales::kMedkit);
}

void ShopHandler::BuyNightVisionGoggles() {
    GameManager* m = GameManager::instance();
    if (m == nullptr || !PriceValid(nightVisionGogglesPrice, "the goggles")) return;
    // Checked before the stored flag, so that goggles already in use are not picked up a second
    // time.
    if (GoggleButtonShown()) {
        UpdateShopText(kAlreadyBought);
        return;
    }
    if (Constants::NightVisionGogglesPurchased()) {
        // Bought on this device before: this match's goggles come without a charge.
        if (m->PickupGoggle()) HudWidgets::SetVisible(nightVisionGogglesPurchasedImg, true);
        UpdateShopText(kAlreadyBought);
        return;
    }
    if (CoinsShort(nightVisionGogglesPrice)) {
        UpdateShopText(kNoCoins);
        RefreshHudCoins();
        InitializeShopPanel();
        return;
    }
    // Leaving here skips both the charge and the stored flag, so the goggles can still be bought
    // later.
    if (!m->PickupGoggle()) return;  // no goggle button in this scene (logged)
    Charge(nightVisionGogglesPrice, "the goggles", ShopSales::kGoggles);
    RefreshHudCoins();
    InitializeShopPanel();
    // Stored only once the pickup was accepted; from then on, later matches take the free branch
    // above.
    Constants::NightVisionGogglesPurchased(true);
    HudWidgets::SetVisible(nightVisionGogglesPurchasedImg, true);
    UpdateShopText(kPurchased);
}

void ShopHandler::FreeCoinsOnAd() {
    AdsPort* ads = adsPort.Find();
    if (ads == nullptr) {
        Log::Warning("shop: no ad manager for the free coins");
        return;
    }
    // The return value only tells whether an ad started. No coins are added here; the reward type
    // passed along identifies what to pay.
    if (!ads->ShowRewardedAd(kFreeCoinsReward, 0)) Log::Info("shop: no rewarded ad ready");
}

// --- Weapons ------------------------------------------------------------------------------

void ShopHandler::RefreshWeaponPanel() {
    // May be null; each purchased entry then counts as not carried, which hides its equipped mark
    // and leaves its equip button usable.
    WeaponSet* set = ShopWeapon::LocalWeapons();
    for (const Ref<ShopWeapon>& ref : weapons) {
        ShopWeapon* entry = ref.get();
        // Entries not yet purchased are left exactly as they are.
        if (entry == nullptr || !entry->isPurchased) continue;
        Weapon* weapon =
            set != nullptr && entry->weaponIndex >= 0 && entry->weaponIndex < set->slotCount()
                ? set->weaponOrder[static_cast<size_t>(entry->weaponIndex)].get()
                : nullptr;
        const bool carried = weapon != nullptr && weapon->haveWeapon;
        HudWidgets::SetVisible(entry->equippedImage, carried);
        // A carried weapon cannot be equipped again, so its button is disabled until the weapon is
        // given up.
        if (Button* equip = entry->equipButton.get()) equip->interactable = !carried;
    }
}

// Resets both picture lists before showing anything, since pictures from an earlier opening could
// still be visible. The player then sees the wanted weapon and a picture for each carried one.
void ShopHandler::OpenSwapWeaponPanel(int selectedWeaponIndex) {
    for (const Ref<GameObject>& picture : currentWeaponPicture)
        HudWidgets::SetVisible(picture, false);
    for (const Ref<GameObject>& picture : weaponsInHand)
        HudWidgets::SetVisible(picture, false);
    if (selectedWeaponIndex >= 0 && static_cast<size_t>(selectedWeaponIndex) < weaponsInHand.size())
        HudWidgets::SetVisible(weaponsInHand[static_cast<size_t>(selectedWeaponIndex)], true);
    // Kept even when no picture matches the index; SwapShopWeapon does the range check before
    // using it.
    toEquipWeaponIndex = selectedWeaponIndex;
    if (WeaponSet* set = ShopWeapon::LocalWeapons()) {
        for (int slot = 0; slot < set->slotCount(); ++slot) {
            Weapon* weapon = set->weaponOrder[static_cast<size_t>(slot)].get();
            if (weapon == nullptr || !weapon->haveWeapon) continue;
            // The weapon set may have more slots than the scene has pictures; the surplus slots
            // are passed over.
            if (static_cast<size_t>(slot) < currentWeaponPicture.size())
                HudWidgets::SetVisible(currentWeaponPicture[static_cast<size_t>(slot)], true);
        }
    }
    HudWidgets::SetVisible(swapPanel, true);
}

void ShopHandler::SwapShopWeapon(int slot) {
    WeaponSet* set = ShopWeapon::LocalWeapons();
    if (set == nullptr) return;
    const int take = toEquipWeaponIndex;
    // Slot 0 is refused as well as -1, the value for nothing waiting. With four slots, only 1, 2
    // and 3 can be taken.
    if (take <= 0 || take >= set->slotCount()) {
        Log::Warning("shop: a swap with no weapon waiting (slot {})", take);
        return;
    }
    // An out-of-range slot, or the very slot being taken, becomes null and is rejected below
    // together with empty and uncarried slots.
    Weapon* given = slot >= 0 && slot < set->slotCount() && slot != take
                        ? set->weaponOrder[static_cast<size_t>(slot)].get()
                        : nullptr;
    if (given == nullptr || !given->haveWeapon) {
        Log::Warning("shop: slot {} is not a carried weapon to swap", slot);
        return;
    }
    // Nothing has changed before this point, so every refusal above leaves the weapons as they
    // were. The recount follows both ownership changes in order to see the final state, and the
    // new weapon is selected last, once it is owned.
    set->ReleaseWeapon(slot);
    set->SetOwned(take, true);
    set->RecountWeapons();
    set->SelectWeapon(take);
    // Clearing the waiting slot makes a repeated press fail the range check instead of swapping
    // again.
    toEquipWeaponIndex = -1;
    RefreshWeaponPanel();
    HudWidgets::SetVisible(swapPanel, false);
}

}  // namespace pinehunt
