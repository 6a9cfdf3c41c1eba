/*
 * Answers creatures and bots by passing their calls on to GameManager and UIManager, keeping no
 * pointer to either between calls. When there is no instance to ask, a finder gives null, an empty
 * list or no value, and the other steps either do nothing or log a warning.
 */
#include "match/MatchRules.h"

#include "match/GameManager.h"
#include "match/NetworkPlayer.h"
#include "match/UIManager.h"
#include "platform/engine/Log.h"
#include "platform/kits/creature/CreatureAI.h"

namespace pinehunt {

NetworkPlayer* MatchRules::LocalAvatar() {
    return GameManager::myNetworkPlayer();
}

NetworkPlayer* MatchRules::AvatarOf(PlayerRef player) {
    return GameManager::GetNetWorkPlayer(player);
}

std::vector<NetworkPlayer*> MatchRules::Hunters() {
    std::vector<NetworkPlayer*> hunters;
    Hunters(hunters);
    return hunters;
}

// The list is cleared before the manager is looked up, so without a match the caller gets an empty
// list and not the pointers of an earlier frame. The pointers are not owned, and entries whose
// reference gives null are left out.
void MatchRules::Hunters(std::vector<NetworkPlayer*>& out) {
    out.clear();
    if (const GameManager* manager = GameManager::instance()) {
        for (const Ref<NetworkPlayer>& entry : manager->playersList) {
            if (NetworkPlayer* hunter = entry.get()) out.push_back(hunter);
        }
    }
}

bool MatchRules::InMatch() {
    return GameManager::instance() != nullptr;
}

void MatchRules::CreatureDied(CreatureAI& creature, int attackerActor) {
    if (GameManager* manager = GameManager::instance()) {
        manager->CreatureDeathAccounting(creature, attackerActor);
    } else {
        Log::Warning("'{}' died without a match manager: no kill is counted", creature.AIName);
    }
}

void MatchRules::CreatureDeathMirrored(CreatureAI& creature) {
    if (GameManager* manager = GameManager::instance()) {
        manager->MirroredCreatureDeath(creature);
    } else {
        Log::Warning("'{}' died without a match manager on this client", creature.AIName);
    }
}

void MatchRules::ShowCenterNotice(const std::string& message) {
    if (GameManager* manager = GameManager::instance()) manager->ShowCenterNoticification(message);
}

void MatchRules::ShowEnemyHealth(const std::string& name, float health, float maxHealth) {
    if (UIManager* hud = UIManager::instance()) {
        hud->ToggleInteractedEnemyHealth(true, name, health, maxHealth, "");
    }
}

std::optional<Quaternion> MatchRules::LootRotation() {
    const UIManager* hud = UIManager::instance();
    if (hud == nullptr || hud->ItemSpawnPositions.empty()) return std::nullopt;
    return hud->ItemSpawnPositions.front().rotation;
}

std::optional<Vector3> MatchRules::MonsterHome(int slot) {
    const GameManager* manager = GameManager::instance();
    // A negative slot is refused before the cast to size_t could turn it into a huge index. With 4
    // spawn points, slots 0 to 3 give a home, while -1 and 4 give none.
    if (manager == nullptr || slot < 0 ||
        slot >= static_cast<int>(manager->bigFootSpawnPoint.size())) {
        return std::nullopt;
    }
    return manager->bigFootSpawnPoint[static_cast<size_t>(slot)];
}

}  // namespace pinehunt
