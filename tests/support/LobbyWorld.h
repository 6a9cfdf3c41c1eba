/*
 * Joins a room service to a device runner, both seeded with the same number, and drives the menu's
 * connection code through them. AddPhone prepares a device completely (settings, profile, scenes,
 * recorder) but loads no scene. A test then calls OpenMenu and moves time on with ReachLobby or
 * the Advance methods before it looks at the manager, the client or the recorder. Settings, stored
 * profile and ports belong to whichever device is current, so code that touches them first opens a
 * DeviceScope.
 */
#pragma once
// Phones on one room service whose "Menu" scene is the connection manager alone
// (BuildConnectionManager), with a "GamePlay" scene that only counts its loads, and a
// recorder standing in for the ad manager (analytics events and interstitials). On
// virtual time; every phone starts at the menu when OpenMenu is called.

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/MenuScene.h"
#include "lobby/GameDataLoader.h"
#include "lobby/NetworkConnectionManager.h"
#include "platform/engine/Engine.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/RoomService.h"
#include "profile/Constants.h"
#include "profile/StoredKeys.h"
#include "services/AdsPort.h"
#include "services/AnalyticsPort.h"

namespace pinehunt::testing {

// Answers that no rewarded ad is ready and that none was shown, so callers take their path without
// a reward. Those requests leave no trace here; only interstitials and events are recorded.
class AdsRecorder : public Component, public AdsPort, public AnalyticsPort {
  public:
    std::vector<std::string> events;
    int interstitials = 0;
    void ShowAds(bool) override { ++interstitials; }
    bool ShowRewardedAd(const std::string&, int) override { return false; }
    bool IsRewardedAd(bool) override { return false; }
    void LogEvent(const std::string& e) override { events.push_back(e); }
    // Matches whole event names: after "a", "ab", "a", Count("a") is 2.
    size_t Count(const std::string& e) const {
        return static_cast<size_t>(std::count(events.begin(), events.end(), e));
    }
};

// Read once, by AddPhone; changing it afterwards does not alter the phone.
struct LobbyPhone {
    bool tutorialComplete = true;
    std::string storedName;  // "" stores none
    bool rememberName = true;
};

class LobbyWorld {
  public:
    explicit LobbyWorld(uint64_t seed = 1) : service(ServiceOptions(seed)), runner(Options(seed)) {
        service.AttachTo(runner);
    }

    Device& AddPhone(const std::string& name, const LobbyPhone& setup = {}) {
        Device& d = runner.AddDevice(name);
        DeviceScope scope(d);
        NetworkClient::Of(d).SetRoomService(&service);
        // Each phone installs its own copy, so one phone's RememberPlayerName does not change
        // another's.
        auto data = std::make_shared<zr_GameData>(*Settings());
        data->RememberPlayerName = setup.rememberName;
        zr_GameData::Install(data);
        Constants::IsGameplayTutorialComplete(setup.tutorialComplete);
        // An empty name leaves the key unwritten, as on a phone where no name was ever stored.
        if (!setup.storedName.empty()) ProfileKeys::Username.Write(setup.storedName);
        RegisterRoomRowTemplate(d);
        d.scenes().Register(MenuScene::kName, MenuScene::kBuildIndex,
                            [](World& world) { BuildConnectionManager(world); });
        // Shared between the scene's builder and gameplayLoads_, so the counter lives as long as
        // either needs it.
        auto loads = std::make_shared<int>(0);
        gameplayLoads_.push_back(loads);
        d.scenes().Register("GamePlay", 2, [loads](World&) { ++*loads; });
        GameObject& ads = d.world().Create("AdsRecorder");
        // The recorder is made before the menu loads and must outlive scene changes, because the
        // ports stay bound to it and its counts span them.
        d.world().DontDestroyOnLoad(ads);
        AdsRecorder& recorder = ads.AddComponent<AdsRecorder>();
        adsPort.Bind(recorder, recorder);
        analyticsPort.Bind(recorder, recorder);
        return d;
    }

    // Loads the menu scene on the phone.
    void OpenMenu(Device& d) { d.scenes().LoadScene(MenuScene::kName); }

    NetworkConnectionManager* manager(Device& d) {
        DeviceScope scope(d);
        return NetworkConnectionManager::instance();
    }
    NetworkClient& client(Device& d) { return NetworkClient::Of(d); }
    // Needs a phone made by AddPhone, which creates the recorder found here.
    AdsRecorder& ads(Device& d) {
        DeviceScope scope(d);
        return *d.world().FindObjectOfType<AdsRecorder>(true);
    }
    // `phone` is the position in the order of AddPhone calls: the second phone added is 1. An
    // index beyond the last throws.
    int gameplayLoads(size_t phone) const { return *gameplayLoads_.at(phone); }
    bool InGamePlay(Device& d) { return d.scenes().activeScene().name == "GamePlay"; }

    // The menu is up, connected and in the lobby, with the loading screen gone.
    bool InLobby(Device& d) {
        NetworkConnectionManager* m = manager(d);
        return m != nullptr && client(d).inLobby();
    }
    // The limit is in virtual seconds; false means the lobby was not reached within it.
    bool ReachLobby(Device& d, double seconds = 15) {
        return runner.AdvanceUntil([&] { return InLobby(d); }, seconds);
    }

    void Advance(double seconds) { runner.Advance(seconds); }
    bool AdvanceUntil(const std::function<bool()>& done, double seconds) {
        return runner.AdvanceUntil(done, seconds);
    }

    // Runs `fn` with the phone current.
    template <typename Fn>
    auto On(Device& d, Fn&& fn) {
        // The scope lasts until `fn` has returned. The plain `auto` result copies what a returned
        // reference refers to, so return a pointer to reach the object itself.
        DeviceScope scope(d);
        return fn();
    }

    // Whether any line of the phone's log holds `text`.
    static bool Logged(Device& d, const std::string& text) {
        // Searches the entries of every level, including those from before the step under test.
        for (const LogEntry& e : d.log().entries()) {
            if (e.message.find(text) != std::string::npos) return true;
        }
        return false;
    }

    // Declared before the runner and so destroyed after it: the phones' clients are given this
    // service's address.
    RoomService service;
    DeviceRunner runner;

  private:
    static RoomService::Options ServiceOptions(uint64_t seed) {
        RoomService::Options o;
        o.seed = seed;
        return o;
    }
    static DeviceRunner::Options Options(uint64_t seed) {
        DeviceRunner::Options o;
        o.seed = seed;
        o.echoLevel = LogLevel::Off;
        return o;
    }
    static std::shared_ptr<zr_GameData> Settings() {
        GameDataLoadResult settings = LoadGameDataResource();
        if (!settings.ok()) Fatal(settings.error);
        return settings.data;
    }
    std::vector<std::shared_ptr<int>> gameplayLoads_;
};

}  // namespace pinehunt::testing
