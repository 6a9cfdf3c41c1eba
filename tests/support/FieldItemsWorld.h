#pragma once
// A match of N phones for the field items: every phone's avatar is out of spawn
// protection and holds its equipped weapon, and the helpers reach the local player's
// items, placement and goggles as the HUD buttons do.

#include <gtest/gtest.h>

#include "match/ItemPlacement.h"
#include "match/NightVisionFilter.h"
#include "match/PowerButton.h"
#include "platform/engine/ui/Button.h"
#include "support/MatchWorld.h"

namespace pinehunt::testing {

class FieldItemsWorld : public MatchWorld {
  public:
    explicit FieldItemsWorld(MatchWorldOptions options = MatchWorldOptions::With(1))
        : MatchWorld(std::move(options)) {
        StartMatch();
        Advance(1.2);  // the equipped weapon is in hand
        for (size_t i = 0; i < size(); ++i) {
            On(i, [&](NetworkClient&) { local(i)->resetfpsPlayer(); });
        }
    }

    ItemPlacement* placement(size_t i) {
        FirstPersonBody* b = body(i);
        return b != nullptr ? b->GetComponent<ItemPlacement>() : nullptr;
    }
    NightVisionFilter* filter(size_t i) {
        NetworkPlayer* p = local(i);
        return p != nullptr && p->playerEffect ? p->playerEffect->GetComponent<NightVisionFilter>()
                                               : nullptr;
    }
    PowerButton* power(size_t i) {
        UIManager* h = hud(i);
        return h != nullptr && h->goggleButtton ? h->goggleButtton->GetComponent<PowerButton>()
                                                : nullptr;
    }
    bool PowerUsable(size_t i) {
        PowerButton* p = power(i);
        return p != nullptr && p->thisButton && p->thisButton->interactable;
    }
    // Runs `fn(manager)` on device i, as a HUD button would.
    template <typename Fn>
    void Press(size_t i, Fn&& fn) {
        On(i, [&](NetworkClient&) { fn(*manager(i)); });
    }
    int InHand(size_t i) {
        WeaponSet* w = weapons(i);
        return w != nullptr ? w->currentWeapon : -1;
    }
};

}  // namespace pinehunt::testing
