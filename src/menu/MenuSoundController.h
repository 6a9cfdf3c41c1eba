#pragma once
// The menu's sounds: a click, a purchase that went through, a refused purchase, and one
// gun sound per menu weapon number. One per menu scene, reached through instance() (the
// first live one keeps it; a destroyed one counts as absent). Sources are scene-set and
// may be missing; a step that would play a missing one is skipped. Main loop only.

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace pinehunt {

class AudioSource;

class MenuSoundController : public Component {
  public:
    Ref<AudioSource> clickSound;
    Ref<AudioSource> buyItemSuccess;
    Ref<AudioSource> buyItemFail;
    std::vector<Ref<AudioSource>> gunSounds;  // by menu weapon number

    static MenuSoundController* instance();

    void Awake() override;
    void OnDestroy() override;

    void PlayClickSound();
    void BuySuccess();
    void BuyFail();
    // Stops every gun sound, then plays gunSounds[index] when it is set. An index outside
    // the list plays nothing (logged).
    void PlayGunSound(int index);
};

}  // namespace pinehunt
