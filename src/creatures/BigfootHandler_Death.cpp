// The death step with the quest-marker hand-on, the template's death events (tutorial
// death, animal respawn, loot).

#include <array>
#include <string_view>

#include "creatures/BigfootHandler.h"
#include "match/AIManager.h"
#include "match/InMatchQuestsPort.h"
#include "match/MatchRules.h"
#include "match/TutorialPort.h"
#include "platform/engine/Engine.h"
#include "platform/kits/creature/CreatureAI.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkView.h"
#include "profile/Constants.h"

namespace pinehunt {

namespace {

// Which in-game quests still ask for another animal of a kind once a marked one died.
struct MarkedKind {
    std::string_view name;
    std::array<int, 3> quests;
};
// The names must equal AIName exactly. One quest can match several kinds: 7 matches Bear and Feral
// Pig, 9 matches Bear and Wolf, while 4 matches Bear alone.
constexpr std::array<MarkedKind, 3> kMarkedKinds = {{
    {"Bear", {4, 7, 9}},
    {"Wolf", {5, 8, 9}},
    {"Feral Pig", {6, 7, 8}},
}};

bool QuestStillAsksFor(const std::string& name, int quest) {
    for (const MarkedKind& kind : kMarkedKinds) {
        if (kind.name != name) continue;
        for (int q : kind.quests) {
            if (q == quest) return true;
        }
    }
    return false;
}

}  // namespace

void BigfootHandler::EnableOffScreenIndicaterOnDeath() {
    // Reached from both OnCreatureDeath and MirrorDeath; the flag lets the step run once per
    // creature even if both happen on this client.
    if (deathStepDone_) return;
    deathStepDone_ = true;
    CreatureAI& c = *creature();
    // Taken out of the population before the quests are asked to mark another animal, so the dead
    // one is no longer among the candidates.
    if (AIManager* population = AIManager::Instance()) population->RemoveCreature(c);
    // The indicator is found by position, so the list needs at least two entries and the second
    // must stay the indicator.
    if (GameObject* indicator = ObjectToDisableOnDeath[1].get()) indicator->SetActive(false);
    if (!offSecreenIndicaterEnable || c.bigFootType != bigFootType::Animal) return;

    InMatchQuestsPort& quests = inMatchQuestsPort.Get();
    const std::optional<int> quest = quests.InGameQuest();
    // The marker moves on only if a quest is running and its list names this kind. A Wolf dying in
    // quest 5 hands it on; in quest 4 it does not.
    if (!quest || !QuestStillAsksFor(c.AIName, *quest)) return;
    quests.EnableIndicater(c.AIName);
}

void BigfootHandler::RunDeathEvents() {
    // Runs the events in list order; an event listed twice happens twice.
    for (DeathEvent event : deathEvents) {
        switch (event) {
            case DeathEvent::spawnItem:
                spawnItem();
                break;
            case DeathEvent::Respawn:
                Respawn();
                break;
            case DeathEvent::OnDead:
                OnDead(tutorialStep);
                break;
        }
    }
}

void BigfootHandler::OnDead(int step) {
    if (Constants::IsGameplayTutorialComplete()) return;
    TutorialPort* tutorial = tutorialPort.Find();
    if (tutorial == nullptr) return;  // not the tutorial's match
    CreatureAI& c = *creature();
    // The bait animation is stopped before the death trigger is set, for a creature that dies
    // while at the bait.
    c.animation().Trigger("Bait Animation Stop");
    c.animation().Trigger("Dead");
    c.PlayDeathSound();
    // The first argument is the delay before the tutorial moves to the given step.
    tutorial->NextTutorial(3, step);
}

void BigfootHandler::Respawn() {
    if (!ThinksHere()) {
        Log::Warning("'{}' respawns only on the master client", gameObject().name());
        return;
    }
    if (AIManager* population = AIManager::Instance()) {
        // The replacement is a new animal of the same index and is requested at once. This object
        // stays as a body until the timer below removes it.
        population->SpawnAnimal(animalIndex);
    } else {
        Log::Warning("no population manager: '{}' is not replaced", gameObject().name());
    }
    Invoke("DisableAnimal", kAnimalRemoveDelay, [this] {
        if (!NetworkClient::Current().Destroy(gameObject())) {
            Log::Error("dead animal '{}' could not be removed", gameObject().name());
        }
    });
}

void BigfootHandler::spawnItem() {
    if (!ThinksHere()) return;
    Random& random = Device::current().random();
    // The loot chance is 1 in resourceItemsRation: with 4 the draw is 0 to 3 and only 0 drops
    // something. A value of 1 or less always passes. A second draw then picks one entry, each
    // equally likely.
    if (random.Range(0, std::max(resourceItemsRation, 1)) != 0) return;
    if (resourceItemsOnDeath.empty()) return;
    const std::string& loot = resourceItemsOnDeath[static_cast<size_t>(
        random.Range(0, static_cast<int>(resourceItemsOnDeath.size())))];
    const Quaternion rotation = MatchRules::LootRotation().value_or(Math::Identity());
    // Created through the network as a room object, one unit above the body so it does not start
    // inside the ground.
    GameObject* item = NetworkClient::Current().InstantiateRoomObject(
        loot, transform().position() + Vector3(0, 1, 0), rotation);
    if (item == nullptr) {
        Log::Error("loot '{}' of '{}' could not be created", loot, creature()->AIName);
        return;
    }
    item->setName(loot);
}

}  // namespace pinehunt
