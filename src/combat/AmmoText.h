#pragma once
// The HUD's ammunition counter: loaded bullets and reserve of the weapon in hand, as the
// local weapon set's ammunition display reports them ("12 / 90"; the reserve alone when
// showMags is clear). The text is written only when a value changed.
//
// It follows the local hunter's weapon set: each frame it checks whether the local avatar
// (replaced on every revive) has a new set and listens to that one's ammunition display,
// taking the weapon in hand's values at once. Enabling forgets the shown values (-512), so
// the next report always writes.

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/Object.h"

namespace pinehunt {

class Text;
class WeaponSet;

class AmmoText : public Component {
  public:
    static constexpr int32_t kNothingShown = -512;

    int32_t ammoleft = 0;
    int32_t ammoTotal = 0;
    bool showMags = true;
    int32_t oldAmmo = kNothingShown;
    int32_t oldAmmo2 = kNothingShown;
    Color textColor{1, 1, 1, 1};
    Ref<Text> uiTextComponent;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    // Writes the counter when ammoleft or ammoTotal differs from what it shows.
    void UpdateAmo();

  private:
    void Follow(WeaponSet* set);
    Ref<WeaponSet> followed_;
    Event<int, int>::Id listener_ = 0;
};

}  // namespace pinehunt
