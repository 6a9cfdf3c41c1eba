// The autopilot of the gameplay tutorial: follows the panel on screen.

#include "sim/Autopilot_Tutorial.h"

#include <algorithm>
#include <cmath>

#include "combat/HealthPickup.h"
#include "combat/HunterControls.h"
#include "combat/WeaponPickup.h"
#include "content/ControlsContent.h"
#include "content/TutorialContent.h"
#include "match/GameManager.h"
#include "match/NetworkPlayer.h"
#include "match/UIManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ui/Button.h"
#include "platform/kits/creature/CreatureAI.h"
#include "platform/kits/player/FirstPersonBody.h"
#include "platform/kits/player/LookControl.h"
#include "platform/kits/player/UsableObject.h"
#include "platform/kits/player/Weapon.h"
#include "platform/kits/player/WeaponSet.h"
#include "quests/tutorial/GameplayTutorial.h"

namespace pinehunt {

namespace {

constexpr float kEyeHeight = 1.6f;
constexpr float kAimHeight = 1.0f;
constexpr float kLookSwipe = 40;  // pixels of the opening look around
constexpr double kRetryTap = 3;   // seconds before a tap that changed nothing is tried again
constexpr const char* kMoveTarget = "TutorialMoveTarget";
constexpr float kTooClose = 0.35f;      // nearer than this an item lies below what the view reaches
constexpr float kSlowDownDistance = 3;  // metres before a point where the thumb eases off
constexpr float kSlowPush = 0.3f;       // the gentlest push of the stick
constexpr float kUseMargin = 0.85f;     // of the use action's reach, to be sure of it

// The HUD's touch controls by what they do.
struct LessonControls {
    // A name stays empty when the content has no matching entry. Nothing here checks for that, so
    // the layout must supply all five.
    std::string stick, lookPad, fire, jump, run;
    float lookPixelsToInput = 0.1f;
    float stickRadius = 100;
};

// Built on the first call from the shared controls content and reused after that, so later changes
// to the content do not reach the pilot. C++ runs a local static's initialiser once even if
// threads race for it.
const LessonControls& Controls() {
    // Immutable content, read once per process.
    static const LessonControls controls = [] {
        const ControlsContent& content = ControlsContent::Shared();
        LessonControls c;
        c.lookPad = content.lookPad;
        c.lookPixelsToInput = content.lookSensitivity;
        c.stickRadius = content.stickRadius;
        for (const ControlLayoutEntry& entry : content.controls) {
            // The first stick in the list wins because of the empty check, while for fire, jump
            // and run a later entry with the same button replaces an earlier one.
            if (entry.stick && c.stick.empty()) c.stick = entry.name;
            if (entry.button == HunterControls::kFire) c.fire = entry.name;
            if (entry.button == HunterControls::kJump) c.jump = entry.name;
            if (entry.button == HunterControls::kRun) c.run = entry.name;
        }
        return c;
    }();
    return controls;
}

}  // namespace

NetworkPlayer* TutorialPilot::player() const {
    return GetComponent<NetworkPlayer>();
}

// Looked up afresh on every call. It gives null while there is no player or no first-person
// camera, so callers have to check.
LookControl* TutorialPilot::look() const {
    NetworkPlayer* p = player();
    GameObject* camera = p != nullptr ? p->fpsCamera.get() : nullptr;
    return camera != nullptr ? camera->GetComponent<LookControl>() : nullptr;
}

// The camera's position when there is one, otherwise a point 1.6 above the avatar's origin.
// Aiming, the reach of the use action and weapon range are measured from here, walking distances
// from the transform.
Vector3 TutorialPilot::Eye() const {
    NetworkPlayer* p = player();
    GameObject* camera = p != nullptr ? p->fpsCamera.get() : nullptr;
    return camera != nullptr ? camera->transform().position()
                             : transform().position() + Vector3(0, kEyeHeight, 0);
}

void TutorialPilot::Start() {
    // A random first delay of up to one interval, so that pilots started in the same frame do not
    // all decide in the same frames afterwards.
    nextThinkAt_ = Time::time() + RandomRange::Range(0.0f, thinkInterval);
}

void TutorialPilot::OnDisable() {
    touch_.ReleaseAll();
}

void TutorialPilot::Update() {
    if (Time::time() < nextThinkAt_) return;
    // Counted from now and not from the planned time: after a long frame the pilot decides once
    // instead of catching up with several decisions in a row.
    nextThinkAt_ = Time::time() + thinkInterval;
    GameplayTutorial* tutorial = GameplayTutorial::instance();
    NetworkPlayer* p = player();
    // This is the guard for everything below: Follow, Take and Hunt use the player, and partly its
    // body, without checking again. The order matters too, as isDead() may be asked only once the
    // body is known to exist.
    if (tutorial == nullptr || p == nullptr || p->body() == nullptr || p->body()->isDead()) {
        touch_.ReleaseAll();
        return;
    }
    Think(*tutorial);
}

void TutorialPilot::Think(GameplayTutorial& tutorial) {
    // Finds the active panel by its index in the tutorial's list. If several are active the one
    // with the highest index wins, and with none active the result is -1.
    int showing = -1;
    for (size_t k = 0; k < tutorial.tutorial.size(); ++k) {
        const GameObject* panel = tutorial.tutorial[k].get();
        if (panel != nullptr && panel->activeInHierarchy()) showing = static_cast<int>(k);
    }
    if (showing != panel_) {
        // A new panel: the fingers of the last one come off.
        touch_.ReleaseAll();
        // Hunt presses fire only when this flag changes from false to true. It has to be cleared
        // together with the released fingers, or the next hunt would believe that fire is still
        // held.
        holdingFire_ = false;
        waitingFor_.clear();
        panel_ = showing;
        // Far enough in the past that the new panel's first tap goes out at once, even if the last
        // panel's tap was less than kRetryTap ago.
        lastTapAt_ = -1e9;
    }
    if (panel_ < 0) return;  // between panels, or the lesson is over
    Follow(panel_);
}

void TutorialPilot::Wait(std::string why) {
    waitingFor_ = std::move(why);
}

// Called on every decision while its panel shows, so the time check keeps it from pressing again
// and again: after a tap at 10 s the next one comes at 13 s at the earliest. The time is noted
// before the tap, so a tap that fails also waits out the full pause.
void TutorialPilot::TapButton(const char* hudObject) {
    if (Time::time() - lastTapAt_ < kRetryTap) return;
    lastTapAt_ = Time::time();
    if (!touch_.Tap(hudObject)) Wait(std::string("the HUD's ") + hudObject);
}

// Carries out one decision for the panel. No progress is stored between calls; each step is chosen
// anew from the state of the world, so a task that takes many decisions simply continues until the
// tutorial shows another panel.
void TutorialPilot::Follow(int panelIndex) {
    const std::vector<TutorialPanelContent>& panels = TutorialContent::Shared().panels;
    // The index comes from the tutorial's own panel list and is used in the content's list, so
    // both must be in the same order. A panel without content is ignored.
    if (panelIndex >= static_cast<int>(panels.size())) return;
    const TutorialPanelContent& panel = panels[static_cast<size_t>(panelIndex)];
    const LessonControls& c = Controls();
    GameManager* manager = GameManager::instance();
    FirstPersonBody& body = *player()->body();
    switch (panel.task) {
        case TutorialTask::look:
            touch_.Swipe(c.lookPad, Vector2(kLookSwipe, 0));
            break;
        case TutorialTask::move:
            touch_.PushStick(c.stick, Vector2(0, 1), c.stickRadius);
            break;
        case TutorialTask::run:
            touch_.PushStick(c.stick, Vector2(0, 1), c.stickRadius);
            // Decisions repeat while the panel shows; asking first keeps the finger that is
            // already down instead of pressing a second time.
            if (!touch_.IsHolding(c.run)) touch_.Hold(c.run);
            break;
        case TutorialTask::jump:
            touch_.PushStick(c.stick, Vector2(0, 0), c.stickRadius);
            TapButton(c.jump.c_str());
            break;
        case TutorialTask::eat:
            // The HUD has no food button; the pilot eats the way the match autopilot does.
            if (manager != nullptr && manager->hungerItemInHand > 0) {
                // The item is used only while there is hunger to still. At zero points the pilot
                // keeps the food and tries again on its next decision.
                if (body.hungerPoints > 0) {
                    manager->UseHungerItem();
                } else {
                    Wait("hunger");
                }
            } else if (!TakeLessonItem([](const HealthPickup& h) { return h.Food; })) {
                Wait("something to eat");
            }
            break;
        case TutorialTask::drink:
            // Drinking and taking the goggles both end this panel.
            if (manager != nullptr && manager->thirstItemInHand > 0) {
                if (body.thirstPoints > 0) {
                    manager->UseThirstItem();
                } else {
                    Wait("thirst");
                }
            } else if (!TakeLessonItem([](const HealthPickup& h) { return h.Drink || h.Goggle; })) {
                Wait("something to drink or the goggles");
            }
            break;
        case TutorialTask::hunt:
            Hunt(panel.creature);
            break;
        case TutorialTask::walk:
            if (const GameObject* target = CurrentWorld().Find(kMoveTarget)) {
                WalkTo(target->transform().position(), 0.5f);
            } else {
                Wait("the marker to walk to");
            }
            break;
        case TutorialTask::takeWeapon: {
            GameplayTutorial* tutorial = GameplayTutorial::instance();
            GameObject* item = nullptr;
            if (tutorial != nullptr) {
                for (const Ref<GameObject>& lying : tutorial->items) {
                    GameObject* o = lying.get();
                    // An object already marked for destruction can still be in the list, so it is
                    // passed over. Of several weapons the last in the list is taken, not the
                    // nearest.
                    if (o != nullptr && !o->destroyRequested() &&
                        o->GetComponent<WeaponPickup>() != nullptr)
                        item = o;
                }
            }
            if (item == nullptr) {
                Wait("the lesson's weapon to take");
            } else {
                Take(*item);
            }
            break;
        }
        case TutorialTask::trapMode:
            // An empty hand sends the pilot to fetch a trap first. Without a game manager the
            // count is unknown, and the button is tapped directly.
            if (manager != nullptr && manager->trapInHand <= 0) {
                if (!TakeLessonItem([](const HealthPickup& h) { return h.Trap; }))
                    Wait("a trap to take");
            } else {
                TapButton("buttonEnableTrapPlacement");
            }
            break;
        case TutorialTask::placeTrap:
            TapButton("placeTrapButton");
            break;
        case TutorialTask::baitMode:
            if (manager != nullptr && manager->baitInHand <= 0) {
                if (!TakeLessonItem([](const HealthPickup& h) { return h.Bait; }))
                    Wait("bait to take");
            } else {
                TapButton("buttonEnableBaitPlacement");
            }
            break;
        case TutorialTask::placeBait:
            TapButton("placeBaitButton");
            break;
        case TutorialTask::power: {
            UIManager* hud = UIManager::instance();
            const GameObject* button = hud != nullptr ? hud->goggleButtton.get() : nullptr;
            const bool carried = button != nullptr && button->activeSelf();
            // The goggles count as carried once their HUD button is active. If they are not
            // carried and none lie about, the tap is still tried, and if it fails the missing
            // button becomes the reason for waiting.
            if (carried || !TakeLessonItem([](const HealthPickup& h) { return h.Goggle; }))
                TapButton("goggleButtton");
            break;
        }
        case TutorialTask::wait:
        case TutorialTask::read:
            break;
    }
}

// True means that a matching item exists and the pilot is busy with it, not that it has been
// picked up. Callers repeat the call on later decisions until their own check shows the item in
// hand.
bool TutorialPilot::TakeLessonItem(const std::function<bool(const HealthPickup&)>& wanted) {
    GameplayTutorial* tutorial = GameplayTutorial::instance();
    if (tutorial == nullptr) return false;
    GameObject* nearest = nullptr;
    float best = 0;
    for (const Ref<GameObject>& lying : tutorial->items) {
        GameObject* o = lying.get();
        const HealthPickup* pickup = o != nullptr ? o->GetComponent<HealthPickup>() : nullptr;
        // `wanted` comes last, so it sees only pickups that still hold something and are not being
        // destroyed.
        if (pickup == nullptr || o->destroyRequested() || pickup->itemCount <= 0 ||
            !wanted(*pickup))
            continue;
        const float d = Math::Distance(o->transform().position(), transform().position());
        // The null check lets the first match in whatever its distance, which is why `best` can
        // start at 0. At equal distance the earlier item stays.
        if (nearest == nullptr || d < best) {
            nearest = o;
            best = d;
        }
    }
    if (nearest == nullptr) return false;
    Take(*nearest);
    return true;
}

// One decision's share of picking up: walk, then turn, then step back if too near, then press.
// Each stage returns early until its condition holds, so the press may come many decisions after
// the first call.
void TutorialPilot::Take(GameObject& item) {
    const Vector3 at = item.transform().position();
    // The use action reaches `useDistance` from the eye: on a slope the item may lie well
    // below the feet, so the thumb walks nearer than `itemReach` then.
    NetworkPlayer* p = player();
    const float below = Eye().y - at.y;
    const float useReach = kUseMargin * p->body()->useDistance;
    // The use reach is the slanted side of a right triangle and the height difference its upright
    // side, which leaves the distance on the ground. With a use distance of 2 the reach is 1.7; an
    // item 1.6 below the eye gives the root of 2.89 - 2.56, about 0.57, raised to the lower limit
    // of 0.6. That limit lies outside kTooClose, so arriving does not itself call for a step back.
    // The inner max keeps the root from a negative number when the item lies deeper than the
    // reach.
    const float reach = Math::Clamp(std::sqrt(std::max(0.0f, useReach * useReach - below * below)),
                                    kTooClose + 0.25f, itemReach);
    if (!WalkTo(at, reach)) return;
    TurnTowards(at, false);
    const Vector3 me = transform().position();
    if (glm::length(Vector2(at.x - me.x, at.z - me.z)) < kTooClose) {
        // Standing over it: the view cannot look that far down; a step back.
        touch_.PushStick(Controls().stick, Vector2(0, -kSlowPush), Controls().stickRadius);
        return;
    }
    // In reach and looked at: the HUD's pick-up button shows, and the thumb presses it.
    const auto* looked = dynamic_cast<const Component*>(p->body()->LookedAtUsable());
    // The body's own view of what it looks at decides, not the result of TurnTowards. Until it is
    // this very item, nothing is pressed, so a neighbouring item is not taken by mistake.
    if (looked == nullptr || &looked->gameObject() != &item) return;
    UIManager* hud = UIManager::instance();
    GameObject* button = hud != nullptr ? hud->weaponPickUpButtton.get() : nullptr;
    Button* press =
        button != nullptr && button->activeInHierarchy() ? button->GetComponent<Button>() : nullptr;
    if (press == nullptr || !press->Click()) Wait("the HUD's pick-up button");
}

bool TutorialPilot::TurnTowards(Vector3 point, bool level) {
    LookControl* l = look();
    // The sensitivity is a divisor further down, so zero must not get past this line.
    if (l == nullptr || l->sensitivity <= 0) return false;
    const Vector3 to = point - Eye();
    const float flat = glm::length(Vector2(to.x, to.z));
    // Almost straight above or below the eye no heading can be worked out, so the view counts as
    // turned.
    if (flat < 0.01f) return true;
    // Measured from +z towards +x: a point straight along +x gives 90 degrees.
    const float yaw = glm::degrees(std::atan2(to.x, to.z));
    const float pitch = level ? 0.0f : glm::degrees(std::atan2(to.y, flat));
    // Each call turns by a limited step. With the limit at 15, a turn of 40 degrees is asked for
    // as 15, 15 and 10 over three decisions.
    const float turnYaw = Math::Clamp(Math::DeltaAngle(l->yaw(), yaw), -turnPerFrame, turnPerFrame);
    // Recoil is part of where the view points, so it is counted in and the thumb pulls against the
    // kick of the weapon.
    const float turnPitch =
        Math::Clamp(pitch - (l->pitch() + l->recoil()), -turnPerFrame, turnPerFrame);
    if (std::abs(turnYaw) < 1.0f && std::abs(turnPitch) < 1.0f) return true;
    // The inverse of how a swipe becomes a turn. With 0.1 input per pixel and a sensitivity of 2,
    // one degree takes 5 pixels, and a step of 15 degrees takes 75.
    const float pixelsPerDegree = 1.0f / (Controls().lookPixelsToInput * l->sensitivity);
    touch_.Swipe(Controls().lookPad, Vector2(turnYaw, turnPitch) * pixelsPerDegree);
    return false;
}

bool TutorialPilot::WalkTo(Vector3 point, float reach) {
    const LessonControls& c = Controls();
    const Vector3 at = transform().position();
    // Height is left out, so a point up or down a slope still counts as reached once the pilot
    // stands close enough on the ground. The stick is centred here, or the avatar would walk on.
    if (glm::length(Vector2(point.x - at.x, point.z - at.z)) <= reach) {
        touch_.PushStick(c.stick, Vector2(0, 0), c.stickRadius);
        return true;
    }
    // Also brings a lowered view back to the horizon. The result is not needed, since the push
    // below is worked out for whatever way the body faces now.
    TurnTowards(point + Vector3(0, kEyeHeight, 0), true);
    // The stick is pushed where the point lies, seen from the way the body faces.
    const Vector3 local = transform().InverseTransformDirection(point - at);
    Vector2 push(local.x, local.z);
    const float length = glm::length(push);
    // Slower over the last metres, so that one decision's walk does not overshoot the point.
    const float away = glm::length(Vector2(point.x - at.x, point.z - at.z)) - reach;
    // With a reach of 0.5 a point 2 metres off leaves 1.5 to go and gives half a push. From 3.5
    // metres on the push is full, and the lower limit keeps the avatar moving until it arrives.
    const float strength = Math::Clamp(away / kSlowDownDistance, kSlowPush, 1.0f);
    // The check avoids dividing by zero. Dividing by the length leaves the direction, and
    // `strength` alone sets how far the stick goes.
    if (length > 0.01f) touch_.PushStick(c.stick, push / length * strength, c.stickRadius);
    return false;
}

void TutorialPilot::Hunt(const std::string& creatureName) {
    const LessonControls& c = Controls();
    const GameObject* object = CurrentWorld().Find(creatureName);
    const CreatureAI* creature = object != nullptr ? object->GetComponent<CreatureAI>() : nullptr;
    if (creature == nullptr || creature->isDead()) {
        touch_.Release(c.fire);
        touch_.PushStick(c.stick, Vector2(0, 0), c.stickRadius);
        Wait(creature == nullptr ? "the lesson's " + creatureName : "the panel after the kill");
        return;
    }
    const Vector3 body = creature->transform().position();
    if (Math::Distance(body, transform().position()) > huntDistance) {
        WalkTo(body, huntDistance);
    } else {
        touch_.PushStick(c.stick, Vector2(0, 0), c.stickRadius);
    }
    const bool onTarget = TurnTowards(body + Vector3(0, kAimHeight, 0), false);
    NetworkPlayer* p = player();
    WeaponSet* weapons = p->weapons();
    const Weapon* weapon = weapons != nullptr ? weapons->currentWeaponBehaviour() : nullptr;
    const bool armed = weapon != nullptr && !weapon->unarmed() && !weapon->IsEmpty();
    // Does not return: the view keeps following the creature, so the pilot can shoot as soon as it
    // is armed.
    if (!armed) Wait("a weapon with ammunition");
    const bool fire = onTarget && armed && Math::Distance(body, Eye()) <= weapon->range();
    // The finger moves only when the decision changes, so fire stays held across decisions while
    // the aim is good. It lifts when the aim is off by a degree or more, the magazine is empty or
    // the creature is out of range.
    if (fire && !holdingFire_) touch_.Hold(c.fire);
    if (!fire && holdingFire_) touch_.Release(c.fire);
    holdingFire_ = fire;
}

}  // namespace pinehunt
