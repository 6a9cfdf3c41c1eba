// A bot's death: loot, respawn, leaving the match and the visible death.

#include "creatures/AI.h"
#include "creatures/AI_Health.h"
#include "creatures/AI_QuestMarkerSeam.h"
#include "match/AIManager.h"
#include "match/AIMultiplayerStats.h"
#include "match/MatchRules.h"
#include "platform/engine/Engine.h"
#include "platform/nav/NavAgent.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/Collider.h"
#include "profile/Constants.h"

namespace pinehunt {

// Carries out a bot's death in two parts, both reached from SyncHealth at zero hit points. The
// driving client calls DropLoot and then ScheduleRespawn, whose timer later runs Respawn to
// request a new bot and remove this one. DieHere runs on every copy that receives the death and
// takes the bot out of play there, so the body stays in the world between the two.
void BotHealth::DropLoot() {
    if (resourceItemsOnDeath.empty()) return;
    // Without a spot the loot still drops, unrotated.
    const std::optional<Quaternion> spot = MatchRules::LootRotation();
    if (!spot) Log::Warning("{}: no item spot to take the loot's rotation from", name());
    const Quaternion rotation = spot.value_or(Math::Identity());
    Random& random = Device::current().random();
    NetworkClient& client = NetworkClient::Current();
    const Vector3 here = transform().position();
    for (const std::string& item : resourceItemsOnDeath) {
        const float x = random.Range(kLootSpreadMin, kLootSpreadMax);
        const float z = random.Range(kLootSpreadMin, kLootSpreadMax);
        if (client.InstantiateRoomObject(item, here + Vector3(x, kLootHeight, z), rotation) ==
            nullptr) {
            Log::Error("{}: the loot '{}' could not be dropped", name(), item);
        }
    }
}

void BotHealth::ScheduleRespawn() {
    // Leaving here also keeps the dead body, since Respawn is what removes it.
    if (!Constants::IsGameplayTutorialComplete()) return;
    const float delay =
        NetworkClient::Current().offlineMode() ? kOfflineRespawnSeconds : kOnlineRespawnSeconds;
    Invoke("Respawn", delay, [this] { Respawn(); });
}

void BotHealth::Respawn() {
    AI* bot = ai();
    if (AIManager* population = AIManager::Instance(); population != nullptr && bot != nullptr) {
        // Must precede the destruction below: the stats and slot number come from this dying bot.
        population->SpawnBot(GetComponent<AIMultiplayerStats>(), Team::FPS, bot->AIid);
    } else {
        Log::Warning("{}: no bot population to bring a new bot", name());
    }
    NetworkView* view = GetComponent<NetworkView>();
    if (view != nullptr && view->networked()) {
        NetworkClient::Current().Destroy(*view);
    } else {
        gameObject().world().Destroy(gameObject());
    }
}

// Needs no AI: the quest marker and the visible death are handled either way.
void BotHealth::DieHere() {
    if (AI* bot = ai()) {
        // A dead bot neither moves nor shoots nor blocks sight and shots.
        bot->StopAllCoroutines();
        bot->stepInterval = -1;
        if (bot->agent) bot->agent->setIsStopped(true);
        for (const Ref<Collider>& own : bot->colliders) {
            if (own) own->setEnabled(false);
        }
        // Each copy leaves its own client's bot list, well before the object is destroyed.
        bot->LeavePopulation();
    }
    BotQuestMarkerSeam::HandOn(*this);
    if (SoldierHealth* s = soldier()) s->PresentDeath();
}

}  // namespace pinehunt
