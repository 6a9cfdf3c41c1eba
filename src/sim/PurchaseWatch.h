#pragma once
// What one phone buys during a match, as it happens, for the match recorder: the match
// manager's coin purchases (the coin ledger's entries with reason ammunition, grenades,
// heal or revive, named as the match names them: "Ammo", "Gernade", "Health", "Revive")
// and the merchant's sales, reported item by item through `shopSalesPort` and named
// "Shop" + the sale's item ("ShopTrap", "ShopAmmo", "ShopWeaponHunterRifle"). It only
// watches: it never changes coins or what the phone carries.
//
// Construct it with the phone's device current: it subscribes to that device's ledger and
// binds that device's sales port, until it is destroyed (both end with its life, whatever
// device is current then). `onPurchase` is called on the main loop with the phone's device
// current, once per purchase. One per phone; not thread-safe.

#include <functional>
#include <string>
#include <string_view>

#include "match/shop/ShopSalesPort.h"
#include "platform/engine/Object.h"
#include "profile/CoinLedger.h"

namespace pinehunt {

class PurchaseWatch final : public Object, private CoinListener, private ShopSalesPort {
  public:
    using OnPurchase = std::function<void(const std::string& item)>;

    explicit PurchaseWatch(OnPurchase onPurchase);

    // The name a coin purchase of `reason` goes by; empty for a reason that is no purchase
    // in the match (a reward, a kill, the merchant's own entries, the menu's purchases).
    static std::string_view CoinPurchaseName(CoinReason reason);
    static std::string ShopSaleName(std::string_view item);

  private:
    void OnCoinsChanged(const CoinChange& change) override;
    void OnShopSale(std::string_view item, int32_t price) override;

    OnPurchase onPurchase_;
};

}  // namespace pinehunt
