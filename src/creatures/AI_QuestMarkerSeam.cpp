/*
 * Moves the marker in one step: HandOn asks the quest port whether the hunt quest is current,
 * gathers living candidates from the population list, shows one drawn marker and hides the old
 * one.
 */
#include "creatures/AI_QuestMarkerSeam.h"

#include <vector>

#include "creatures/AI.h"
#include "creatures/AI_Health.h"
#include "match/InMatchQuestsPort.h"
#include "platform/engine/Engine.h"

namespace pinehunt {

bool BotQuestMarkerSeam::KillHunterQuestIsCurrent() {
    const std::optional<int> quest = inMatchQuestsPort.Get().InGameQuest();
    return quest && *quest == kKillHunterQuest;
}

void BotQuestMarkerSeam::HandOn(BotHealth& leaving) {
    GameObject* marker = leaving.hudElement.get();
    // Since the marker is hidden at the end, a second call for the same bot stops here and draws
    // no second successor.
    if (marker == nullptr || !marker->activeSelf() || !KillHunterQuestIsCurrent()) return;
    std::vector<BotHealth*> others;
    for (AI* bot : AI::PopulationBots()) {
        BotHealth* health = bot->GetComponent<BotHealth>();
        if (health != nullptr && health != &leaving && health->hitPoints() > 0) {
            others.push_back(health);
        }
    }
    if (!others.empty()) {
        const int pick = Device::current().random().Range(0, static_cast<int>(others.size()));
        if (GameObject* next = others[static_cast<size_t>(pick)]->hudElement.get())
            next->SetActive(true);
    }
    marker->SetActive(false);
}

}  // namespace pinehunt
