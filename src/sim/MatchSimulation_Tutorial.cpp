// A new install's first hunt: each phone plays the gameplay tutorial alone before the match.
//
// The menu takes each phone into the lesson as it would a new player: the connection
// manager's first loading screen starts the co-op match, which matchmaking turns into the
// tutorial's single-player room. The simulator only puts the lesson's pilot on the avatar,
// watches the panels, and presses the closing panel's button.

#include <fmt/format.h>

#include <vector>

#include "content/TutorialContent.h"
#include "match/GameManager.h"
#include "match/NetworkPlayer.h"
#include "match/UIManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/WidgetLookup.h"
#include "profile/Constants.h"
#include "quests/tutorial/GameplayTutorial.h"
#include "sim/Autopilot_Tutorial.h"
#include "sim/MatchSimulation.h"
#include "sim/MenuMatchmaking.h"

namespace pinehunt {

namespace {

// How often the lesson's progress is looked at (every panel shows for longer).
constexpr double kWatchInterval = 0.25;

struct LessonWatch {
    int panel = -1;
    bool complete = false;
    std::string waitingFor;
};

}  // namespace

bool MatchSimulation::PlayTutorials() {
    const size_t count = size();
    // The menu takes a new player into the lesson by itself: the connection manager's first
    // loading screen starts the co-op match, which matchmaking turns into the tutorial's
    // single-player room.
    std::vector<bool> started(count, false);
    const bool inLesson = AdvanceUntil(
        [&] {
            bool all = true;
            for (size_t i = 0; i < count; ++i) {
                if (started[i]) continue;
                Device& d = device(i);
                DeviceScope scope(d);
                NetworkPlayer* local = GameManager::myNetworkPlayer();
                if (GameplayTutorial::instance() == nullptr || local == nullptr) {
                    all = false;
                    continue;
                }
                if (local->GetComponent<TutorialPilot>() == nullptr)
                    local->gameObject().AddComponent<TutorialPilot>();
                started[i] = true;
                Event(fmt::format("{} starts the tutorial hunt", d.name()));
            }
            return all;
        },
        60);
    if (!inLesson) {
        for (size_t i = 0; i < count; ++i) {
            if (started[i]) continue;
            DeviceScope scope(device(i));
            const std::string why = MenuFailure();
            error_ = device(i).name() + " did not get from the menu into the tutorial hunt" +
                     (why.empty() ? "" : ": " + why);
            break;
        }
        return false;
    }

    const std::vector<TutorialPanelContent>& panels = TutorialContent::Shared().panels;
    std::vector<LessonWatch> watch(count);
    auto allComplete = [&] {
        for (const LessonWatch& w : watch) {
            if (!w.complete) return false;
        }
        return true;
    };
    const double limit = options_.tutorialMinutes * 60;
    for (double played = 0; played < limit && !allComplete(); played += kWatchInterval) {
        runner_->Advance(kWatchInterval);
        for (size_t i = 0; i < count; ++i) {
            Device& d = device(i);
            DeviceScope scope(d);
            LessonWatch& w = watch[i];
            if (w.complete) continue;
            if (Constants::IsGameplayTutorialComplete()) {
                w.complete = true;
                Event(fmt::format("{} completed the tutorial", d.name()));
                continue;
            }
            NetworkPlayer* local = GameManager::myNetworkPlayer();
            const TutorialPilot* pilot =
                local != nullptr ? local->GetComponent<TutorialPilot>() : nullptr;
            if (pilot == nullptr) {
                // A new avatar (the lesson's player died and came back): the pilot goes on.
                if (local != nullptr) local->gameObject().AddComponent<TutorialPilot>();
                continue;
            }
            if (pilot->panel() >= 0 && pilot->panel() != w.panel) {
                w.panel = pilot->panel();
                Event(fmt::format("{} tutorial panel {}: {}", d.name(), w.panel,
                                  TutorialTaskName(panels.at(static_cast<size_t>(w.panel)).task)));
            }
            w.waitingFor = pilot->waitingFor();
        }
    }
    for (size_t i = 0; i < count; ++i) {
        const LessonWatch& w = watch[i];
        if (w.complete) continue;
        error_ = fmt::format(
            "{}: the tutorial hunt stopped at panel {} ({}){}", device(i).name(), w.panel,
            w.panel >= 0 ? TutorialTaskName(panels.at(static_cast<size_t>(w.panel)).task) : "none",
            w.waitingFor.empty() ? "" : ", waiting for " + w.waitingFor);
        return false;
    }

    // The lesson's last panel leads back to the menu.
    for (size_t i = 0; i < count; ++i) {
        if (!AdvanceUntil(
                [&] {
                    DeviceScope inner(device(i));
                    UIManager* hud = UIManager::instance();
                    GameObject* panel = hud != nullptr ? FindDescendant(hud->gameObject(),
                                                                        TutorialScene::kEndingPanel)
                                                       : nullptr;
                    return panel != nullptr && panel->activeInHierarchy();
                },
                10)) {
            error_ = device(i).name() + ": the tutorial's closing panel did not show";
            return false;
        }
        DeviceScope inner(device(i));
        Button* done =
            FindWidget<Button>(UIManager::instance()->gameObject(), TutorialScene::kEndingButton);
        if (done == nullptr || !done->Click()) {
            error_ = device(i).name() + ": the tutorial's closing panel has no usable button";
            return false;
        }
    }
    const bool inMenu = AdvanceUntil(
        [&] {
            for (size_t i = 0; i < count; ++i) {
                if (device(i).scenes().activeScene().name != "Menu") return false;
            }
            return true;
        },
        10);
    if (!inMenu) {
        error_ = "a phone did not get back to the menu after the tutorial";
        return false;
    }
    // The menu that opens again clears the lesson's flags and leaves the offline mode itself.
    return true;
}

}  // namespace pinehunt
