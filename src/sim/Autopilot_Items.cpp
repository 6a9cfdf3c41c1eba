// The autopilot's use of field items and goggles.

#include "match/GameManager.h"
#include "match/NetworkPlayer.h"
#include "match/UIManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ui/Button.h"
#include "platform/kits/creature/CreatureAI.h"
#include "platform/kits/player/FirstPersonBody.h"
#include "sim/Autopilot.h"

namespace pinehunt {

namespace {

constexpr float kTrapDistance = 15;  // a monster this close gets a trap on its way
constexpr float kBaitDistance = 25;  // an animal this close gets bait

// Presses a HUD button when it shows and can be used (the goggles are only a button).
bool Press(const Ref<GameObject>& object) {
    GameObject* o = object.get();
    Button* button = o != nullptr && o->activeInHierarchy() ? o->GetComponent<Button>() : nullptr;
    return button != nullptr && button->Click();
}

bool IsMonster(const CreatureAI& c) {
    return c.AIName == "BIG FOOT" || c.AIName == "Golem" || c.AIName == "Ware Wolf" ||
           c.AIName == "Demon Loard";
}

bool Lurable(const CreatureAI& c) {
    return c.AIName == "Bear" || c.AIName == "Wolf";
}

}  // namespace

void Autopilot::UseItems() {
    NetworkPlayer* p = player();
    GameManager* m = GameManager::instance();
    UIManager* hud = UIManager::instance();
    if (p == nullptr || m == nullptr || p->body() == nullptr || p->body()->isDead()) return;
    FirstPersonBody& body = *p->body();
    AutopilotStats& stats = DeviceStats();
    const int before = m->fieldItemsUsed;

    if (m->hungerItemInHand > 0 && body.hungerPoints >= body.maxHungerPoints * 0.5f)
        m->UseHungerItem();
    if (m->thirstItemInHand > 0 && body.thirstPoints >= body.maxThirstPoints * 0.5f)
        m->UseThirstItem();
    if (m->healthkitInHand > 0 && body.hitPoints < healBelow) m->AddHealth();

    if (CreatureAI* t = target_.get(); t != nullptr && !t->isDead()) {
        const float d = Math::Distance(t->transform().position(), BodyPosition());
        if (m->trapInHand > 0 && IsMonster(*t) && d <= kTrapDistance) {
            m->SetPlayerTrapControl(true);
            m->SpawnTrap();
            m->SetPlayerTrapControl(false);  // back to the weapon with traps left
        } else if (m->baitInHand > 0 && Lurable(*t) && d <= kBaitDistance) {
            m->SetPlayerBaitControl(true);
            m->SpawnBait();
            m->SetPlayerBaitControl(false);
        }
    }
    // Each goggle power counts once (UseGoggle counts it).
    if (hud != nullptr) Press(hud->goggleButtton);
    stats.itemsUsed += m->fieldItemsUsed - before;
}

}  // namespace pinehunt
