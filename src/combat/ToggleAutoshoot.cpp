/*
 * The stored profile value is the only state: reads go straight to it, and a write is followed by
 * a redraw of the registered switch. Without a registered switch the setting still changes.
 */
#include "combat/ToggleAutoshoot.h"

#include "platform/engine/DeviceLocal.h"
#include "platform/engine/ui/Image.h"
#include "profile/StoredKeys.h"

namespace pinehunt {

namespace {
const DeviceLocal<Ref<ToggleAutoshoot>> g_button;
}  // namespace

bool ToggleAutoshoot::AutoShoot() {
    return ProfileKeys::AutoShoot.Read();
}

void ToggleAutoshoot::SetAutoShoot(bool on) {
    ProfileKeys::AutoShoot.Write(on);
    if (ToggleAutoshoot* button = instance()) button->ToggleButton();
}

ToggleAutoshoot* ToggleAutoshoot::instance() {
    return g_button.get().get();
}

void ToggleAutoshoot::Awake() {
    // Registers before drawing, replacing any earlier switch; from here on SetAutoShoot redraws
    // this one.
    g_button.get() = Ref<ToggleAutoshoot>(*this);
    ToggleButton();
}

void ToggleAutoshoot::ToggleButton() {
    if (Image* image = btnAutoshoot.get()) image->sprite = AutoShoot() ? On : off;
}

void ToggleAutoshoot::ToggleAutoShoot() {
    SetAutoShoot(!AutoShoot());
}

}  // namespace pinehunt
