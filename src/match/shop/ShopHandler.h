#pragma once
// The match shop's panel: the tabs (weapons, tools, store), the field items sold for
// coins, the message box, the weapon swap panel and the in-match free-coins ad. One per
// match scene, on the shop panel object, reached through ShopHandler::instance().
//
// Life cycle (the panel is built hidden; the merchant shows it):
//   Awake      becomes the instance (the latest shop woken wins).
//   OnEnable   the panel is shown: isShopOpen is set, the counters are refreshed and the
//              weapons tab opens.
//   Start      "WeaponCount" = the number of weapon entries, the counters, the goggles'
//              bought mark when "NightVisionGogglesPurchased" is stored.
//   OnDisable / OnDestroy   isShopOpen is cleared (a shop torn down while open, with its
//              scene, leaves no open shop behind); the instance is released on destroy.
//
// Purchases (bound to the panel's buttons; each does nothing without a match manager):
// a price is checked against the balance first, then the item operation of the match
// manager runs, and only when it accepted are the coins taken, through the coin ledger
// (CoinReason::Shop). Every refusal shows one fixed message and changes neither the coins
// nor what the player carries. A negative price is a content error: logged, nothing sold.
//
// Goggles: shown already in this match -> "Already Bought!", nothing happens. Bought on
// this device earlier ("NightVisionGogglesPurchased") -> the goggles are given without
// charge, "Already Bought!". Otherwise as any item, and the flag is stored.
//
// Main loop only. Scene-set fields may be empty; a step that needs an absent element is
// skipped.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace pinehunt {

class GameManager;
class GameObject;
class ShopWeapon;
class Text;

class ShopHandler : public Component {
  public:
    static constexpr const char* kNoCoins = "NO COINS!";
    static constexpr const char* kNotEnoughCoins = "Not Enough Coins!";
    static constexpr const char* kCantBuyMore = "Can't Buy More!";
    static constexpr const char* kAlreadyBought = "Already Bought!";
    static constexpr const char* kPurchased = "Purchased!";
    static constexpr const char* kAmmoAdded = "Ammo added";
    // The reward type of the in-match free-coins ad (the reward dispatch pays it).
    static constexpr const char* kFreeCoinsReward = "FreeCoins";
    static constexpr int32_t kDefaultPrice = 20;

    enum Tab : int { Weapons = 0, Tools = 1, Store = 2 };

    // --- Fields (the scene sets them) ---------------------------------------------------
    int32_t hungerItemPrice = kDefaultPrice;
    int32_t thirstItemPrice = kDefaultPrice;
    int32_t trapPrice = kDefaultPrice;
    int32_t meatBaitPrice = kDefaultPrice;
    int32_t medkitPrice = kDefaultPrice;
    int32_t nightVisionGogglesPrice = kDefaultPrice;
    // "carried/maximum" counters of the tools tab.
    Ref<Text> hungerItemCount;
    Ref<Text> thirstItemCount;
    Ref<Text> trapCount;
    Ref<Text> meatBaitCount;
    Ref<Text> medkitCount;
    Ref<GameObject> nightVisionGogglesPurchasedImg;
    // Tab buttons, each with the children "enabled" and "disabled" (its two looks).
    Ref<GameObject> weaponCategoryBtn;
    Ref<GameObject> toolsCategoryBtn;
    Ref<GameObject> storeCategoryBtn;
    // Tab pages 0, 1, 2.
    Ref<GameObject> weaponsPanel;
    Ref<GameObject> toolsPanel;
    Ref<GameObject> storePanel;
    // The message box (it hides itself) and its text.
    Ref<GameObject> shopUpdateText;
    Ref<Text> shopUpdateTextDescription;
    std::vector<Ref<ShopWeapon>> weapons;
    Ref<GameObject> swapPanel;
    // Indexed by weapon slot: the pictures of the carried weapons (each the button that
    // gives that slot up) and of the weapon to be taken.
    std::vector<Ref<GameObject>> currentWeaponPicture;
    std::vector<Ref<GameObject>> weaponsInHand;
    // The slot waiting in the swap panel; -1 when none.
    int32_t toEquipWeaponIndex = -1;

    // --- Statics (one per device) -------------------------------------------------------
    // The shop of the current match; null before its panel first woke and after it left.
    static ShopHandler* instance();
    // True while the shop panel is shown.
    static bool isShopOpen();

    // --- Engine hooks -------------------------------------------------------------------
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // --- Bound to the shop's buttons ----------------------------------------------------
    // Tab 0 weapons, 1 tools, 2 store; any other index leaves every page and look hidden.
    void OpenShopPanel(int index);
    void BuyHungerItem();
    void BuyThirstItem();
    void BuyTrap();
    void BuyMeatBait();
    void BuyMedkit();
    void BuyNightVisionGoggles();
    // Starts a rewarded ad "FreeCoins" when the ad manager is there.
    void FreeCoinsOnAd();
    // Gives up carried slot `slot` for the weapon waiting in the swap panel.
    void SwapShopWeapon(int slot);

    // --- Internal, and for the weapon entries -------------------------------------------
    void InitializeShopPanel();
    // Dropped while the box still shows an earlier message.
    void UpdateShopText(const std::string& text);
    void RefreshWeaponPanel();
    void OpenSwapWeaponPanel(int selectedWeaponIndex);
    // Takes `price` coins when the balance holds them (a negative price is refused).
    bool CanPurchase(int32_t price);
    // Whether the balance cannot pay `price`: none at all, or fewer than the price.
    static bool CoinsShort(int32_t price);
    // A price below 0 is a content error (logged); true when `price` may be charged.
    static bool PriceValid(int32_t price, const char* what);
    // Takes `price` after the item operation accepted (the balance was checked before) and
    // reports the sale of `item` (a ShopSales name) to `shopSalesPort` when one is bound.
    static void Charge(int32_t price, const char* what, std::string_view item);
    // Reports a sale whose coins were taken (`shopSalesPort`, when bound).
    static void ReportSale(std::string_view item, int32_t price);
    // The HUD's coin texts, when the HUD is there.
    static void RefreshHudCoins();
    static void PlayOkSound();

  private:
    using Pickup = bool (GameManager::*)();
    void BuyItem(int32_t price, Pickup pickup, const char* what, const char* item);
};

}  // namespace pinehunt
