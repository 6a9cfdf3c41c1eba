/*
 * Turns one phone's coin ledger entries and merchant sales into named purchases and hands each
 * name to a single callback. Coin entries are filtered by sign and reason; shop sales pass
 * straight through.
 */
#include "sim/PurchaseWatch.h"

#include <utility>

namespace pinehunt {

// The callback is stored before either registration, so no event can arrive ahead of it.
PurchaseWatch::PurchaseWatch(OnPurchase onPurchase) : onPurchase_(std::move(onPurchase)) {
    CoinLedger::Subscribe(*this, *this);
    shopSalesPort.Bind(*this, *this);
}

std::string_view PurchaseWatch::CoinPurchaseName(CoinReason reason) {
    switch (reason) {
        case CoinReason::Ammunition:
            return "Ammo";
        case CoinReason::Grenades:
            return "Gernade";
        case CoinReason::Heal:
            return "Health";
        case CoinReason::Revive:
            return "Revive";
        default:
            return {};
    }
}

std::string PurchaseWatch::ShopSaleName(std::string_view item) {
    // The prefix keeps the merchant's ShopAmmo apart from the coin purchase Ammo.
    return "Shop" + std::string(item);
}

void PurchaseWatch::OnCoinsChanged(const CoinChange& change) {
    // A refund would not be a purchase; the match only ever takes coins for these.
    if (change.amount >= 0) return;
    const std::string_view name = CoinPurchaseName(change.reason);
    if (!name.empty()) onPurchase_(std::string(name));
}

void PurchaseWatch::OnShopSale(std::string_view item, int32_t) {
    onPurchase_(ShopSaleName(item));
}

}  // namespace pinehunt
