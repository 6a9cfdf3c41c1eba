// A hunter that went down: the game hides its avatar (and this autopilot with it) when the
// game-over panel shows, two seconds after the death, so the revive is bought from the
// panel's button by the run, not by the autopilot's own decisions.

#include "match/GameManager.h"
#include "match/UIManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ui/Button.h"
#include "profile/CoinLedger.h"
#include "sim/Autopilot.h"

namespace pinehunt {

bool Autopilot::ReviveFromGameOver() {
    UIManager* hud = UIManager::instance();
    GameObject* shown = hud != nullptr ? hud->btnReviveCash.get() : nullptr;
    if (shown == nullptr || !shown->activeInHierarchy()) return false;
    if (CoinLedger::Balance() < GameManager::kCoinPurchasePrice) return false;
    Button* button = shown->GetComponent<Button>();
    const int32_t before = CoinLedger::Balance();
    if (button == nullptr || !button->Click()) return false;
    const int32_t spent = before - CoinLedger::Balance();
    if (spent <= 0) return false;
    AutopilotStats& stats = DeviceStats();
    stats.coinsSpent += spent;
    ++stats.revives;
    ++stats.purchasesByItem["Revive"];
    return true;
}

}  // namespace pinehunt
