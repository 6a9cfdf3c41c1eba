#pragma once
// Shared by the HUD and summary tests: a scriptable ad manager bound to a device's match
// seams, and the match HUD with a match manager built into a device's world.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "content/GamePlayScene.h"
#include "match/GameManager.h"
#include "match/MatchSeams.h"
#include "match/UIManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ui/Ui.h"
#include "platform/net/NetworkView.h"

namespace pinehunt::testing {

// Stands in for the ad manager: records what the game asks of it.
class FakeAdManager {
  public:
    // Binds the ad hooks of `device`'s match seams to this fake.
    explicit FakeAdManager(Device& device) : device_(device) {
        DeviceScope scope(device_);
        MatchSeams& seams = MatchSeams::Current();
        seams.ShowAds = [this](bool) { ++interstitials; };
        seams.ShowRewardedAd = [this](const std::string& type, int amount) {
            rewarded.emplace_back(type, amount);
        };
        seams.IsRewardedAdReady = [this] { return rewardedReady; };
        seams.LogAnalyticsEvent = [this](const std::string& event) { events.push_back(event); };
    }
    ~FakeAdManager() {
        DeviceScope scope(device_);
        MatchSeams& seams = MatchSeams::Current();
        seams.ShowAds = nullptr;
        seams.ShowRewardedAd = nullptr;
        seams.IsRewardedAdReady = nullptr;
        seams.LogAnalyticsEvent = nullptr;
    }
    FakeAdManager(const FakeAdManager&) = delete;
    FakeAdManager& operator=(const FakeAdManager&) = delete;

    bool rewardedReady = false;
    int interstitials = 0;
    std::vector<std::pair<std::string, int>> rewarded;
    std::vector<std::string> events;

  private:
    Device& device_;
};

struct MatchHud {
    UIManager* hud = nullptr;
    GameManager* manager = nullptr;
};

// The HUD and a match manager (with its scene view) in the current device's world, built
// together so both wake with every field set.
inline MatchHud BuildHudAndManager(World& world) {
    BuildScope build(world);
    MatchHud match;
    match.hud = &BuildMatchHud(world);
    GameObject& object = world.Create("GameManager");
    object.AddComponent<NetworkView>().SetSceneViewId(1);
    match.manager = &object.AddComponent<GameManager>();
    WireMatchNotifications(*match.manager, *match.hud);
    return match;
}

inline GameObject& HudObject(UIManager& hud, const std::string& name) {
    GameObject* object = FindDescendant(hud.gameObject(), name);
    if (object == nullptr) ADD_FAILURE() << "the HUD has no object named " << name;
    return object != nullptr ? *object : hud.gameObject();
}

inline bool Shown(const GameObject* object) {
    return object != nullptr && object->activeSelf();
}

}  // namespace pinehunt::testing
