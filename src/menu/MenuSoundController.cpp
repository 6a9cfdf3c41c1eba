/*
 * Plays the menu's sounds from scene-set sources, resolving each reference at the moment of
 * playing. Awake offers the component for the shared slot that instance() reads, and OnDestroy
 * gives the slot back.
 */
#include "menu/MenuSoundController.h"

#include "menu/LiveInstance.h"
#include "platform/engine/Log.h"
#include "platform/engine/media/AudioSource.h"

namespace pinehunt {

namespace {

const LiveInstance<MenuSoundController> g_menuSoundController;

void PlayIfSet(const Ref<AudioSource>& source) {
    if (AudioSource* s = source.get()) s->Play();
}

}  // namespace

MenuSoundController* MenuSoundController::instance() {
    return g_menuSoundController.get();
}

void MenuSoundController::Awake() {
    g_menuSoundController.Claim(*this);
}

void MenuSoundController::OnDestroy() {
    g_menuSoundController.Release(*this);
}

void MenuSoundController::PlayClickSound() {
    PlayIfSet(clickSound);
}

void MenuSoundController::BuySuccess() {
    PlayIfSet(buyItemSuccess);
}

void MenuSoundController::BuyFail() {
    PlayIfSet(buyItemFail);
}

void MenuSoundController::PlayGunSound(int index) {
    // Stopping comes before the range check, so an index outside the list still silences the
    // previous gun. With 3 sources, index 3 stops them, logs a warning and returns.
    for (const Ref<AudioSource>& gun : gunSounds) {
        if (AudioSource* s = gun.get()) s->Stop();
    }
    if (index < 0 || index >= static_cast<int>(gunSounds.size())) {
        Log::Warning("menu weapon {} has no gun sound ({} known)", index, gunSounds.size());
        return;
    }
    PlayIfSet(gunSounds[static_cast<size_t>(index)]);
}

}  // namespace pinehunt
