#pragma once
// The simulated advertising service of one device: start with a completion report, the
// request configuration, the consent service with its mediation partners, loading of the
// five ad kinds, and the loaded ads (can-show, show, destroy) with their reports. What the
// network does is scripted (AdScript) and drawn from the device's own ad generator.
//
// Threads: every operation here is called on the device's main loop. Every report (start
// completion, load result, ad events, reward) arrives on the service's own thread
// (ReportThread), never on the main loop: a receiver stores values and posts work to the
// main loop (RunOnMainThread, or the device's work queue). Reports due in a frame are
// dispatched at the end of that frame, in the order they fell due; the main loop waits
// for them, so what a receiver posts runs at the start of the next frame.
//
// Time: loads and shows run on unscaled time (a game paused with time scale 0 still sees
// its rewarded ad end). A destroyed ad reports nothing more.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/AdScript.h"
#include "platform/ads/AdTypes.h"
#include "platform/ads/MediationPartners.h"
#include "platform/ads/ReportThread.h"
#include "platform/engine/Device.h"
#include "platform/engine/Random.h"

namespace pinehunt {

class AdService;

// Reports of one ad. Set on the main loop before the ad can report (right after it is
// handed over, before Show); each runs on the service's thread.
struct AdEvents {
    std::function<void()> onOpened;
    std::function<void()> onClosed;
    std::function<void()> onImpression;
    std::function<void()> onClicked;
    std::function<void(const AdError&)> onFailedToShow;
    std::function<void(const AdValue&)> onPaid;
    // Banners only: a banner shows itself when it has loaded.
    std::function<void()> onBannerLoaded;
    std::function<void(const AdError&)> onBannerLoadFailed;
};

class Ad : public std::enable_shared_from_this<Ad> {
  public:
    Ad(AdService& service, AdKind kind, std::string unitId, uint64_t id);

    AdKind kind() const { return kind_; }
    const std::string& unitId() const { return unitId_; }
    uint64_t id() const { return id_; }

    // Loaded and not yet shown or destroyed. Main loop.
    bool CanShowAd() const;
    // Shows a full-screen ad. Rewarded kinds report the reward through `onReward` (on the
    // service's thread) when the viewer watches to the end. Showing an ad that cannot be
    // shown reports a failure to show. Main loop.
    void Show(std::function<void(const AdReward&)> onReward = {});
    // Frees the ad; it reports nothing more. Main loop; destroying twice is harmless.
    void Destroy();
    bool destroyed() const { return state_ == State::Destroyed; }
    // Show was called; the ad cannot be shown again.
    bool showing() const { return state_ == State::Showing; }
    bool loaded() const { return state_ == State::Loaded; }

    AdEvents events;

  private:
    friend class AdService;
    enum class State { Loading, Loaded, Showing, Used, Destroyed };
    AdService& service_;
    AdKind kind_;
    std::string unitId_;
    uint64_t id_;
    State state_ = State::Loading;
};

class AdService : public DeviceService {
  public:
    AdService();
    ~AdService() override;

    static AdService& Of(Device& device) { return device.Service<AdService>(); }

    // The network's behaviour; change it before the loads and shows it should govern.
    AdScript& script() { return script_; }

    // Starts the service; `onComplete` runs on the service's thread when it has started.
    // A later call starts nothing more; its report follows once the service has started.
    void Initialize(std::function<void()> onComplete);
    bool initialized() const { return initialized_; }
    int initializeCalls() const { return initializeCalls_; }

    void SetRequestConfiguration(const RequestConfiguration& configuration);
    const RequestConfiguration& requestConfiguration() const { return configuration_; }
    // Whether the application is paused while a full-screen ad shows (recorded only).
    void SetAppPauseWhileShowing(bool pause) { pauseWhileShowing_ = pause; }
    bool appPauseWhileShowing() const { return pauseWhileShowing_; }

    ConsentService& consent() { return consent_; }

    // Loads a full-screen ad; `onLoaded` runs on the service's thread with the ad, or with
    // null and the error.
    using LoadCallback = std::function<void(std::shared_ptr<Ad>, const AdError*)>;
    void Load(AdKind kind, const std::string& unitId, const AdRequest& request,
              LoadCallback onLoaded);
    // Creates a banner view and loads it; set its events before the frame ends.
    std::shared_ptr<Ad> LoadBanner(const std::string& unitId, const AdRequest& request);

    // The service's main-loop executor: `work` runs on the device's main loop on a later
    // frame. Any thread.
    void RunOnMainThread(std::function<void()> work);

    // What was asked and shown, for tests and the simulator.
    struct LoadRecord {
        AdKind kind;
        std::string unitId;
        AdRequest request;
        RequestConfiguration configuration;
        bool serviceStarted;  // the service had reported its start when this was asked
    };
    const std::vector<LoadRecord>& loadRecords() const { return loadRecords_; }
    struct Stats {
        std::array<int, kAdKindCount> loadsRequested{};
        std::array<int, kAdKindCount> loaded{};
        std::array<int, kAdKindCount> shown{};  // opened on screen
        int rewardsEarned = 0;
        int closedEarly = 0;
        int showFailures = 0;
        int shownTotal() const;
    };
    const Stats& stats() const { return stats_; }
    // The reporting thread (empty id until its first report).
    std::thread::id reportThread() const { return thread_.id(); }

    // The sample unit ids, which the service always fills.
    static bool IsSampleUnit(const std::string& unitId);

    void OnFrameEnd() override;
    int order() const override { return 50; }

  private:
    friend class Ad;
    enum class Counted { Nothing, Shown, Reward, ClosedEarly, ShowFailure, Loaded };
    struct Pending {
        double due;
        uint64_t sequence;
        std::weak_ptr<Ad> ad;  // the ad a show or banner report is about
        bool aboutAd;
        std::shared_ptr<Ad> owned;  // a loaded ad not yet handed over
        AdKind kind;
        Counted counted;
        std::function<void()> report;
    };
    void RecordLoad(AdKind kind, const std::string& unitId, const AdRequest& request);
    // The scripted outcome of the next load if one is left, else a fill by the fill rate
    // (sample units always fill).
    bool NextLoadFills(const std::string& unitId);
    void Schedule(double delay, const std::shared_ptr<Ad>& about, std::shared_ptr<Ad> owned,
                  Counted counted, AdKind kind, std::function<void()> report);
    void ScheduleShow(const std::shared_ptr<Ad>& ad, std::function<void(const AdReward&)> onReward);
    double Now() const;
    Random& random();
    std::string FailureReason();

    AdScript script_;
    ConsentService consent_;
    RequestConfiguration configuration_;
    bool initialized_ = false;
    bool initializing_ = false;
    int initializeCalls_ = 0;
    bool pauseWhileShowing_ = false;
    uint64_t nextAdId_ = 1;
    uint64_t nextSequence_ = 1;
    std::vector<Pending> pending_;
    std::vector<LoadRecord> loadRecords_;
    Stats stats_;
    std::unique_ptr<Random> random_;
    ReportThread thread_;
};

}  // namespace pinehunt
