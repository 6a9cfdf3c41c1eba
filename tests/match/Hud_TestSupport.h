#pragma once
// Shared by the HUD and summary tests: a scriptable ad manager bound to a device's ad and
// analytics ports, and the match HUD with a match manager built into a device's world.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "content/GamePlayScene.h"
#include "match/GameManager.h"
#include "match/LobbyPorts.h"
#include "match/UIManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ui/Ui.h"
#include "platform/net/NetworkView.h"
#include "services/AdsPort.h"
#include "services/AnalyticsPort.h"

namespace pinehunt::testing {

// Stands in for the ad manager: records what the game asks of it. Bound to `device`'s ad
// and analytics ports for its lifetime (its destruction reads as unbound).
class FakeAdManager final : public Object, public AdsPort, public AnalyticsPort {
  public:
    explicit FakeAdManager(Device& device) {
        DeviceScope scope(device);
        adsPort.Bind(*this, *this);
        analyticsPort.Bind(*this, *this);
    }
    FakeAdManager(const FakeAdManager&) = delete;
    FakeAdManager& operator=(const FakeAdManager&) = delete;

    void ShowAds(bool) override { ++interstitials; }
    bool ShowRewardedAd(const std::string& type, int amount) override {
        rewarded.emplace_back(type, amount);
        return rewardedReady;
    }
    bool IsRewardedAd(bool) override { return rewardedReady; }
    void LogEvent(const std::string& event) override { events.push_back(event); }

    bool rewardedReady = false;
    int interstitials = 0;
    std::vector<std::pair<std::string, int>> rewarded;
    std::vector<std::string> events;
};

// Stands in for the connection manager's kicked flag.
struct RecordedKick final : Object, KickedFlagPort {
    bool kicked = false;
    void MarkKicked() override { kicked = true; }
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
