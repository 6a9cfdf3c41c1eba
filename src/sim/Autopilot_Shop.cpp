// The autopilot at the match's merchant: it opens the shop with the HUD's shop button, as
// a player would, picks the tab and presses the buy buttons, and closes the shop again.

#include <string>
#include <vector>

#include "content/ShopContent.h"
#include "match/GameManager.h"
#include "match/NetworkPlayer.h"
#include "match/UIManager.h"
#include "match/shop/ShopHandler.h"
#include "match/shop/ShopWeapon.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/WidgetLookup.h"
#include "platform/kits/player/FirstPersonBody.h"
#include "platform/kits/player/Weapon.h"
#include "platform/kits/player/WeaponSet.h"
#include "profile/CoinLedger.h"
#include "sim/Autopilot.h"

namespace pinehunt {

namespace {

// Presses a button that shows and can be used.
bool Press(GameObject* object) {
    Button* button =
        object != nullptr && object->activeInHierarchy() ? object->GetComponent<Button>() : nullptr;
    return button != nullptr && button->Click();
}

struct Want {
    const char* item;  // its name in the tallies
    const char* tab;
    std::string button;  // under the HUD; "entry/button" for a weapon entry's button
    int32_t price = 0;
};

// The weapon in hand when its reserve is down to half or less.
Weapon* LowOnAmmo(NetworkPlayer& player) {
    WeaponSet* set = player.weapons();
    Weapon* weapon = set != nullptr ? set->currentWeaponBehaviour() : nullptr;
    if (weapon == nullptr || weapon->unarmed() || weapon->maxAmmo() <= 0) return nullptr;
    return weapon->ammo * 2 <= weapon->maxAmmo() ? weapon : nullptr;
}

// What it would buy now; `shop` gives the prices once the shop has woken.
std::vector<Want> Wants(const GameManager& m, NetworkPlayer& player, const ShopHandler* shop) {
    std::vector<Want> wants;
    if (m.trapInHand < m.maxTraps)
        wants.push_back({"Trap", ShopObjects::kToolsTab, ShopObjects::kBuyTrap,
                         shop != nullptr ? shop->trapPrice : 0});
    if (m.healthkitInHand < 1 && m.maxHealthkit > 0)
        wants.push_back({"Medkit", ShopObjects::kToolsTab, ShopObjects::kBuyMedkit,
                         shop != nullptr ? shop->medkitPrice : 0});
    if (Weapon* weapon = LowOnAmmo(player)) {
        const WeaponSet& set = *player.weapons();
        const int slot = set.SlotOf(*weapon);
        int32_t price = 0;
        if (shop != nullptr) {
            for (const Ref<ShopWeapon>& entry : shop->weapons) {
                if (entry && entry->weaponIndex == slot) price = entry->ammoPrice;
            }
        }
        wants.push_back({"Ammo", ShopObjects::kWeaponsTab,
                         std::string(ShopObjects::kWeaponEntry) + std::to_string(slot) + "/" +
                             ShopObjects::kBuyAmmo,
                         price});
    }
    return wants;
}

GameObject* Find(GameObject& root, const std::string& path) {
    const size_t slash = path.find('/');
    if (slash == std::string::npos) return FindDescendant(root, path);
    GameObject* parent = FindDescendant(root, path.substr(0, slash));
    return parent != nullptr ? FindDescendant(*parent, path.substr(slash + 1)) : nullptr;
}

}  // namespace

void Autopilot::VisitShop() {
    NetworkPlayer* p = player();
    GameManager* m = GameManager::instance();
    UIManager* hud = UIManager::instance();
    if (p == nullptr || m == nullptr || hud == nullptr) return;
    GameObject& root = hud->gameObject();
    const bool alive = p->body() != nullptr && !p->body()->isDead();
    if (!ShopHandler::isShopOpen()) {
        if (!alive || Time::time() - lastShopAt_ < shopInterval) return;
        if (CoinLedger::Balance() <= coinReserve) return;
        if (Wants(*m, *p, ShopHandler::instance()).empty()) return;
        lastShopAt_ = Time::time();
        Press(FindDescendant(root, ShopObjects::kShopButton));
        return;  // the shop's entries start before its next decision
    }
    AutopilotStats& stats = DeviceStats();
    if (alive) {
        for (const Want& want : Wants(*m, *p, ShopHandler::instance())) {
            const int32_t before = CoinLedger::Balance();
            if (before - want.price < coinReserve) continue;  // the revive's coins stay
            Press(FindDescendant(root, want.tab));
            if (!Press(Find(root, want.button))) continue;
            const int32_t spent = before - CoinLedger::Balance();
            if (spent <= 0) continue;
            stats.coinsSpent += spent;
            ++stats.shopPurchases[want.item];
        }
    }
    Press(FindDescendant(root, ShopObjects::kClose));
}

}  // namespace pinehunt
