#pragma once
// The menu's coin display: every text of coinsText shows the balance in decimal. One per
// menu scene, reached through instance() (the first live one keeps it; a destroyed one
// counts as absent). Shown when the display starts, on UpdateCoins, and after every entry
// of the device's coin ledger while the display is enabled. Main loop only.

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "profile/CoinLedger.h"

namespace pinehunt {

class Text;

class CoinsHandler : public Component, public CoinListener {
  public:
    std::vector<Ref<Text>> coinsText;

    static CoinsHandler* instance();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void UpdateCoins();
    void OnCoinsChanged(const CoinChange& change) override;
};

}  // namespace pinehunt
