/*
 * Applies a graphics level to the engine, the store and the three buttons in one step,
 * SetQualityLevel, which Awake also uses to restore the stored level at startup.
 */
#include "menu/QualitySelector.h"

#include "menu/MenuWidgets.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Image.h"
#include "profile/StoredKeys.h"

namespace pinehunt {

namespace {

void Look(const Ref<Image>& button, const std::string& sprite, float scale) {
    Image* image = button.get();
    if (image == nullptr) return;
    image->sprite = sprite;
    image->transform().setLocalScale(Vector3(scale));
}

bool EngineHasLevel(int level) {
    return level >= 0 && level < static_cast<int>(App().qualityNames.size());
}

}  // namespace

void QualitySelector::Awake() {
    int stored = ProfileKeys::QualityLevel.Read();
    // Checked here because SetQualityLevel takes its argument as it comes. The replacement is also
    // written back to the store by the call below.
    if (!EngineHasLevel(stored)) {
        Log::Warning("stored quality level {} does not exist; level {} is used", stored,
                     defualtQualityLevel);
        stored = defualtQualityLevel;
    }
    SetQualityLevel(stored);
    // Must follow SetQualityLevel, which hides the dialog: shown earlier, it would vanish at once.
    if (!ProfileKeys::FirstQuality.Exists()) {
        MenuWidgets::SetVisible(QuaitySettingDB, true);
        ProfileKeys::FirstQuality.MarkAndSave();
    }
}

void QualitySelector::SetQualityLevel(int qualityLevel) {
    Look(button1, defualtSprite, kUnselectedScale);
    Look(button2, defualtSprite, kUnselectedScale);
    Look(button3, defualtSprite, kUnselectedScale);
    // A level without a button, such as 1 or 3, leaves the three buttons unselected but is still
    // stored and applied.
    switch (qualityLevel) {
        case 0:
            Look(button1, selectedSprite, 1);
            break;
        case 2:
            Look(button2, selectedSprite, 1);
            break;
        case 4:
            Look(button3, selectedSprite, 1);
            break;
        default:
            break;
    }
    MenuWidgets::SetVisible(QuaitySettingDB, false);
    ProfileKeys::QualityLevel.Write(qualityLevel);
    App().SetQualityLevel(qualityLevel);
}

}  // namespace pinehunt
