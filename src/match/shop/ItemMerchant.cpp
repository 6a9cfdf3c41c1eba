/*
 * Refreshes the coin texts before showing the panel, so both appear current together.
 */
#include "match/shop/ItemMerchant.h"

#include "match/HudWidgets.h"
#include "match/shop/ShopHandler.h"

namespace pinehunt {

void ItemMerchant::OpenShopPanel() {
    ShopHandler::RefreshHudCoins();
    HudWidgets::SetVisible(shopPanel, true);
}

}  // namespace pinehunt
