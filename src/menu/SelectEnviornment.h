#pragma once
// The menu scene's lighting theme: 1 night (main light off, the character light on), 0 day
// (the character light off, main light on). The theme is kept in the device key
// "themeNumber" (default 1) and applied when the component starts. One per menu scene,
// reached through instance() (the first live one keeps it; a destroyed one counts as
// absent). Both lights are scene-set; the character light may be missing. Main loop only.

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace pinehunt {

class Light;

class SelectEnviornment : public Component {
  public:
    static constexpr int kDay = 0;
    static constexpr int kNight = 1;

    Ref<Light> enviornmentLight;
    Ref<Light> pointlightCharacter;

    static SelectEnviornment* instance();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // 1 night, 0 day (and stored); any other value changes nothing.
    void ChangeEnviornment(int id);
    // What SelectEnviornmentTheme does to the lights before it applies the stored theme:
    // the character light on exactly for theme 3, the main light on.
    void ShowThemeLights(int id);
};

}  // namespace pinehunt
