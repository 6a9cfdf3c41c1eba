/*
 * Lures one creature to a bait, hides the local player from it meanwhile, and lets it go again. A
 * trigger contact starts Lure, which switches the creature's own control off, sends it to the
 * centre point and starts ReleaseTimer outside the tutorial hunt. The timer hands over to the
 * centre's GolemEatFruitWork if there is one, otherwise to Release. The flags luring_ and
 * released_ keep each stage from running twice, and OnDestroy makes up for a release that has not
 * run on this client.
 */
#include "creatures/FruitBaitDetection.h"

#include <fmt/format.h>

#include "creatures/GolemEatFruitWork.h"
#include "match/GameManager.h"
#include "match/NetworkPlayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/kits/creature/CreatureAI.h"
#include "platform/kits/player/FirstPersonBody.h"
#include "platform/nav/NavAgent.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/Collider.h"
#include "profile/Constants.h"

namespace pinehunt {

namespace {

constexpr float kReleaseStoppingDistance = 3.5f;

// The online tutorial hunt ends its lesson creature itself; the bait never releases it.
bool OnlineTutorialHunt() {
    return Constants::PlayTutorialHuntOnline() && !Constants::IsGameplayTutorialComplete();
}

FirstPersonBody* LocalBody() {
    NetworkPlayer* local = GameManager::myNetworkPlayer();
    return local != nullptr ? local->body() : nullptr;
}

// Navigation of a mirrored creature is its master's: its agent is switched off here.
NavAgent* EnabledAgent(CreatureAI& creature) {
    NavAgent* agent = creature.navAgent();
    return agent != nullptr && agent->isActiveAndEnabled() ? agent : nullptr;
}

}  // namespace

bool FruitBaitDetection::IsAttracted(const CreatureAI& creature) {
    // Compared exactly, including case and the space in the first name.
    const std::string& name = creature.AIName;
    return name == "BIG FOOT" || name == "Bear" || name == "Wolf";
}

CreatureAI* FruitBaitDetection::FleshCreature(Collider& other) {
    // The tag may sit on the hit part or on the root of its hierarchy; the creature itself is then
    // searched upwards from the part.
    if (!other.gameObject().CompareTag("Flesh") && !other.root().CompareTag("Flesh"))
        return nullptr;
    return other.gameObject().GetComponentInParent<CreatureAI>();
}

void FruitBaitDetection::OnEnable() {
    view = Ref<NetworkView>(GetComponent<NetworkView>());
    // The object's address makes the reason differ between baits that exist at the same time, so
    // releasing one does not lift the hold of another.
    reason_ = fmt::format("bait {}", static_cast<const void*>(this));
    // The colliders become kinematic only after a delay, which leaves the bait time to come to
    // rest.
    Invoke("Settle", kSettleSeconds, [this] {
        for (Collider* c : gameObject().GetComponents<Collider>())
            c->setKinematic(true);
    });
}

GolemEatFruitWork* FruitBaitDetection::Centre() const {
    GameObject* centre = centrePoint.get();
    return centre != nullptr ? centre->GetComponent<GolemEatFruitWork>() : nullptr;
}

void FruitBaitDetection::OnTriggerEnter(Collider& other) {
    if (luring_ || released_) return;
    CreatureAI* creature = FleshCreature(other);
    if (creature == nullptr || !IsAttracted(*creature) || creature->isDead()) return;
    // Set before the coroutine starts, as Lure waits a frame and another creature could enter in
    // the meantime.
    luring_ = true;
    StartCoroutine(Lure(Ref<CreatureAI>(*creature)));
}

Routine FruitBaitDetection::Lure(Ref<CreatureAI> creature) {
    co_await NextFrame{};
    // Checked again because the creature may have died or been removed during that frame.
    if (!creature || creature->isDead()) {
        luring_ = false;  // gone before it was lured: the bait waits for another
        co_return;
    }
    // Remembered for OnDestroy, which has to free the creature if the bait vanishes first.
    lured_ = creature;
    if (FirstPersonBody* body = LocalBody()) body->hiddenBy.Hold(reason_);
    // With its controller off, the creature does not choose a goal of its own over the destination
    // set below.
    creature->setEnabled(false);
    if (NavAgent* agent = EnabledAgent(*creature)) {
        agent->ResetPath();
        agent->setStoppingDistance(kLureStoppingDistance);
        if (GameObject* centre = centrePoint.get())
            agent->SetDestination(centre->transform().position());
    }
    // No further creature is lured by this bait.
    for (Collider* c : gameObject().GetComponents<Collider>())
        if (c->isTrigger()) c->setEnabled(false);
    if (AudioSource* sound = audioStource.get()) {
        sound->loop = true;
        sound->Play();
    }
    if (OnlineTutorialHunt()) {
        Log::Info("In Tutorial, dont reset bigfoot baitdetection");
        co_return;
    }
    releaseTimerRunning_ = true;
    releaseTimer_ = StartCoroutine(ReleaseTimer(creature));
}

Routine FruitBaitDetection::ReleaseTimer(Ref<CreatureAI> creature) {
    if (AudioSource* sound = audioStource.get()) sound->Stop();
    co_await WaitForSeconds{kReleaseSeconds};
    // Cleared before the release, because Release calls CancelReleaseTimer, which would otherwise
    // stop the very coroutine that is running it.
    releaseTimerRunning_ = false;
    if (GolemEatFruitWork* centre = Centre()) {
        centre->ResetBigfoot(creature.get());
    } else {
        Release(creature.get());
    }
}

void FruitBaitDetection::CancelReleaseTimer() {
    if (releaseTimerRunning_) StopCoroutine(releaseTimer_);
    releaseTimerRunning_ = false;
}

void FruitBaitDetection::ReleaseCreature(CreatureAI* creature) {
    // Done before the creature is checked, so the player becomes visible again even if the
    // creature died or is gone.
    if (FirstPersonBody* body = LocalBody()) body->hiddenBy.Release(reason_);
    // A creature shot or removed while lured or eating stays as it is.
    if (creature == nullptr || creature->isDead()) return;
    creature->animation().Trigger(CreatureAnimatorParameters::BaitAnimationStop);
    creature->ResumeMovement();
    if (NavAgent* agent = EnabledAgent(*creature))
        agent->setStoppingDistance(kReleaseStoppingDistance);
    creature->animation().SetSpeed(0);
    creature->animation().SetCombatActive(true);
    // Control returns last, once movement, stopping distance and animation are back in their
    // normal state.
    creature->setEnabled(true);
}

void FruitBaitDetection::Release(CreatureAI* creature) {
    if (released_) return;
    // Set before the fruit is destroyed, so OnDestroy does not free the creature a second time.
    released_ = true;
    CancelReleaseTimer();
    ReleaseCreature(creature);
    DestroyFruit();
}

void FruitBaitDetection::DestroyFruit() {
    if (AudioSource* sound = audioStource.get()) sound->Stop();
    NetworkClient& client = NetworkClient::Current();
    // Only the master removes the networked object; the other clients stop their sound and leave
    // the removal to it.
    if (!client.isMasterClient()) return;
    if (NetworkView* v = view.get()) {
        client.Destroy(*v);
    } else {
        Log::Warning("bait '{}' has no networked view to remove", gameObject().name());
    }
}

void FruitBaitDetection::OnDestroy() {
    // Removed before its own release ran here: this client's part of the release, once.
    if (released_ || !lured_) {
        // Also covers a bait that lured nothing or was already released: only the hold on the
        // player is dropped and no creature is touched.
        if (FirstPersonBody* body = LocalBody()) body->hiddenBy.Release(reason_);
        return;
    }
    released_ = true;
    ReleaseCreature(lured_.get());
}

}  // namespace pinehunt
