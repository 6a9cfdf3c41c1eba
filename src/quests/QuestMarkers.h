#pragma once
// The quest markers of a match's creatures and bots, as the in-match quest tracking
// (GameManager's quest operations) switches them. The markers belong to the creatures
// layer, above the match: a creature's marker is its controller's off-screen quest
// indicator with the controller's offSecreenIndicaterEnable flag, a bot's marker is an
// element of its health component. The content that builds the match binds these hooks
// for the device; until it does, the match logs that it has no markers to switch.
//
// One set per device (QuestMarkers::Current()). Hooks run on the main loop with the device
// current; they only show or hide, and never call back into the match.

#include <functional>

namespace pinehunt {

class Component;
class CreatureAI;

struct QuestMarkers {
    // Shows (true) or hides the creature's quest indicator and sets its
    // offSecreenIndicaterEnable to the same value.
    std::function<void(CreatureAI& creature, bool enabled)> SetCreatureIndicator;
    // Shows or hides the quest marker of a bot hunter (`bot`: its behaviour component, as
    // listed in AIManager::AIPlayerBots).
    std::function<void(Component& bot, bool shown)> SetBotMarker;

    bool bound() const { return SetCreatureIndicator && SetBotMarker; }

    // The current device's set.
    static QuestMarkers& Current();
};

}  // namespace pinehunt
