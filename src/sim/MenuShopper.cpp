/*
 * Spends the phone's coins on at most one item per call. ShopInMenu tries weapon, camouflage and
 * character in turn, and each helper gathers its offers in a Choice, previews the winner, buys it
 * and then asks Constants whether it is owned. A purchase that did not go through counts as none,
 * so the next kind is tried.
 */
#include "sim/MenuShopper.h"

#include <fmt/format.h>

#include <climits>

#include "content/LoadoutContent.h"
#include "menu/CamoManager.h"
#include "menu/CharacterManager.h"
#include "menu/WeaponManager.h"
#include "profile/Constants.h"

namespace pinehunt {

namespace {

struct Choice {
    int entry = -1;
    int price = INT_MAX;
    void Offer(int candidate, int candidatePrice) {
        // The price must be above zero, within the coins and strictly below the one held. With
        // 3000 coins, offers of 4000, 2500 and 2500 keep the first 2500.
        if (candidatePrice > 0 && candidatePrice <= Constants::Coins() && candidatePrice < price) {
            entry = candidate;
            price = candidatePrice;
        }
    }
    explicit operator bool() const { return entry >= 0; }
};

std::optional<std::string> BuyWeapon(WeaponManager& tab) {
    Choice c;
    for (const WeaponItem& w : tab.weapons) {
        if (!Constants::IsWeaponPurchased(w.weaponIndex)) c.Offer(w.weaponIndex, w.coinPrice);
    }
    if (!c) return std::nullopt;
    // The buy call takes no index, so the preview before it is what picks the item.
    tab.PreviewWeapon(c.entry);
    tab.BuyWeaponCoins();
    if (!Constants::IsWeaponPurchased(c.entry)) return std::nullopt;
    return fmt::format("weapon {} for {}", tab.weapons[static_cast<size_t>(c.entry)].name, c.price);
}

std::optional<std::string> BuyCamouflage(WeaponManager& tab, CamoManager& strip) {
    const int weapon = tab.CurrentWeapon();
    // Weapon numbers double as positions in tab.weapons, so the list must stay in that order.
    const WeaponItem& w = tab.weapons[static_cast<size_t>(weapon)];
    Choice c;
    for (const camoSetting& s : w.CamoSetting) {
        if (!s.ExternalUnlock && s.camoIndex != 0 &&
            !Constants::IsCamoPurchased(weapon, s.camoIndex)) {
            c.Offer(s.camoIndex, s.camoPrice);
        }
    }
    if (!c) return std::nullopt;
    tab.PreviewWeapon(weapon);
    strip.PrevieCamo(c.entry);
    strip.BuyChemoCoins();
    if (!Constants::IsCamoPurchased(weapon, c.entry)) return std::nullopt;
    return fmt::format("camouflage {} of {} for {}", c.entry, w.name, c.price);
}

std::optional<std::string> BuyCharacter(CharacterManager& tab) {
    Choice c;
    for (const CharacterModelData& ch : tab.characters) {
        if (!Constants::IsCharacterPurchased(ch.characterIndex))
            c.Offer(ch.characterIndex, ch.coinPrice);
    }
    if (!c) return std::nullopt;
    tab.PreviewCharacter(c.entry);
    tab.BuyCharacterCoins();
    if (!Constants::IsCharacterPurchased(c.entry)) return std::nullopt;
    return fmt::format("character {} for {}",
                       tab.characters[static_cast<size_t>(c.entry)].modelName, c.price);
}

}  // namespace

std::optional<std::string> ShopInMenu(const LoadoutPanels& panels) {
    if (panels.weapons != nullptr) {
        if (auto bought = BuyWeapon(*panels.weapons)) return bought;
        // Camouflage is tried only with the weapon tab present, since it is bought for that tab's
        // current weapon.
        if (panels.camos != nullptr) {
            if (auto bought = BuyCamouflage(*panels.weapons, *panels.camos)) return bought;
        }
    }
    if (panels.characters != nullptr) return BuyCharacter(*panels.characters);
    return std::nullopt;
}

}  // namespace pinehunt
