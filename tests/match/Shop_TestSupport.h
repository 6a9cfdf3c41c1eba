#pragma once
// A one-phone match with the shop: helpers open the merchant through the HUD's shop button
// and press the shop's buttons by name, as the player would.

#include <gtest/gtest.h>

#include <string>

#include "content/ShopContent.h"
#include "match/HudWidgets.h"
#include "match/shop/ShopHandler.h"
#include "match/shop/ShopWeapon.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/WidgetLookup.h"
#include "profile/CoinLedger.h"
#include "support/FieldItemsWorld.h"

namespace pinehunt::testing {

class ShopWorld : public FieldItemsWorld {
  public:
    GameObject* Find(const std::string& name) {
        UIManager* h = hud(0);
        return h != nullptr ? FindDescendant(h->gameObject(), name) : nullptr;
    }
    // Clicks the named button of the HUD or the shop; false when it is not there or
    // cannot be used.
    bool Press(const std::string& name) {
        return On(0, [&](NetworkClient&) {
            GameObject* object = Find(name);
            Button* button = object != nullptr ? object->GetComponent<Button>() : nullptr;
            return button != nullptr && button->Click();
        });
    }
    bool PressInEntry(int slot, const std::string& name) {
        return On(0, [&](NetworkClient&) {
            GameObject* entry = Find(ShopObjects::kWeaponEntry + std::to_string(slot));
            GameObject* object = entry != nullptr ? FindDescendant(*entry, name) : nullptr;
            Button* button = object != nullptr ? object->GetComponent<Button>() : nullptr;
            return button != nullptr && button->Click();
        });
    }
    // Opens the shop through the merchant and lets its entries start.
    ShopHandler& OpenShop() {
        EXPECT_TRUE(Press(ShopObjects::kShopButton));
        Advance(0.05);
        ShopHandler* shop = On(0, [](NetworkClient&) { return ShopHandler::instance(); });
        EXPECT_NE(shop, nullptr);
        return *shop;
    }
    ShopWeapon* Entry(int slot) {
        GameObject* entry = On(0, [&](NetworkClient&) {
            return Find(ShopObjects::kWeaponEntry + std::to_string(slot));
        });
        return entry != nullptr ? entry->GetComponent<ShopWeapon>() : nullptr;
    }
    void SetCoins(int32_t coins) {
        On(0, [&](NetworkClient&) { CoinLedger::Set(coins); });
    }
    int32_t Coins() {
        return On(0, [](NetworkClient&) { return CoinLedger::Balance(); });
    }
    // The message box's text; "" once it has hidden itself.
    std::string Message(ShopHandler& shop) {
        GameObject* box = shop.shopUpdateText.get();
        if (box == nullptr || !box->activeSelf()) return "";
        return shop.shopUpdateTextDescription->text;
    }
    // Lets the message box hide itself, so the next message shows.
    void ClearMessage() { Advance(2); }
};

}  // namespace pinehunt::testing
