#pragma once
// The quest markers of the creatures and bot hunters, as the match's in-match quests switch
// them (QuestMarkersPort): a creature's marker is its controller's off-screen indicator (the
// controller's second death object) with its offSecreenIndicaterEnable flag; a bot's is the
// hud element of its health component. The match scene puts one on the match manager's
// object and binds the port with it (ConnectCreatureQuests), so the markers last as long as
// that match.
//
// Runs on the main loop of its device; it only shows and hides objects.

#include "match/QuestMarkersPort.h"
#include "platform/engine/Component.h"

namespace pinehunt {

class CreatureQuestMarkers final : public Component, public QuestMarkersPort {
  public:
    void SetCreatureIndicator(CreatureAI& creature, bool enabled) override;
    void SetBotMarker(Component& bot, bool shown) override;
};

}  // namespace pinehunt
