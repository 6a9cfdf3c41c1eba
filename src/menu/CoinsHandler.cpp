/*
 * Repaints from the ledger's current balance and ignores the details of the change, so the labels
 * cannot drift from the ledger. Changes made while disabled are not heard; Start or a call to
 * UpdateCoins draws the value then.
 */
#include "menu/CoinsHandler.h"

#include <string>

#include "menu/LiveInstance.h"
#include "platform/engine/ui/Text.h"

namespace pinehunt {

namespace {
const LiveInstance<CoinsHandler> g_coinsHandler;
}  // namespace

CoinsHandler* CoinsHandler::instance() {
    return g_coinsHandler.get();
}

void CoinsHandler::Awake() {
    g_coinsHandler.Claim(*this);
}

void CoinsHandler::Start() {
    UpdateCoins();
}

void CoinsHandler::OnEnable() {
    CoinLedger::Subscribe(*this, *this);
}

void CoinsHandler::OnDisable() {
    CoinLedger::Unsubscribe(*this);
}

void CoinsHandler::OnDestroy() {
    g_coinsHandler.Release(*this);
}

void CoinsHandler::UpdateCoins() {
    const std::string shown = std::to_string(CoinLedger::Balance());
    for (const Ref<Text>& label : coinsText) {
        // An unset label is skipped and the others still get the balance.
        if (Text* t = label.get()) t->text = shown;
    }
}

void CoinsHandler::OnCoinsChanged(const CoinChange&) {
    UpdateCoins();
}

}  // namespace pinehunt
