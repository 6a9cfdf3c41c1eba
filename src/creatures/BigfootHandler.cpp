// The monster controller's creation: links to the creature, the view, the population and
// the creature kit's hooks, and the small scene-bound operations.

#include "creatures/BigfootHandler.h"

#include "match/AIManager.h"
#include "match/InMatchQuestsPort.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ui/Image.h"
#include "platform/kits/creature/CreatureAI.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkView.h"
#include "profile/Constants.h"

namespace pinehunt {

CreatureAI* BigfootHandler::creature() const {
    return corvelAISystem.get();
}

// A creature without a view counts as thought for here; with one, only the owner's device answers
// true.
bool BigfootHandler::ThinksHere() const {
    const NetworkView* view = pv.get();
    return view == nullptr || view->IsMine();
}

// The order matters: the references and the checks come first because FindHealthBar,
// RegisterRemoteCalls and ConnectCreatureHooks dereference the creature or the view without
// testing them.
void BigfootHandler::Awake() {
    pv = Ref<NetworkView>(GetComponent<NetworkView>());
    corvelAISystem = Ref<CreatureAI>(GetComponent<CreatureAI>());
    CreatureAI* c = creature();
    if (c == nullptr)
        Fatal("content error: creature '" + gameObject().name() + "' has no CreatureAI");
    if (pv.get() == nullptr) {
        Fatal("content error: creature '" + gameObject().name() + "' has no NetworkView");
    }
    if (ObjectToDisableOnDeath.size() < 2) {
        Fatal("content error: creature '" + gameObject().name() +
              "' needs two ObjectToDisableOnDeath (the second is its quest indicator)");
    }

    c->bigfootHandler = Ref<Component>(this);
    FindHealthBar();
    // The slot travels with a monster's creation, so every copy carries it.
    const ValueArray& data = pv->instantiationData();
    // Empty creation data, or a first value that is not an int32_t, leaves myIndex as it was.
    if (!data.empty() && data.front().is<int32_t>()) c->myIndex = *data.front().as<int32_t>();
    Ref<NetworkView> view = pv;
    // Ownership is asked for at each call instead of being stored, so the answer follows a change
    // of owner. The lambda holds its own Ref, not this handler; a view that is gone gives false,
    // whereas ThinksHere gives true for a missing view.
    c->setAuthority(
        [view] {
            const NetworkView* v = view.get();
            return v != nullptr && v->IsMine();
        },
        &NetworkClient::Of(gameObject().world().device()).ownershipChanges());

    if (AIManager* population = AIManager::Instance()) population->AddCreature(*c);
    rangeAttackDistance = c->rangedAttackDistance;
    rangeCloseMeleeAttackDistance = c->rangedTooCloseDistance;
    meleeAttackDistance = c->attackDistance;
    TooCloseMeleeAttackDistance = c->tooCloseDistance;

    RegisterRemoteCalls();
    ConnectCreatureHooks();
    ScheduleAttackPlayer();
}

void BigfootHandler::OnDestroy() {
    // A creature destroyed alive (an animal removed, the match ending) leaves the list too.
    if (AIManager* population = AIManager::Instance()) {
        if (CreatureAI* c = creature()) population->RemoveCreature(*c);
    }
}

void BigfootHandler::FindHealthBar() {
    // Both conditions are needed: once the tutorial is complete the bar is linked even if the
    // first one still holds.
    if (Constants::PlayTutorialHuntOnline() && !Constants::IsGameplayTutorialComplete()) return;
    CreatureAI& c = *creature();
    // An already linked bar is kept and no search is made.
    if (c.bigFootMainHealthImage) return;
    for (Transform* child : transform().children()) {
        // The first child, in order, whose subtree holds an Image wins; `true` includes inactive
        // objects, so a bar that starts hidden is found. With no Image anywhere the link stays
        // empty.
        if (Image* bar = child->gameObject().GetComponentInChildren<Image>(true)) {
            c.bigFootMainHealthImage = Ref<Image>(bar);
            return;
        }
    }
}

void BigfootHandler::RegisterRemoteCalls() {
    NetworkView& view = *pv;
    view.RegisterRpc("SyncDamage", this, &BigfootHandler::SyncDamage);
    view.RegisterRpc("SyncMyInjury", this, &BigfootHandler::SyncMyInjury);
    view.RegisterRpc("SyncHealth", this, &BigfootHandler::SyncHealth);
    view.RegisterRpc("RPCspawnAttackEffect", this, &BigfootHandler::RPCspawnAttackEffect);
}

void BigfootHandler::ConnectCreatureHooks() {
    CreatureAI& c = *creature();
    // Each listener captures this Ref by value and looks the handler up when the event fires, so
    // an event raised after the handler is destroyed does nothing instead of calling through a
    // dangling pointer.
    Ref<BigfootHandler> self(this);
    c.onDeath.AddListener([self](const CreatureDamageReport& report) {
        if (BigfootHandler* h = self.get()) h->OnCreatureDeath(report);
    });
    c.onAfterDamage.AddListener([self](const CreatureDamageReport& report) {
        if (BigfootHandler* h = self.get()) h->OnAfterCreatureDamage(report);
    });
    c.onAttackHit.AddListener([self](CreatureAttackHit& hit) {
        if (BigfootHandler* h = self.get()) h->OnCreatureAttackHit(hit);
    });
    c.onRangedAttackLaunched.AddListener([self](const CreatureRangedAttack& attack) {
        if (BigfootHandler* h = self.get()) h->OnRangedAttackLaunched(attack);
    });
}

// Switches off the whole object, its other components included; the call itself neither destroys
// it nor takes it off the population list.
void BigfootHandler::DisableBigfoot() {
    gameObject().SetActive(false);
}

void BigfootHandler::SyncDeath() {
    if (CreatureAI* c = creature()) c->EnterDeadState();
}

void BigfootHandler::completeGameQuest(int questNumber) {
    inMatchQuestsPort.Get().SetGameQuestComplete(questNumber);
}

void BigfootHandler::completeDailyQuest(int questNumber) {
    inMatchQuestsPort.Get().SetDailyQuestComplete(questNumber);
}

}  // namespace pinehunt
