/*
 * Each frame's touch input becomes calls on the hunter's parts, in a fixed order: movement and
 * jump, the look, the fire and aim flags, then the weapon set. The parts are fetched afresh
 * through their references, so one that is missing drops out without stopping the others. The
 * weapon set comes last because its absence ends the frame's work.
 */
#include "combat/HunterControls.h"

#include "combat/CameraControl.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/SaturatingMath.h"
#include "platform/input/TouchInput.h"
#include "platform/kits/player/BodyWalker.h"
#include "platform/kits/player/FirstPersonBody.h"
#include "platform/kits/player/LookControl.h"
#include "platform/kits/player/ViewParts.h"
#include "platform/kits/player/WeaponSet.h"

namespace pinehunt {

void HunterControls::Update() {
    // An unset body counts as alive; only a body that is set and dead stops the input.
    if (const FirstPersonBody* b = body.get(); b != nullptr && b->isDead()) return;
    const TouchInput& input = TouchInput::Current();

    const Vector2 move{input.GetAxis(names_.horizontal), input.GetAxis(names_.vertical)};
    // The length covers both axes, so a diagonal push of (0.7, 0.7), about 0.99, runs at the
    // default threshold of 0.9.
    const bool run = glm::length(move) > runThreshold || input.GetButton(names_.run);
    if (BodyWalker* w = walker.get()) w->SetMoveInput(move, run);
    if (input.GetButtonDown(names_.jump)) {
        if (BodyWalker* w = walker.get()) w->Jump();
    }

    const CameraControl* camera = cameraControl.get();
    const bool orbiting =
        camera != nullptr && camera->thirdPersonActive() && camera->rig.state.idleRotating;
    if (LookControl* l = look.get(); l != nullptr && !orbiting) {
        const Vector2 turn{input.GetAxis(names_.lookX), input.GetAxis(names_.lookY)};
        if (turn != Vector2(0, 0)) l->Look(turn);
    }

    const bool firing = input.GetButton(names_.fire);
    if (BodyActions* a = actions.get()) a->firing = firing;
    if (IronSights* s = sights.get()) s->aiming = input.GetButton(names_.zoom);
    WeaponSet* set = weapons.get();
    if (set == nullptr) return;
    if (input.GetButtonDown(names_.switchWeapon)) SwitchToNextWeapon(*set);
    if (input.GetButtonDown(names_.reload)) set->ReloadCurrent();
    // Asked on every frame the button is held; only an attempt that answers Fired is counted.
    if (firing && set->FireCurrent() == FireOutcome::Fired) shots_ = SaturatingAdd(shots_, 1);
}

void HunterControls::SwitchToNextWeapon(WeaponSet& set) {
    const int count = set.slotCount();
    // Tries every other slot once, wrapping round: with 4 slots and slot 2 in hand the order is 3,
    // 0, 1. With fewer than two slots the loop never runs, so there is no division by zero, and
    // with no owned, armed weapon found the selection stays.
    for (int step = 1; step < count; ++step) {
        const int slot = (set.currentWeapon + step) % count;
        const Weapon* w = set.weapon(slot);
        if (w != nullptr && w->haveWeapon && !w->unarmed()) {
            set.SelectWeapon(slot);
            return;
        }
    }
}

}  // namespace pinehunt
