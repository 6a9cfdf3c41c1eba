// The hit path, the damage on the master client, the health mirror on the other clients
// and the reset of a creature.

#include "creatures/BigfootHandler.h"
#include "match/MatchRules.h"
#include "match/NetworkPlayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SaturatingMath.h"
#include "platform/engine/ui/Image.h"
#include "platform/kits/creature/CreatureAI.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkView.h"
#include "platform/net/RpcSender.h"

namespace pinehunt {

// --- Hit path (the hunter's device) ----------------------------------------------------------

bool BigfootHandler::HunterMayHurt(PlayerRef player) const {
    // Dereferenced without a check, so the caller must have made sure that the creature exists, as
    // SendDamage does.
    const CreatureAI& c = *creature();
    const NetworkPlayer* avatar = MatchRules::AvatarOf(player);
    if (avatar != nullptr) {
        // Each named monster is paired with its own flag on the hunter, and the hunter passes
        // while that flag is false. A flag that is set does not refuse by itself: the check falls
        // through to the type test at the end, as it does for an unknown name or a player without
        // an avatar.
        if (c.AIName == "Golem" && !avatar->isInvisibleForGolem) return true;
        if (c.AIName == "Demon Loard" && !avatar->isInvisibleForDemonLoard) return true;
        if (c.AIName == "Ware Wolf" && !avatar->isInvisibleForWareWolf) return true;
        if (c.AIName == "Mad Bear" && !avatar->isInvisible) return true;
    }
    return c.bigFootType == bigFootType::bigfoot;
}

void BigfootHandler::ShowRegionNotice() {
    const float now = static_cast<float>(Time::time());
    // Held back until more than kNoticeInterval has passed since the last notice, so rapid fire
    // does not repeat the text with every shot.
    if (now - lastTimeInflistTime <= kNoticeInterval) return;
    lastTimeInflistTime = now;
    MatchRules::ShowCenterNotice("Get Inside " + creature()->AIName + " Region To Inflict Damage");
}

// Runs on the shooter's device. It first updates what the shooter sees, then passes the hit on:
// directly to ApplyHit where the creature thinks, otherwise through SyncDamage on the master.
void BigfootHandler::SendDamage(int32_t damage, PlayerRef player) {
    CreatureAI* c = creature();
    if (c == nullptr) return;
    if (damage < 0) {
        Log::Warning("a negative hit of {} on '{}' is ignored", damage, c->AIName);
        return;
    }
    if (c->bigFootType != bigFootType::Animal) {
        if (HunterMayHurt(player)) {
            // The saturating sum stops at the limit instead of wrapping to a negative total.
            c->playersGivingDamage.damage = SaturatingAdd(c->playersGivingDamage.damage, damage);
            // The display runs ahead of the real hit, which is applied further down or on the
            // master. With 100 health and a hit of 30 it shows 70 while currentHealth is still
            // 100. The value is not clamped here, so 20 health and a hit of 30 pass on -10.
            MatchRules::ShowEnemyHealth(
                c->AIName, static_cast<float>(c->currentHealth) - static_cast<float>(damage),
                static_cast<float>(c->startingHealth));
        } else {
            ShowRegionNotice();
        }
    }
    if (ThinksHere()) {
        ApplyHit(damage, player);
    } else {
        pv->RPC("SyncDamage", RpcTarget::MasterClient, damage, player);
    }
}

void BigfootHandler::ReceiveShot(const ShotInfo& shot) {
    if (!shot.attacker) return;  // only hunters' shots hurt creatures
    // The cast drops any fraction, so a damage of 12.9 counts as 12.
    SendDamage(static_cast<int32_t>(shot.damage), PlayerRef{*shot.attacker});
}

void BigfootHandler::SyncDamage(int32_t damage, PlayerRef player, const RpcInfo& info) {
    if (!ThinksHere()) {
        Log::Warning("\"SyncDamage\" reached '{}' on a client that does not own it",
                     gameObject().name());
        return;
    }
    // The sender must be the player it credits, because that number travels through ApplyHit into
    // the damage report and decides who is credited in OnCreatureDeath.
    if (!RpcSender::Is(info, player)) {
        Log::Warning("\"SyncDamage\" from player {} credits player {}: refused",
                     info.sender.actorNumber, player.actorNumber);
        return;
    }
    // Repeated from SendDamage, because that check ran on another device and this value arrived
    // over the network.
    if (damage < 0) {
        Log::Warning("\"SyncDamage\" of {} from player {} refused", damage, player.actorNumber);
        return;
    }
    ApplyHit(damage, player);
}

// Local and remote hits both end here, so they get the same ragdoll force and are never critical.
// The actor number is what later names the attacker in the damage report.
void BigfootHandler::ApplyHit(int32_t damage, PlayerRef player) {
    CreatureDamage hit;
    hit.amount = damage;
    hit.attackerKind = CreatureAttackerKind::Player;
    hit.ragdollForce = kRemoteHitRagdollForce;
    hit.critical = false;
    hit.attackerPlayer = player.actorNumber;
    creature()->Damage(hit);
}

// --- Damage on the master client (creature hooks) ---------------------------------------------

void BigfootHandler::OnCreatureDeath(const CreatureDamageReport& report) {
    CreatureAI& c = *creature();
    MatchRules::CreatureDied(c, report.damage.attackerPlayer);
    // Shared with MirrorDeath, while the death events that follow are run only from here, so loot
    // and replacements are not made again by each mirroring client.
    EnableOffScreenIndicaterOnDeath();
    RunDeathEvents();
}

void BigfootHandler::OnAfterCreatureDamage(const CreatureDamageReport&) {
    // The health goes out first, and also for a deadly hit, since a health of 0 is how the other
    // clients learn of the death. RunAway has no effect on a dead creature.
    SendHealthToOthers();
    RunAway();
}

void BigfootHandler::SendHealthToOthers() {
    // Buffered, so a player who joins later also receives the health.
    if (NetworkView* view = pv.get()) {
        view->RPC("SyncHealth", RpcTarget::OthersBuffered, RpcBuffering::State,
                  creature()->currentHealth);
    }
}

// --- Health mirror (the other clients) --------------------------------------------------------

void BigfootHandler::SyncHealth(int32_t health) {
    CreatureAI* c = creature();
    if (c == nullptr) return;
    if (ThinksHere()) return;  // the thinking client writes the health, it does not read it
    // Stored before the bar is filled, so that the fraction is taken from the new health.
    c->currentHealth = std::max(health, 0);
    if (Image* bar = c->bigFootMainHealthImage.get()) bar->setFillAmount(c->healthFraction());
    // Testing bigfootDead keeps a repeated health of 0 from running the death twice.
    if (health <= 0 && !c->bigfootDead) MirrorDeath();
}

void BigfootHandler::MirrorDeath() {
    CreatureAI& c = *creature();
    for (const Ref<GameObject>& object : ObjectToDisableOnDeath) {
        if (GameObject* o = object.get()) o->SetActive(false);
    }
    if (Image* bar = c.bigFootMainHealthImage.get()) bar->gameObject().SetActive(false);
    // Set at once, as it is the flag SyncHealth tests before it mirrors a death.
    c.bigfootDead = true;
    // Collider, navigation and (for the animation death) the animator go with the dead
    // state; the analytics event and the main-monster count with the mirrored death.
    c.EnterDeadState();
    MatchRules::CreatureDeathMirrored(c);
    EnableOffScreenIndicaterOnDeath();
}

// --- Reset (monster region, master client) ----------------------------------------------------

void BigfootHandler::ResetBigfoot() {
    CreatureAI* c = creature();
    if (c == nullptr || c->isDead()) return;
    if (!ThinksHere()) {
        Log::Warning("'{}' can only be reset by the master client", c->AIName);
        return;
    }
    // The region's home wins if the match rules know one for this index; otherwise the creature
    // returns to its own spawn point.
    const Vector3 home = MatchRules::MonsterHome(c->myIndex).value_or(c->spawnPoint());
    c->ResetToSpawn(home);
    // The other clients keep no health of their own, so the restored value has to be sent to them.
    SendHealthToOthers();
}

}  // namespace pinehunt
