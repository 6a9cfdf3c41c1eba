#pragma once
// What the match HUD asks of components that other parts of the game provide, beyond the
// match's own seams (MatchSeams.h, which also carries the ad manager): the gameplay
// tutorial's interface objects and the main menu's single-player flag.
//
// One set per device (HudSeams::Current()), in the manner of MatchSeams: each hook is empty
// until its provider binds it (when the provider is enabled; it clears it when disabled),
// and the HUD checks a hook before every use. An absent hook means "there is none": no
// tutorial, no tutorial objects to hide. Hooks run on the main loop with the device current.

#include <functional>

namespace pinehunt {

class GameObject;

struct HudSeams {
    // Entry `index` of the gameplay tutorial's interface objects (its `ui` list), or null.
    std::function<GameObject*(int index)> TutorialUi;
    // The main menu's isPLayingSinglePlayer: the match is the single-player game. While no
    // menu binds it, the HUD takes an offline room for the single-player game.
    std::function<bool()> IsPlayingSinglePlayer;

    // The current device's set.
    static HudSeams& Current();
};

}  // namespace pinehunt
