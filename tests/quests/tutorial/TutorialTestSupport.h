#pragma once
// A tutorial on one offline phone, without the match scene: panels, lesson objects and
// items as plain objects, the four watched controls as real touch controls (pressed through
// the device's touch-input layer), lesson creature templates that count their creations,
// and a stand-in ad manager that records the analytics events the tutorial logs.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/input/TouchControls.h"
#include "platform/input/TouchInput.h"
#include "platform/kits/creature/CreatureAI.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkView.h"
#include "profile/Constants.h"
#include "profile/StoredKeys.h"
#include "quests/tutorial/GameplayTutorial.h"
#include "services/AdsPort.h"
#include "services/AnalyticsPort.h"
#include "support/TestDevice.h"

namespace pinehunt::testing {

struct RecordingAdManager final : Object, AdsPort, AnalyticsPort {
    std::vector<std::string> events;
    void ShowAds(bool) override {}
    bool ShowRewardedAd(const std::string&, int) override { return false; }
    bool IsRewardedAd(bool) override { return false; }
    void LogEvent(const std::string& event) override { events.push_back(event); }
};

class TutorialWorld {
  public:
    static constexpr int kUiEntries = 21;
    static constexpr int kLessonObjects = 20;

    explicit TutorialWorld(int panels = 18) {
        Constants::IsGameplayTutorialComplete(false);
        Constants::PlayTutorialHuntOnline(true);
        for (const char* name : {"LessonPig", "LessonWolf", "LessonBear"}) {
            device->templates().Register(name, [this, name](World& world) -> GameObject& {
                GameObject& o = world.Create(name);
                o.AddComponent<NetworkView>();
                o.AddComponent<CreatureAI>().AIName = name;
                ++created[name];
                return o;
            });
        }
        NetworkClient& client = NetworkClient::Of(device.device());
        EXPECT_TRUE(client.SetOfflineMode(true));
        EXPECT_TRUE(client.CreateRoom("tutorial"));

        GameObject& root = device.world().Create("Tutorial");
        root.SetActive(false);  // filled before it wakes, as a scene builder does
        tutorial = &root.AddComponent<GameplayTutorial>();
        for (int k = 0; k < panels; ++k)
            tutorial->tutorial.push_back(Ref<GameObject>(Hidden("Panel" + std::to_string(k))));
        for (int k = 0; k < kLessonObjects; ++k) {
            std::string name = "Lesson" + std::to_string(k);
            if (k == GameplayTutorial::kPigTemplate) name = "LessonPig";
            if (k == GameplayTutorial::kWolfTemplate) name = "LessonWolf";
            if (k == GameplayTutorial::kBearTemplate) name = "LessonBear";
            tutorial->lessonObjects.push_back(Ref<GameObject>(Hidden(name)));
        }
        for (int k = 0; k < kUiEntries; ++k) {
            GameObject& control = device.world().Create("Ui" + std::to_string(k));
            if (k == GameplayTutorial::kLookPadUi)
                control.AddComponent<LookPad>().buttonName = "LookPad";
            if (k == GameplayTutorial::kMoveStickUi)
                control.AddComponent<VirtualStick>().buttonName = "MoveStick";
            if (k == GameplayTutorial::kRunButtonUi)
                control.AddComponent<TouchButton>().buttonName = "Run";
            if (k == GameplayTutorial::kJumpButtonUi)
                control.AddComponent<TouchButton>().buttonName = "Jump";
            tutorial->ui.push_back(Ref<GameObject>(control));  // shown until the lesson starts
        }
        tutorial->items.push_back(Ref<GameObject>(device.world().Create("Item0")));
        tutorial->endingText = Hidden("EndingText");
        tutorial->tutorialEndingPanel = Hidden("EndingPanel");
        root.SetActive(true);
        adsPort.Bind(ads, ads);
        analyticsPort.Bind(ads, ads);
    }

    GameObject* Hidden(const std::string& name) {
        GameObject& o = device.world().Create(name);
        o.SetActive(false);
        return &o;
    }

    // The match manager's start, and the 0.25 s until the opening panel.
    void Start() {
        tutorial->StartGameplayTutorial();
        device.Advance(0.3);
    }

    bool PanelShown(int k) const {
        return tutorial->tutorial.at(static_cast<size_t>(k))->activeSelf();
    }
    bool UiShown(int k) const { return tutorial->ui.at(static_cast<size_t>(k))->activeSelf(); }
    bool LessonShown(int k) const {
        return tutorial->lessonObjects.at(static_cast<size_t>(k))->activeSelf();
    }
    // The panels showing now, by number.
    std::vector<int> ShownPanels() const {
        std::vector<int> shown;
        for (size_t k = 0; k < tutorial->tutorial.size(); ++k) {
            if (tutorial->tutorial[k]->activeSelf()) shown.push_back(static_cast<int>(k));
        }
        return shown;
    }

    // A finger down and up on a control's input button, seen in the next frame.
    void Tap(const std::string& button) {
        TouchInput::Current().PressButton(button);
        device.Frame();
        TouchInput::Current().ReleaseButton(button);
        device.Frame();
    }

    // Reports every step from the tutorial's index up to `lastStep` without delay, waiting
    // for each panel.
    void ReportThrough(int lastStep) {
        for (int step = tutorial->tutorialIndex; step <= lastStep; ++step) {
            ASSERT_TRUE(tutorial->TryNextTutorial(0, step)) << "step " << step;
            // Set-ups may wait (the wolf turns on the player a second after it comes).
            for (int frame = 0; frame < 180 && tutorial->tutorialIndex == step; ++frame)
                device.Frame();
            ASSERT_EQ(tutorial->tutorialIndex, step + 1) << "step " << step;
        }
    }

    TestDevice device{"tutorial"};
    RecordingAdManager ads;
    GameplayTutorial* tutorial = nullptr;
    std::map<std::string, int> created;
};

}  // namespace pinehunt::testing
