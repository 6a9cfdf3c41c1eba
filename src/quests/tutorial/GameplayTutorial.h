#pragma once
// The gameplay tutorial: the scripted first hunt of a new player, in the single-player room
// of the match scene. It shows its instruction panels one at a time; each panel waits for
// one step report (a control pressed, an item used, a place reached, a lesson creature
// dead, ...), and between panels the tutorial switches on controls and scenery and brings
// in the lesson's animals and its friendly bot. After the last panel the next accepted
// report finishes the lesson and marks the tutorial complete in the profile.
//
// Ports. For its enabled life the tutorial serves `tutorialPort` (the match manager starts
// it, the HUD hides its objects, lesson creatures report their deaths). From the start of
// its hunt until the finish it also serves `gameplayTutorialPort`, through which the field
// items, the goggle power and the move target report steps while the hunt runs.
//
// Steps. `tutorialIndex` is the next panel and so the one step that is accepted (besides
// 0, which only opens the lesson: the stored step-0 flag refuses it afterwards). A step is
// taken the moment it is accepted: its stored flag is set then, so a second report during
// the step's delay is refused and the set-up runs once. After the delay the set-up of the
// coming panel runs, the panel shows and `tutorialIndex` moves on. The finish runs once.
//
// Call order: StartGameplayTutorial once, after the scene is built (the match manager's
// Start). Every operation runs on the main loop with the device current; none calls back
// into its caller (set-ups and finishes run in the tutorial's own routines).

#include <cstdint>
#include <string>
#include <vector>

#include "match/GameplayTutorialPort.h"
#include "match/TutorialPort.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace pinehunt {

class GameObject;

class GameplayTutorial : public Component, public TutorialPort, public GameplayTutorialPort {
  public:
    static constexpr float kStartDelay = 0.25f;
    static constexpr float kControlStepDelay = 1;  // steps 1 to 4
    static constexpr float kWolfTargetDelay = 1;   // the wolf turns on the player
    static constexpr float kDamageDelay = 1.5f;    // the damage lesson
    static constexpr float kDamageLessonHit = 20;
    static constexpr int kDamageLessonStep = 10;
    static constexpr float kDamageLessonStepDelay = 1;
    static constexpr float kEndingPanelDelay = 4;
    // Entries of `ui` the tutorial watches: the look pad, the movement stick, the run and
    // the jump button, reporting steps 1 to 4.
    static constexpr int kLookPadUi = 11;
    static constexpr int kMoveStickUi = 6;
    static constexpr int kRunButtonUi = 5;
    static constexpr int kJumpButtonUi = 3;
    // Entries of `lessonObjects` whose names are templates: pig, wolf, bear, friendly bot.
    static constexpr int kPigTemplate = 3;
    static constexpr int kWolfTemplate = 4;
    static constexpr int kBearTemplate = 5;
    static constexpr int kBotTemplate = 7;

    // --- Content (set with the scene) ---------------------------------------------------
    std::vector<Ref<GameObject>> tutorial;  // the panels; panel k shows when step k is reached
    std::vector<Ref<GameObject>> lessonObjects;
    std::vector<Ref<GameObject>> ui;     // HUD controls revealed during the lesson
    std::vector<Ref<GameObject>> items;  // item objects of the lesson, hidden at start
    Ref<GameObject> endingText;
    Ref<GameObject> tutorialEndingPanel;
    Vector3 wolfSpawnPoint{0};
    Vector3 pigSpawnPoint{0};
    Vector3 bearSpawnPoint{0};

    // --- State --------------------------------------------------------------------------
    bool gameplayTutorialRunning = false;
    int32_t tutorialIndex = 0;
    bool touchpanelpressed = false;
    bool joystickpressed = false;
    bool runbuttonpressed = false;
    bool jumpbuttonpressed = false;

    // Raised with the panel's number each time a panel is shown (content binds the lesson's
    // own events to it: the damage lesson, the disarm).
    Event<int> panelShown;

    // The tutorial of this device's match scene, or null; the first one created keeps it.
    static GameplayTutorial* instance();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    // --- Operations ---------------------------------------------------------------------
    // Only when the tutorial is not complete: after 0.25 s the lesson starts from panel 0.
    void StartGameplayTutorial() override;
    // Report that `step` happened; advance after `delay` seconds when it is the awaited one.
    void NextTutorial(float delay, int step) override;
    // The same with no delay; nothing once the tutorial is complete.
    void NextTutorial(int step);
    // The report form that says whether the step was taken.
    bool TryNextTutorial(float delay, int step);
    // `step` is 0 or the awaited one.
    bool IsValidNextStep(int step) const;
    GameObject* TutorialUi(int index) override;

    // A weapon was taken from a weapon pickup (the pickup reports it during the hunt).
    void WeaponPickedUp();

    // Bound to the lesson's content.
    void DamageMyPlayer();
    void UnEquipWeapon();
    void OnTutorialComplete();
    void ShowEndingPanel();
    // The normal end; runs once.
    void GameplayTutorialComplete();

    bool finished() const { return finished_; }

  private:
    Routine Begin();
    Routine TakeStep(float delay);
    Routine FinishAfter(float delay);
    Routine DamageLesson();
    // The set-up of the panel about to be shown (tutorialIndex); may wait.
    Routine SetUpPanel(int index);
    void ShowPanel();
    void WatchControls();
    void WatchControl(int uiIndex, bool& reported, int step);
    void SpawnLessonCreature(int templateIndex, Vector3 at, Ref<GameObject>* spawned);
    void SpawnLessonBot();
    GameObject* Lesson(int index) const;
    void SetLesson(int index, bool visible);
    void SetUi(int index, bool visible);
    void LogStepEvent(const std::string& event) const;
    void BindHunt();
    void UnbindHunt();

    bool started_ = false;
    bool finishing_ = false;
    bool finished_ = false;
    Ref<GameObject> wolf_;
};

}  // namespace pinehunt
