#pragma once
// The graphics-quality buttons of the menu: three buttons for quality levels 0, 2 and 4,
// and the quality dialog shown once, on the first run.
//
// Awake applies the stored level ("qualityLevel", default defualtQualityLevel); then, when
// the device key "FirstQuality" is absent, shows QuaitySettingDB and stores the key (the
// store is saved). A stored level the engine does not have is replaced by the default
// (logged). Scene-set fields may be missing. Main loop only.

#include <cstdint>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace pinehunt {

class GameObject;
class Image;

class QualitySelector : public Component {
  public:
    static constexpr int32_t defualtQualityLevel = 0;
    static constexpr float kUnselectedScale = 0.65f;

    std::string defualtSprite;
    std::string selectedSprite;
    Ref<Image> button1;  // level 0
    Ref<Image> button2;  // level 2
    Ref<Image> button3;  // level 4
    Ref<GameObject> QuaitySettingDB;

    void Awake() override;

    // Every button unselected (defualtSprite, scale 0.65); for 0, 2 or 4 button 1, 2 or 3
    // selected (selectedSprite, scale 1); the dialog hidden; "qualityLevel" = q and the
    // engine's quality level q.
    void SetQualityLevel(int qualityLevel);
};

}  // namespace pinehunt
