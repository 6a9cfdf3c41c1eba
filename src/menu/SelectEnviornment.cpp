/*
 * Switches the menu's two lights between the night and day themes and remembers the choice. Start
 * replays the stored theme through ChangeEnviornment, the same path a new choice takes.
 */
#include "menu/SelectEnviornment.h"

#include "menu/LiveInstance.h"
#include "platform/engine/media/Light.h"
#include "profile/StoredKeys.h"

namespace pinehunt {

namespace {

const LiveInstance<SelectEnviornment> g_selectEnviornment;

void SetLight(const Ref<Light>& light, bool on) {
    if (Light* l = light.get()) l->setEnabled(on);
}

}  // namespace

SelectEnviornment* SelectEnviornment::instance() {
    return g_selectEnviornment.get();
}

void SelectEnviornment::Awake() {
    g_selectEnviornment.Claim(*this);
}

void SelectEnviornment::Start() {
    ChangeEnviornment(ProfileKeys::ThemeNumber.Read());
}

void SelectEnviornment::OnDestroy() {
    g_selectEnviornment.Release(*this);
}

void SelectEnviornment::ChangeEnviornment(int id) {
    if (id == kNight) {
        SetLight(enviornmentLight, false);
        SetLight(pointlightCharacter, true);
    } else if (id == kDay) {
        SetLight(pointlightCharacter, false);
        SetLight(enviornmentLight, true);
    } else {
        // Returning before the write keeps an unknown id, such as 3, out of the store and leaves
        // the lights as they were.
        return;
    }
    ProfileKeys::ThemeNumber.Write(id);
}

// Sets lights without storing anything, so the theme that Start restores is unaffected.
void SelectEnviornment::ShowThemeLights(int id) {
    SetLight(pointlightCharacter, id == 3);
    SetLight(enviornmentLight, true);
}

}  // namespace pinehunt
