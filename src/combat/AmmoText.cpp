/*
 * Keeps one listener on the local weapon set's ammunition display and turns its reports into HUD
 * text. Update notices a replaced set, Follow moves the listener over, and both the listener and
 * Follow's first read end in UpdateAmo. OnDisable drops the listener.
 */
#include "combat/AmmoText.h"

#include <string>

#include "combat/PickupBasics.h"
#include "platform/engine/ui/Text.h"
#include "platform/kits/player/WeaponSet.h"

namespace pinehunt {

void AmmoText::OnEnable() {
    oldAmmo = kNothingShown;
    oldAmmo2 = kNothingShown;
    if (Text* text = uiTextComponent.get()) text->color = textColor;
}

void AmmoText::OnDisable() {
    Follow(nullptr);
}

void AmmoText::Update() {
    WeaponSet* set = PickupBasics::LocalWeapons();
    // The second test handles a set that is gone: followed_ then reads null too, but the old
    // listener id must still be cleared.
    if (set != followed_.get() || (set == nullptr && listener_ != 0)) Follow(set);
}

void AmmoText::Follow(WeaponSet* set) {
    if (WeaponSet* old = followed_.get(); old != nullptr && listener_ != 0)
        old->ammoDisplay.RemoveListener(listener_);
    listener_ = 0;
    followed_ = set;
    if (set == nullptr) return;
    // The lambda holds this, so it must be removed before the component goes away.
    listener_ = set->ammoDisplay.AddListener([this](int loaded, int total) {
        ammoleft = loaded;
        ammoTotal = total;
        UpdateAmo();
    });
    if (const Weapon* inHand = set->currentWeaponBehaviour()) {
        ammoleft = inHand->bulletsLeft;
        ammoTotal = inHand->ammo;
        UpdateAmo();
    }
}

void AmmoText::UpdateAmo() {
    if (ammoleft == oldAmmo && ammoTotal == oldAmmo2) return;
    if (Text* text = uiTextComponent.get()) {
        text->text = showMags ? std::to_string(ammoleft) + " / " + std::to_string(ammoTotal)
                              : std::to_string(ammoTotal);
    }
    oldAmmo = ammoleft;
    oldAmmo2 = ammoTotal;
}

}  // namespace pinehunt
