#pragma once
// Where the monster controller reaches the in-match quests and the gameplay tutorial,
// which other parts of the game provide and which may be missing from a build or a scene.
//
// One set per device (CreatureQuestSeam::Current()). Each hook is empty until its provider
// binds it (when the provider is enabled; it clears it when disabled). The controller
// checks a hook before every use: an absent hook skips that step with a warning naming
// what is missing. Hooks run on the main loop with the device current and may call back
// into the controller (a marker handed on lands on another creature's controller).

#include <functional>
#include <string>

namespace pinehunt {

struct CreatureQuestSeam {
    // --- In-match quests (the match manager's quest operations) --------------------------
    // EnableIndicater(AIName): the first listed creature of that display name is marked
    // for the in-game quest (its offSecreenIndicaterEnable set, its indicator shown).
    std::function<void(const std::string& AIName)> EnableIndicater;
    // SetGameQuestComplete / SetDailyQuestComplete: one progress step of that quest.
    std::function<void(int questNumber)> SetGameQuestComplete;
    std::function<void(int questNumber)> SetDailyQuestComplete;

    // --- Gameplay tutorial ---------------------------------------------------------------
    // Bound while the tutorial manager exists: NextTutorial(delay, step).
    std::function<void(float delay, int step)> NextTutorial;

    // The current device's set.
    static CreatureQuestSeam& Current();
};

}  // namespace pinehunt
