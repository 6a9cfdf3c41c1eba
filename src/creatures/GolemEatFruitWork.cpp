/*
 * Carries a bait's meal from the trigger to the release. OnTriggerEnter admits the lured creature
 * and starts Eat, which holds it in place and then hands it to ResetBigfoot. The release itself
 * belongs to FruitBaitDetection, so its timer and this coroutine share one released state.
 */
#include "creatures/GolemEatFruitWork.h"

#include "creatures/FruitBaitDetection.h"
#include "platform/engine/Engine.h"
#include "platform/kits/creature/CreatureAI.h"
#include "platform/nav/NavAgent.h"
#include "profile/Constants.h"

namespace pinehunt {

void GolemEatFruitWork::OnTriggerEnter(Collider& other) {
    FruitBaitDetection* bait = FruitBase.get();
    if (eating_ || bait == nullptr || bait->released()) return;
    CreatureAI* creature = FruitBaitDetection::FleshCreature(other);
    if (creature == nullptr || !FruitBaitDetection::IsAttracted(*creature)) return;
    // Only the creature this bait lured eats; another one passing would cancel its release.
    if (creature != bait->luredCreature() || creature->isDead()) return;
    // Set before the coroutine starts and not cleared here, so another collider of the same
    // creature entering during Eat cannot start a second meal.
    eating_ = true;
    StartCoroutine(Eat(Ref<CreatureAI>(*creature)));
}

Routine GolemEatFruitWork::Eat(Ref<CreatureAI> creature) {
    co_await NextFrame{};
    FruitBaitDetection* bait = FruitBase.get();
    if (bait == nullptr) co_return;
    bait->CancelReleaseTimer();
    // A creature lost or killed during the frame skips the animation, but the wait and the release
    // call still follow.
    if (creature && !creature->isDead()) {
        if (NavAgent* agent = creature->navAgent(); agent != nullptr && agent->isActiveAndEnabled())
            agent->setStoppingDistance(kEatStoppingDistance);
        creature->animation().SetSpeed(0);
        creature->animation().SetCombatActive(false);
        creature->animation().Trigger(CreatureAnimatorParameters::BaitAnimation);
    }
    co_await WaitForSeconds{kEatSeconds};
    if (Constants::PlayTutorialHuntOnline() && !Constants::IsGameplayTutorialComplete()) {
        Log::Info("In Tutorial, dont reset bigfoot baitdetection");
        co_return;
    }
    ResetBigfoot(creature.get());
}

void GolemEatFruitWork::ResetBigfoot(CreatureAI* other) {
    if (FruitBaitDetection* bait = FruitBase.get()) bait->Release(other);
}

}  // namespace pinehunt
