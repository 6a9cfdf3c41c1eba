/*
 * Runs the lesson as a chain of step reports. Each report passes through TryNextTutorial, which
 * compares its number with `tutorialIndex`, sets the step's stored flag and starts a routine that
 * waits, prepares the coming panel and shows it. Reports come from the controls polled in Update,
 * from the ports, from weapon pickups and from the damage lesson. The flag is set at the start of
 * the delay and the index moves at its end, in ShowPanel. When the index has passed the last
 * panel, the next accepted report leads to the finish.
 */
#include "quests/tutorial/GameplayTutorial.h"

#include "match/AIManager.h"
#include "match/GameManager.h"
#include "match/NetworkPlayer.h"
#include "match/Team.h"
#include "platform/engine/Engine.h"
#include "platform/input/TouchControls.h"
#include "platform/input/TouchInput.h"
#include "platform/kits/creature/CreatureAI.h"
#include "platform/kits/player/FirstPersonBody.h"
#include "platform/kits/player/WeaponSet.h"
#include "platform/net/NetworkClient.h"
#include "profile/Constants.h"
#include "profile/StoredKeys.h"
#include "services/AdsPort.h"
#include "services/AnalyticsPort.h"

namespace pinehunt {

namespace {

const DeviceLocal<Ref<GameplayTutorial>> g_gameplayTutorial;

constexpr int kWeaponPickupStep = 11;
constexpr float kWeaponPickupDelay = 0;

// The input button a HUD control holds while a finger is on it ("" for none).
std::string ControlButton(const GameObject& control) {
    // The first kind found wins, in the order stick, pad, button. A control with none of them
    // gives "", which WatchControl ignores.
    if (const auto* stick = control.GetComponent<VirtualStick>()) return stick->buttonName;
    if (const auto* pad = control.GetComponent<LookPad>()) return pad->buttonName;
    if (const auto* button = control.GetComponent<TouchButton>()) return button->buttonName;
    return "";
}

void SetVisible(const Ref<GameObject>& object, bool visible) {
    if (GameObject* o = object.get()) o->SetActive(visible);
}

void HideAll(const std::vector<Ref<GameObject>>& objects) {
    for (const Ref<GameObject>& object : objects)
        SetVisible(object, false);
}

}  // namespace

GameplayTutorial* GameplayTutorial::instance() {
    return g_gameplayTutorial.get().get();
}

void GameplayTutorial::Awake() {
    // A second tutorial created while the first still holds the slot changes nothing and cannot be
    // reached through instance().
    if (!g_gameplayTutorial.get()) g_gameplayTutorial.get() = Ref<GameplayTutorial>(this);
}

void GameplayTutorial::OnEnable() {
    tutorialPort.Bind(*this, *this);
    // OnDisable gives up the hunt port too, so a tutorial enabled again in mid-hunt has to take it
    // back here; before the hunt and after the finish it stays unbound.
    if (gameplayTutorialRunning && !finished_) BindHunt();
}

void GameplayTutorial::OnDisable() {
    // Only its own binding is removed; if another object serves the port by now, that one keeps
    // it.
    if (tutorialPort.BoundBy(*this)) tutorialPort.Unbind(*this);
    UnbindHunt();
}

void GameplayTutorial::OnDestroy() {
    if (g_gameplayTutorial.get().get() == this) g_gameplayTutorial.get().reset();
}

void GameplayTutorial::BindHunt() {
    gameplayTutorialPort.Bind(*this, *this);
}

void GameplayTutorial::UnbindHunt() {
    if (gameplayTutorialPort.BoundBy(*this)) gameplayTutorialPort.Unbind(*this);
}

// --- Start --------------------------------------------------------------------------------

void GameplayTutorial::StartGameplayTutorial() {
    if (Constants::IsGameplayTutorialComplete()) return;
    if (started_) {
        Log::Warning("the gameplay tutorial was asked to start again; it runs already");
        return;
    }
    // Set before the start delay runs, so a second request within those 0.25 s meets the warning
    // above and not a second Begin routine.
    started_ = true;
    StartCoroutine(Begin());
}

Routine GameplayTutorial::Begin() {
    co_await WaitForSeconds{kStartDelay};
    gameplayTutorialRunning = true;
    BindHunt();
    // Flags left by an earlier, unfinished run would make TryNextTutorial refuse those steps. They
    // must be cleared before the call below, which reads the flag of step 0.
    for (int step = 0; step < static_cast<int>(tutorial.size()); ++step)
        ProfileKeys::GameplayTutorialStep(step).Write(false);
    HideAll(lessonObjects);
    HideAll(ui);
    HideAll(items);
    TryNextTutorial(0, 0);
}

// --- Watching the controls ---------------------------------------------------------------

void GameplayTutorial::Update() {
    if (gameplayTutorialRunning) WatchControls();
}

void GameplayTutorial::WatchControls() {
    WatchControl(kLookPadUi, touchpanelpressed, 1);
    WatchControl(kMoveStickUi, joystickpressed, 2);
    WatchControl(kRunButtonUi, runbuttonpressed, 3);
    WatchControl(kJumpButtonUi, jumpbuttonpressed, 4);
}

// Polls one control until its step is accepted. A held button counts as well as a fresh press, so
// a finger already on the stick is accepted as soon as panel 1 has shown and the index is 2.
void GameplayTutorial::WatchControl(int uiIndex, bool& reported, int step) {
    if (reported) return;
    const GameObject* control = TutorialUi(uiIndex);
    // A control still hidden by Begin cannot report; its step has to wait until a set-up shows it.
    if (control == nullptr || !control->activeInHierarchy()) return;
    const std::string button = ControlButton(*control);
    if (button.empty()) return;
    const TouchInput& input = TouchInput::Current();
    if (!input.GetButtonDown(button) && !input.GetButton(button)) return;
    // A press before its panel is refused and stays unreported, so the next press counts.
    reported = TryNextTutorial(kControlStepDelay, step);
}

// --- Advancing ----------------------------------------------------------------------------

bool GameplayTutorial::IsValidNextStep(int step) const {
    return step == 0 || step == tutorialIndex;
}

void GameplayTutorial::NextTutorial(float delay, int step) {
    TryNextTutorial(delay, step);
}

void GameplayTutorial::NextTutorial(int step) {
    if (Constants::IsGameplayTutorialComplete()) return;
    TryNextTutorial(0, step);
}

void GameplayTutorial::WeaponPickedUp() {
    TryNextTutorial(kWeaponPickupDelay, kWeaponPickupStep);
}

// Returns true when the report is taken. Example: panel 1 is on show and the index is 2. Step 2
// arrives, its flag changes from false to true, panel 1 is hidden, and after `delay` SetUpPanel(2)
// runs, panel 2 shows and the index becomes 3. A report of step 3 before that moment is refused by
// the index.
bool GameplayTutorial::TryNextTutorial(float delay, int step) {
    if (!IsValidNextStep(step)) return false;
    // With 12 panels, say, showing panel 11 leaves the index at 12 and step 12 ends up here. Begin
    // clears no flag for that number, so `finishing_` is what refuses a repeat during the delay.
    if (tutorialIndex >= static_cast<int>(tutorial.size())) {
        if (finishing_ || finished_) return false;
        finishing_ = true;
        StartCoroutine(FinishAfter(delay));
        return true;
    }
    const FlagKey played = ProfileKeys::GameplayTutorialStep(step);
    if (played.Read()) return false;
    // Taken now: a second report during the delay finds the flag and is refused.
    played.Write(true);
    // The opening has no earlier panel and no delay, so panel 0 shows within this call. Returning
    // here also keeps the index - 1 below from becoming -1.
    if (tutorialIndex == 0) {
        SetUi(kLookPadUi, true);
        SetLesson(2, true);
        ShowPanel();
        return true;
    }
    // ShowPanel has already moved the index on, so the panel on show is one below it. It goes at
    // once and the screen has no panel during the delay.
    if (GameObject* previous = tutorial[static_cast<size_t>(tutorialIndex - 1)].get())
        previous->SetActive(false);
    StartCoroutine(TakeStep(delay));
    return true;
}

Routine GameplayTutorial::TakeStep(float delay) {
    co_await WaitForSeconds{delay};
    // Awaited to its end, so a set-up that waits itself, like the wolf's, holds its panel back as
    // well.
    co_await SetUpPanel(tutorialIndex);
    ShowPanel();
}

void GameplayTutorial::ShowPanel() {
    const int shown = tutorialIndex;
    LogStepEvent("Tutorial_" + std::to_string(shown) + "_Start");
    SetVisible(tutorial[static_cast<size_t>(shown)], true);
    // Moved before the event is raised: a listener of panel 9 that reports step 10 at once is
    // checked against index 10 and accepted.
    tutorialIndex += 1;
    panelShown.Invoke(shown);
}

// Prepares what the player needs for leaving the coming panel: case 1 shows the movement stick,
// whose use WatchControls reports as step 2. A panel without a case, such as 8, shows with no
// set-up.
Routine GameplayTutorial::SetUpPanel(int index) {
    switch (index) {
        case 1:
            SetUi(kMoveStickUi, true);
            break;
        case 2:
            SetUi(kRunButtonUi, true);
            break;
        case 3:
            SetUi(kJumpButtonUi, true);
            break;
        case 4:
            SetLesson(2, false);
            SetLesson(6, true);
            SetLesson(13, false);
            SetLesson(16, true);
            SpawnLessonCreature(kPigTemplate, pigSpawnPoint, nullptr);
            // Entries 3, 5 and 6 are on already from the panels before, and switching them on
            // again does no harm; the look pad (11) has been on since the opening.
            for (int entry : {1, 0, 2, 3, 4, 5, 6, 7, 8, 12, 13, 20})
                SetUi(entry, true);
            break;
        case 5: {
            // Each lesson from here on removes the scenery entry of the one before: 16 belongs to
            // panel 4, 17 to panel 5, 18 to panel 6 and 19 to panel 7.
            SetLesson(16, false);
            SetLesson(17, true);
            // The wolf is the one creature whose reference is kept, because it must be found again
            // after the wait. If it could not be created, `wolf_` stays empty and the warning
            // below is logged.
            SpawnLessonCreature(kWolfTemplate, wolfSpawnPoint, &wolf_);
            co_await WaitForSeconds{kWolfTargetDelay};
            // The wolf may be dead or gone by now, and the player too.
            CreatureAI* wolf = wolf_ ? wolf_->GetComponent<CreatureAI>() : nullptr;
            NetworkPlayer* local = GameManager::myNetworkPlayer();
            FirstPersonBody* body = local != nullptr ? local->body() : nullptr;
            if (wolf != nullptr && !wolf->isDead() && body != nullptr) {
                wolf->SetCombatTarget(body->gameObject());
            } else {
                Log::Warning("tutorial: the wolf or the player is gone; no combat lesson target");
            }
            break;
        }
        case 6:
            SetLesson(17, false);
            SetLesson(18, true);
            SpawnLessonBot();
            break;
        case 7:
            SetLesson(18, false);
            SetLesson(19, true);
            SetLesson(12, true);
            // Set before the bear is created, so the bear never exists beside a local player who
            // is still visible.
            if (NetworkPlayer* local = GameManager::myNetworkPlayer()) local->isInvisible = true;
            SpawnLessonCreature(kBearTemplate, bearSpawnPoint, nullptr);
            break;
        default:
            break;
    }
}

// Uses the lesson object only for its name, under which the network client creates the creature.
// `spawned` may be null; it is written on success alone, so a failure leaves the caller's
// reference as it was.
void GameplayTutorial::SpawnLessonCreature(int templateIndex, Vector3 at,
                                           Ref<GameObject>* spawned) {
    const GameObject* model = Lesson(templateIndex);
    if (model == nullptr) {
        Log::Error("content error: tutorial lesson object {} (a creature template) is missing",
                   templateIndex);
        return;
    }
    GameObject* creature =
        NetworkClient::Current().InstantiateRoomObject(model->name(), at, Math::Identity());
    if (creature == nullptr) {
        Log::Error("tutorial creature '{}' could not be created", model->name());
        return;
    }
    if (spawned != nullptr) *spawned = Ref<GameObject>(creature);
}

void GameplayTutorial::SpawnLessonBot() {
    const GameObject* model = Lesson(kBotTemplate);
    AIManager* population = AIManager::Instance();
    if (model == nullptr || population == nullptr) {
        Log::Error("tutorial: no {} for the lesson's bot",
                   model == nullptr ? "bot template (lesson object 7)" : "population manager");
        return;
    }
    // SpawnBot receives no template in its arguments, so the name has to be in place before the
    // call.
    population->tutorialBotTemplate = model->name();
    population->SpawnBot(nullptr, Team::FPS, 0);
}

// --- Finishing ----------------------------------------------------------------------------

Routine GameplayTutorial::FinishAfter(float delay) {
    co_await WaitForSeconds{delay};
    GameplayTutorialComplete();
}

void GameplayTutorial::GameplayTutorialComplete() {
    // Content can call this directly while FinishAfter is still waiting; whichever comes second
    // stops here.
    if (finished_) return;
    finished_ = true;
    finishing_ = true;
    gameplayTutorialRunning = false;
    Constants::IsGameplayTutorialComplete(true);
    LogStepEvent("tutorial_complete");
    HideAll(tutorial);
    SetVisible(endingText, true);
    Invoke("ShowEndingPanel", kEndingPanelDelay, [this] { ShowEndingPanel(); });
    // Only the hunt port is given up; `tutorialPort` stays served until OnDisable.
    UnbindHunt();
}

// Only marks the profile. It shows no ending and leaves the ports and `finished_` as they are.
void GameplayTutorial::OnTutorialComplete() {
    Constants::IsGameplayTutorialComplete(true);
}

void GameplayTutorial::ShowEndingPanel() {
    SetVisible(tutorialEndingPanel, true);
}

// --- Lessons bound to content -------------------------------------------------------------

void GameplayTutorial::DamageMyPlayer() {
    if (GameManager::myNetworkPlayer() == nullptr) return;
    StartCoroutine(DamageLesson());
}

Routine GameplayTutorial::DamageLesson() {
    co_await WaitForSeconds{kDamageDelay};
    // Looked up afresh because the player found before the 1.5 s wait may be gone by now.
    NetworkPlayer* local = GameManager::myNetworkPlayer();
    FirstPersonBody* body = local != nullptr ? local->body() : nullptr;
    if (body == nullptr) co_return;  // the avatar went during the wait
    body->ApplyDamage(kDamageLessonHit);
    // Taken only while the index is 10; then panel 9 goes at once and panel 10 follows after a
    // second.
    TryNextTutorial(kDamageLessonStepDelay, kDamageLessonStep);
}

void GameplayTutorial::UnEquipWeapon() {
    NetworkPlayer* local = GameManager::myNetworkPlayer();
    WeaponSet* weapons = local != nullptr ? local->weapons() : nullptr;
    if (weapons == nullptr) return;
    // Slot 0 is selected first so that no slot released below is the one in hand. With 4 slots, 1,
    // 2 and 3 are released and 0 is kept; the recount comes last to see the final state.
    weapons->SelectWeapon(0);
    for (int slot = 1; slot < weapons->slotCount(); ++slot)
        weapons->ReleaseWeapon(slot);
    weapons->RecountWeapons();
}

// --- Objects ------------------------------------------------------------------------------

GameObject* GameplayTutorial::TutorialUi(int index) {
    // An index outside the list and an empty entry both give null, so scenes with fewer controls
    // work and callers need one check.
    if (index < 0 || index >= static_cast<int>(ui.size())) return nullptr;
    return ui[static_cast<size_t>(index)].get();
}

GameObject* GameplayTutorial::Lesson(int index) const {
    if (index < 0 || index >= static_cast<int>(lessonObjects.size())) return nullptr;
    return lessonObjects[static_cast<size_t>(index)].get();
}

void GameplayTutorial::SetLesson(int index, bool visible) {
    // A missing entry is skipped silently here, whereas the spawning methods log it.
    if (GameObject* o = Lesson(index)) o->SetActive(visible);
}

void GameplayTutorial::SetUi(int index, bool visible) {
    if (GameObject* o = TutorialUi(index)) o->SetActive(visible);
}

void GameplayTutorial::LogStepEvent(const std::string& event) const {
    // Only with an ad manager, whose analytics operation logs it.
    if (adsPort.Bound()) analyticsPort.Get().LogEvent(event);
}

}  // namespace pinehunt
