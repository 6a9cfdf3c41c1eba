// The bot's damage hooks and "SyncHealth": confirmation, reaction and the death steps.

#include "creatures/AI_Health.h"

#include "creatures/AI.h"
#include "match/PlayerProperties.h"
#include "match/PropertiesKeys.h"
#include "platform/engine/Engine.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkView.h"
#include "platform/net/RpcSender.h"

namespace pinehunt {

SoldierHealth* BotHealth::soldier() const {
    return GetComponent<SoldierHealth>();
}

AI* BotHealth::ai() const {
    return GetComponent<AI>();
}

float BotHealth::hitPoints() const {
    const SoldierHealth* s = soldier();
    return s != nullptr ? s->hitPoints : 0;
}

Event<>& BotHealth::onDie() {
    SoldierHealth* s = soldier();
    if (s == nullptr)
        Fatal("content error: '" + name() + "' has a BotHealth without a SoldierHealth");
    return s->onDie;
}

void BotHealth::Awake() {
    SoldierHealth* s = soldier();
    if (s == nullptr)
        Fatal("content error: '" + name() + "' has a BotHealth without a SoldierHealth");
    s->SetGameHooks(this);
    if (NetworkView* view = GetComponent<NetworkView>()) {
        view->RegisterRpc("SyncHealth", this, &BotHealth::RPC_SyncHealth);
    }
}

void BotHealth::OnDestroy() {
    if (SoldierHealth* s = soldier()) s->SetGameHooks(nullptr);
}

void BotHealth::CreditKill(int actorNumber) {
    PlayerProperties::PostKill(PlayerRef{actorNumber}, PropertiesKeys::KillPlayer);
}

void BotHealth::SendHealth(int hitPoints) {
    const NetPlayer* local = NetworkClient::Current().localPlayer();
    const PlayerRef attacker = local != nullptr ? local->ref() : PlayerRef{0};
    NetworkView* view = GetComponent<NetworkView>();
    if (view != nullptr && view->networked()) {
        // Kept as a state, so a phone that joins later sees the latest health (a dead bot
        // dead) and the room keeps one entry per bot however often it is hit.
        view->RPC("SyncHealth", RpcTarget::AllBuffered, RpcBuffering::State,
                  static_cast<int32_t>(hitPoints), attacker);
    } else {
        // A bot outside a room confirms to itself only.
        SyncHealth(hitPoints, attacker);
    }
}

void BotHealth::RPC_SyncHealth(int _hitPoint, PlayerRef attacker, const RpcInfo& info) {
    // Only the master turns the bot on its attacker; elsewhere (a late joiner replaying the
    // buffered state of a hunter who has left, say) the name is not used.
    if (AI::DrivesBots() && attacker.actorNumber != 0 && !RpcSender::Is(info, attacker)) {
        Log::Warning(
            "\"SyncHealth\" of '{}' from player {} names player {} as the attacker: "
            "taken as none",
            gameObject().name(), info.sender.actorNumber, attacker.actorNumber);
        attacker = PlayerRef{0};
    }
    SyncHealth(_hitPoint, attacker);
}

void BotHealth::SyncHealth(int _hitPoint, PlayerRef attacker) {
    SoldierHealth* s = soldier();
    if (s == nullptr) return;
    // Every copy takes the synced hit points.
    s->SetSyncedHitPoints(static_cast<float>(_hitPoint));
    // The master turns the bot on its attacker, and at 0 runs the death (loot, respawn)
    // once.
    if (AI::DrivesBots()) {
        if (AI* bot = ai()) {
            bot->TurnOnAttacker(attacker.actorNumber != 0 ? std::optional<PlayerRef>(attacker)
                                                          : std::nullopt);
        }
        if (s->hitPoints <= 0 && !deathHandled_) {
            deathHandled_ = true;
            s->onDie.Invoke();
            if (AI* bot = ai(); bot != nullptr && bot->voiceSource() != nullptr) {
                bot->voiceSource()->Stop();
            }
            DropLoot();
            ScheduleRespawn();
        }
    }
    // Every client shows the death, once.
    if (s->hitPoints <= 0 && !deathPresented_) {
        deathPresented_ = true;
        DieHere();
    }
}

}  // namespace pinehunt
