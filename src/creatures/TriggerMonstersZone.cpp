/*
 * Ties one named creature to a region: hunters who enter become its targets, and leaving makes
 * them hidden from it again. The creature is looked up on demand through GetCorvelComponent, which
 * also hooks up the "RegionReset" call. Each exit schedules CheckAi, and an entry that adds a
 * hunter cancels it. If CheckAi finds no target left, the master resets the creature and tells the
 * other clients through RegionReset.
 */
#include "creatures/TriggerMonstersZone.h"

#include "creatures/BigfootHandler.h"
#include "match/AIManager.h"
#include "match/GameManager.h"
#include "match/NetworkPlayer.h"
#include "platform/engine/Engine.h"
#include "platform/kits/creature/CreatureAI.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/Collider.h"

namespace pinehunt {

// Gives a pointer to the member to flip, so entry and exit share one table; null means the name
// has no flag. "Mad Bear" uses the general isInvisible, which HunterTarget reads as hidden from
// every creature.
bool NetworkPlayer::*TriggerMonstersZone::FlagFor(const std::string& name) {
    if (name == "Golem") return &NetworkPlayer::isInvisibleForGolem;
    if (name == "Demon Loard") return &NetworkPlayer::isInvisibleForDemonLoard;
    if (name == "Ware Wolf") return &NetworkPlayer::isInvisibleForWareWolf;
    if (name == "Mad Bear") return &NetworkPlayer::isInvisible;
    return nullptr;
}

void TriggerMonstersZone::Start() {
    Invoke("GetCorvelComponent", kLookupDelay, [this] { GetCorvelComponent(); });
}

// Keeps the first creature whose name matches and searches again while none is held, so callers
// must accept null when it has not spawned yet.
CreatureAI* TriggerMonstersZone::GetCorvelComponent() {
    if (!corvelComponent) {
        if (AIManager* population = AIManager::Instance()) {
            for (const Ref<CreatureAI>& c : population->AllBotsBigFoot) {
                if (c && c->AIName == MonsterName) {
                    corvelComponent = c;
                    break;
                }
            }
        }
    }
    CreatureAI* creature = corvelComponent.get();
    // Registers once per creature: repeated calls skip this, while a replacement creature gets its
    // own registration.
    if (creature != nullptr && registeredOn_.get() != creature) {
        registeredOn_ = corvelComponent;
        if (auto* view = creature->GetComponent<NetworkView>())
            view->RegisterRpc("RegionReset", this, &TriggerMonstersZone::RegionReset);
    }
    return creature;
}

NetworkPlayer* TriggerMonstersZone::PlayerOf(Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return nullptr;
    Transform* parent = other.transform().parent();
    return parent != nullptr ? parent->gameObject().GetComponent<NetworkPlayer>() : nullptr;
}

void TriggerMonstersZone::SetEffect(bool shown) {
    if (GameObject* e = effect.get()) e->SetActive(shown);
}

void TriggerMonstersZone::OnTriggerEnter(Collider& other) {
    NetworkPlayer* player = PlayerOf(other);
    if (player == nullptr) return;
    CreatureAI* creature = GetCorvelComponent();
    if (creature == nullptr || creature->isDead()) return;
    GameObject& target = player->gameObject();
    // A hunter already listed changes nothing, so a repeated entry shows no second message and
    // leaves a pending CheckAi running.
    if (creature->HasPotentialTarget(target) || creature->AIName != MonsterName) return;
    // Cleared before the hunter is listed, so the region flag no longer hides a target the
    // creature has just been given.
    if (auto flag = FlagFor(creature->AIName)) player->*flag = false;
    if (player->IsMine()) {
        SetEffect(false);
        if (GameManager* m = GameManager::instance())
            m->ShowCenterNoticification("Entered in " + creature->AIName + " region");
    }
    creature->AddPotentialTarget(target);
    // Someone is in the region again, so the reset scheduled by an earlier exit must not run.
    CancelInvoke("CheckAi");
}

void TriggerMonstersZone::OnTriggerExit(Collider& other) {
    NetworkPlayer* player = PlayerOf(other);
    if (player == nullptr) return;
    CreatureAI* creature = GetCorvelComponent();
    if (creature == nullptr || creature->AIName != MonsterName) return;
    // A dead creature needs no reset; only the effect is hidden, and the hunter's flag stays as it
    // was.
    if (creature->isDead()) {
        SetEffect(false);
        return;
    }
    if (auto flag = FlagFor(creature->AIName)) player->*flag = true;
    // Empties the whole list, not just the leaving hunter's entry, which is why CheckAi searches
    // again before it resets anything.
    creature->ClearPotentialTargets();
    creature->ClearTarget();
    if (player->IsMine()) {
        SetEffect(true);
        if (GameManager* m = GameManager::instance())
            m->ShowCenterNoticification("Get Inside " + creature->AIName +
                                        " region to continue hunting");
    }
    // Restarts the delay, so after two exits in a row the check runs kResetDelay after the second.
    CancelInvoke("CheckAi");
    Invoke("CheckAi", kResetDelay, [this] { CheckAi(); });
}

// Drops hunters marked dead, who would otherwise keep the count above zero and hold off the reset.
// Targets without a NetworkPlayer stay.
void TriggerMonstersZone::PruneTargets(CreatureAI& creature) {
    for (GameObject* target : creature.potentialTargets()) {
        const NetworkPlayer* player = target->GetComponent<NetworkPlayer>();
        if (player != nullptr && player->isDead == 1) creature.RemovePotentialTarget(*target);
    }
}

void TriggerMonstersZone::CheckAi() {
    CreatureAI* creature = GetCorvelComponent();
    if (creature == nullptr) return;
    if (creature->isDead()) {
        SetEffect(false);
        return;
    }
    PruneTargets(*creature);
    if (creature->potentialTargetCount() > 0) return;
    // A target found by the search also keeps the creature as it is, damage record included.
    if (creature->SearchForTargets() > 0) return;
    SetEffect(false);
    if (!NetworkClient::Current().isMasterClient()) return;  // waits for "RegionReset"
    // The call below goes to the others only, so the master clears its own record here.
    creature->playersGivingDamage.damage = 0;
    if (auto* handler = creature->GetComponent<BigfootHandler>()) {
        handler->ResetBigfoot();
        handler->resetAttack();
    }
    if (auto* view = creature->GetComponent<NetworkView>())
        view->RPC("RegionReset", RpcTarget::Others);
}

// Uses the stored creature without a new lookup; if it is gone, only the effect is hidden.
void TriggerMonstersZone::RegionReset() {
    if (CreatureAI* creature = corvelComponent.get()) creature->playersGivingDamage.damage = 0;
    SetEffect(false);
}

}  // namespace pinehunt
