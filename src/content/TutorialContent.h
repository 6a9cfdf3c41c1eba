#pragma once
// The gameplay tutorial's content, read from data/tutorial.json: its instruction panels (the
// typewriter text, seconds per letter, what the panel asks the player to do, and the
// lesson's own event when it shows), the lesson's scenery and templates (`lessonObjects`:
// entries 3, 4 and 5 must be the lesson creatures of the file, 7 a bot template), the lesson
// creatures (each a copy of a creature of creatures.json whose death reports its tutorial
// step, standing at one of the forest's tutorial animal places), the HUD controls the
// lesson reveals (`ui`, by HUD object name; the lesson's own hints are made by the
// content), the lesson's items (templates placed in the forest when a panel asks for them:
// the rifle, and the food, drink, goggles, trap and bait a new player does not carry yet),
// and the closing texts.
//
// Shared(): parsed once per process and then only read; a missing or broken file stops the
// program naming the file and the field. ParseTutorialContent returns the message instead.
//
// BuildTutorial (inside the "GamePlay" build, after the HUD): registers the lesson
// creatures' templates on the device, makes the root "GameplayTutorial" with the
// GameplayTutorial component, its panels and closing panels under the HUD, the lesson
// objects (hidden), the hints, and puts TutorialMoveDestination on the forest's tutorial
// target. Only on a phone whose tutorial is not complete: a finished tutorial has no lesson.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/MathUtil.h"

namespace pinehunt {

class GameplayTutorial;
class UIManager;
class World;

// What a panel asks of the player (the simulator's autopilot follows it).
enum class TutorialTask {
    look,
    move,
    run,
    jump,
    eat,
    drink,
    hunt,
    walk,
    wait,
    takeWeapon,
    trapMode,
    placeTrap,
    baitMode,
    placeBait,
    power,
    read
};

// The lesson's own events, bound to a panel's showing.
enum class TutorialPanelEvent { none, DamageMyPlayer, UnEquipWeapon, CloseLesson };

struct TutorialPanelContent {
    std::string story;
    float textTimer = 0.03f;
    TutorialTask task = TutorialTask::read;
    std::string creature;  // hunt: the lesson creature's template
    TutorialPanelEvent event = TutorialPanelEvent::none;
    std::vector<int> showItems;  // entries of `items`, placed when the panel shows
};

struct TutorialCreatureContent {
    std::string templateName;
    std::string base;  // a creature of creatures.json
    int deathStep = 0;
    int place = 0;  // entry of the forest's tutorial animal places
};

struct TutorialItemContent {
    std::string templateName;
    Vector3 position{0};  // on the ground at x, z
};

struct TutorialContent {
    std::vector<TutorialPanelContent> panels;
    float closeLessonAfter = 3;
    std::vector<std::string> lessonObjects;
    std::vector<TutorialCreatureContent> creatures;
    std::vector<std::string> hints;
    std::vector<std::string> ui;
    std::vector<TutorialItemContent> items;
    std::string endingText;
    std::string endingPanel;

    const TutorialCreatureContent* Creature(std::string_view templateName) const;

    static const TutorialContent& Shared();
};

struct TutorialContentLoad {
    std::shared_ptr<const TutorialContent> content;
    std::string error;
    explicit operator bool() const { return content != nullptr; }
};

TutorialContentLoad ParseTutorialContent(std::string_view json,
                                         std::string_view source = "tutorial.json");

const char* TutorialTaskName(TutorialTask task);

namespace TutorialScene {
inline constexpr const char* kRoot = "GameplayTutorial";
inline constexpr const char* kPanels = "TutorialPanels";
inline constexpr const char* kPanel = "TutorialPanel";  // + panel number
inline constexpr const char* kEndingText = "TutorialEndingText";
inline constexpr const char* kEndingPanel = "TutorialEndingPanel";
inline constexpr const char* kEndingButton = "btnTutorialDone";
}  // namespace TutorialScene

// The tutorial of the match scene; null when the phone's tutorial is complete.
GameplayTutorial* BuildTutorial(World& world, UIManager& hud,
                                const TutorialContent& content = TutorialContent::Shared());

}  // namespace pinehunt
