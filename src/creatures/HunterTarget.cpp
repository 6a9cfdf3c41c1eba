/*
 * Answers the creature kit's questions about a hunter by reading the avatar and, where there is
 * one, its first-person body. Nothing is stored here, so each call sees the current state. Damage
 * goes the other way, passed on to the avatar.
 */
#include "creatures/HunterTarget.h"

#include "match/NetworkPlayer.h"
#include "platform/engine/Engine.h"
#include "platform/kits/creature/CreatureAI.h"
#include "platform/kits/player/FirstPersonBody.h"

namespace pinehunt {

NetworkPlayer* HunterTarget::avatar() const {
    return GetComponent<NetworkPlayer>();
}

Vector3 HunterTarget::targetPosition() const {
    const NetworkPlayer* player = avatar();
    // Without an avatar the object's own place still gives a usable position.
    if (player == nullptr) return transform().position();
    if (const FirstPersonBody* body = player->body();
        body != nullptr && body->gameObject().activeInHierarchy()) {
        return body->transform().position();
    }
    return player->SelectedModelPosition();
}

bool HunterTarget::isTargetAlive() const {
    const NetworkPlayer* player = avatar();
    if (player == nullptr) return false;
    if (player->isDead == 1) return false;
    const FirstPersonBody* body = player->body();
    // With no body the avatar's death mark alone decides; with one, hit points of 0 already count
    // as dead.
    return body == nullptr || (!body->isDead() && body->hitPoints > 0);
}

bool HunterTarget::IsInvisibleTo(const CreatureAI& creature) const {
    const NetworkPlayer* player = avatar();
    // An object without an avatar counts as hidden.
    if (player == nullptr) return true;
    if (player->isInvisible) return true;
    if (const FirstPersonBody* body = player->body(); body != nullptr && body->IsHidden()) {
        return true;
    }
    // The general flags come first, so a region flag matters only when none of them hides the
    // hunter.
    const std::string& name = creature.AIName;
    if (name == "Golem") return player->isInvisibleForGolem;
    if (name == "Ware Wolf") return player->isInvisibleForWareWolf;
    if (name == "Demon Loard") return player->isInvisibleForDemonLoard;
    return false;
}

void HunterTarget::GetDamage(int32_t damage, int32_t attackerSlot) {
    NetworkPlayer* player = avatar();
    if (player == nullptr) {
        Log::Error("a creature hit '{}', which is no hunter's avatar", gameObject().name());
        return;
    }
    player->GetDamage(static_cast<float>(damage), std::nullopt, attackerSlot);
}

}  // namespace pinehunt
