#pragma once
// The quest markers of a match's creatures and bots, as the in-match quest tracking (the
// match manager's quest operations) switches them. The markers belong to the creatures
// layer, above the match: a creature's marker is its controller's off-screen quest
// indicator with the controller's offSecreenIndicaterEnable flag, a bot's marker is an
// element of its health component. The scene builder of the match binds this port; until
// it does, the match has no markers to switch (logged once per device).
//
// Calls run on the main loop with the device current; they only show or hide, and never
// call back into the match.

#include "platform/engine/Port.h"

namespace pinehunt {

class Component;
class CreatureAI;

class QuestMarkersPort {
  public:
    virtual ~QuestMarkersPort() = default;
    // Shows (true) or hides the creature's quest indicator and sets its
    // offSecreenIndicaterEnable to the same value.
    virtual void SetCreatureIndicator(CreatureAI& creature, bool enabled) = 0;
    // Shows or hides the quest marker of a bot hunter (`bot`: its behaviour component, as
    // listed in AIManager::AIPlayerBots).
    virtual void SetBotMarker(Component& bot, bool shown) = 0;
};

class NullQuestMarkersPort final : public QuestMarkersPort {
  public:
    void SetCreatureIndicator(CreatureAI&, bool) override {}
    void SetBotMarker(Component&, bool) override {}
};

inline const Port<QuestMarkersPort, NullQuestMarkersPort> questMarkersPort{"quest markers"};

}  // namespace pinehunt
