#pragma once
// What the loadout panels ask of the main menu (its sounds, its coin display and its
// low-on-coins panel). The main menu binds it while it is enabled; without one the sounds
// and the panel are skipped, and the refusal of a purchase is still logged.
//
// Calls run on the main loop with the device current; a provider must not call back into
// the loadout from inside a call.

#include "platform/engine/Port.h"

namespace pinehunt {

class LoadoutMenuPort {
  public:
    virtual ~LoadoutMenuPort() = default;
    virtual void PlayClickSound() = 0;
    virtual void BuySuccess() = 0;
    virtual void BuyFail() = 0;
    // The gun sound of menu weapon `index`.
    virtual void PlayGunSound(int index) = 0;
    // CoinsHandler.UpdateCoins(): show the balance again.
    virtual void UpdateCoins() = 0;
    // Shows the main menu's lowOnCoinsPanel.
    virtual void ShowLowOnCoinsPanel() = 0;
};

class NullLoadoutMenuPort final : public LoadoutMenuPort {
  public:
    void PlayClickSound() override {}
    void BuySuccess() override {}
    void BuyFail() override {}
    void PlayGunSound(int) override {}
    void UpdateCoins() override {}
    void ShowLowOnCoinsPanel() override {}
};

inline const Port<LoadoutMenuPort, NullLoadoutMenuPort> loadoutMenuPort{"main menu"};

}  // namespace pinehunt
