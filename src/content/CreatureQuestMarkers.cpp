/*
 * Switches quest markers by looking up the component that owns each one on every call, keeping no
 * state of its own. A missing component or marker object ends the call without an error.
 */
#include "content/CreatureQuestMarkers.h"

#include "creatures/AI_Health.h"
#include "creatures/BigfootHandler.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/kits/creature/CreatureAI.h"

namespace pinehunt {

void CreatureQuestMarkers::SetCreatureIndicator(CreatureAI& creature, bool enabled) {
    BigfootHandler* handler = creature.GetComponent<BigfootHandler>();
    if (handler == nullptr) {
        Log::Warning("'{}' has no creature controller to mark", creature.AIName);
        return;
    }
    // Set before the size check, so a creature with fewer than two death objects still has its
    // flag changed.
    handler->offSecreenIndicaterEnable = enabled;
    // The controller's second death object is its off-screen quest indicator.
    if (handler->ObjectToDisableOnDeath.size() < 2) return;
    if (GameObject* indicator = handler->ObjectToDisableOnDeath[1].get()) {
        indicator->SetActive(enabled);
    }
}

void CreatureQuestMarkers::SetBotMarker(Component& bot, bool shown) {
    const BotHealth* health = bot.GetComponent<BotHealth>();
    // A bot without a health component gives null here and is skipped silently, whereas a creature
    // without its controller logs a warning.
    GameObject* marker = health != nullptr ? health->hudElement.get() : nullptr;
    if (marker != nullptr) marker->SetActive(shown);
}

}  // namespace pinehunt
