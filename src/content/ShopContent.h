#pragma once
// The match shop's content (data/shop.json): the field items' prices, how long the message
// box stays, and the weapon entries (slot, profile number when it differs from the slot,
// price, ammunition price and cartridges per pack), read once per process and checked
// field by field against the weapon set's slots. BuildShop adds the merchant, its HUD
// button and the shop panel with its three tabs, message box and swap panel to the
// "GamePlay" scene.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pinehunt {

class UIManager;
class World;
struct WeaponsContent;

struct ShopWeaponEntry {
    int32_t slot = 0;
    std::optional<int32_t> menuNumber;  // none: the slot
    int32_t price = 0;
    int32_t ammoPrice = 0;
    int32_t ammoToAdd = 0;
};

struct ShopContent {
    int32_t hungerItemPrice = 20;
    int32_t thirstItemPrice = 20;
    int32_t trapPrice = 20;
    int32_t meatBaitPrice = 20;
    int32_t medkitPrice = 20;
    int32_t nightVisionGogglesPrice = 20;
    float messageSeconds = 1.5f;
    std::vector<ShopWeaponEntry> weapons;
};

struct ShopContentResult {
    std::optional<ShopContent> content;
    std::string error;  // "<source>: <field path>: expected <what>, found <what>"
};
// Slots must be weapons of `weapons` (not the empty hands), each listed once.
ShopContentResult ParseShopContent(std::string_view text, std::string_view source,
                                   const WeaponsContent& weapons);

// data/shop.json, loaded on first use; a content error stops the program.
const ShopContent& SharedShopContent();

// Names of the shop's objects, for the scene's users (tests, the autopilot).
namespace ShopObjects {
inline constexpr const char* kMerchant = "ItemMerchant";
inline constexpr const char* kShopButton = "ShopButton";
inline constexpr const char* kPanel = "ShopPanel";
inline constexpr const char* kClose = "CloseShopButton";
inline constexpr const char* kWeaponsTab = "weaponCategoryBtn";
inline constexpr const char* kToolsTab = "toolsCategoryBtn";
inline constexpr const char* kStoreTab = "storeCategoryBtn";
inline constexpr const char* kBuyHungerItem = "BuyHungerItem";
inline constexpr const char* kBuyThirstItem = "BuyThirstItem";
inline constexpr const char* kBuyTrap = "BuyTrap";
inline constexpr const char* kBuyMeatBait = "BuyMeatBait";
inline constexpr const char* kBuyMedkit = "BuyMedkit";
inline constexpr const char* kBuyGoggles = "BuyNightVisionGoggles";
inline constexpr const char* kFreeCoins = "FreeCoinsOnAd";
// A weapon entry is "ShopWeapon" + slot, with "BuyButton", "BuyAmmoButton", "EquipButton".
inline constexpr const char* kWeaponEntry = "ShopWeapon";
inline constexpr const char* kBuyWeapon = "BuyButton";
inline constexpr const char* kBuyAmmo = "BuyAmmoButton";
inline constexpr const char* kEquip = "EquipButton";
// The swap panel's buttons are "SwapSlot" + slot.
inline constexpr const char* kSwapSlot = "SwapSlot";
}  // namespace ShopObjects

// The merchant, the HUD's shop button and the hidden shop panel, from the shared content.
void BuildShop(World& world, UIManager& hud);
void BuildShop(World& world, UIManager& hud, const ShopContent& content,
               const WeaponsContent& weapons);

}  // namespace pinehunt
