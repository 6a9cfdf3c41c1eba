/*
 * Simulates an ad network that never answers within the call. Loads, shows and the start-up settle
 * their outcome at once and queue timed entries through Schedule; OnFrameEnd picks up the due
 * ones, updates statistics and ad states on the main loop, then passes their callbacks as one
 * batch to thread_. RunOnMainThread lets such a callback post work back to the device's queue.
 * Outcomes and delays are drawn from one seeded generator in call order, so adding, dropping or
 * moving a draw changes what follows in a repeated run.
 */
#include "platform/ads/AdService.h"

#include <algorithm>

#include "platform/engine/Device.h"
#include "platform/engine/Log.h"
#include "platform/engine/TakeDue.h"
#include "platform/engine/WorkQueue.h"

namespace pinehunt {

namespace {

// The ad network's draws come from a generator of their own, so that ads never shift the
// game's random sequence.
constexpr uint64_t kAdGeneratorSalt = 0x5ad5'0f00'da7a'0001ULL;
constexpr double kShowReportDelay = 0.1;  // from Show to the first show report
constexpr int kErrorNoFill = 3;
constexpr int kErrorShow = 1;

}  // namespace

const char* AdKindName(AdKind kind) {
    switch (kind) {
        case AdKind::Banner:
            return "banner";
        case AdKind::Interstitial:
            return "interstitial";
        case AdKind::Rewarded:
            return "rewarded";
        case AdKind::RewardedInterstitial:
            return "rewarded interstitial";
        case AdKind::AppOpen:
            return "app-open";
    }
    return "?";
}

// --- Ad ----------------------------------------------------------------------------------

Ad::Ad(AdService& service, AdKind kind, std::string unitId, uint64_t id)
    : service_(service), kind_(kind), unitId_(std::move(unitId)), id_(id) {}

// Banners never qualify, even when loaded, so Show on a banner ends in a failure report.
bool Ad::CanShowAd() const {
    return state_ == State::Loaded && kind_ != AdKind::Banner;
}

// Only a destroyed ad is turned away here, with a log line and no report. One still loading or
// already showing goes on and receives onFailedToShow. shared_from_this needs the ad to be held by
// a shared_ptr, as those made by Load and LoadBanner are.
void Ad::Show(std::function<void(const AdReward&)> onReward) {
    if (state_ == State::Destroyed) {
        Log::Warning("a destroyed {} ad was asked to show", AdKindName(kind_));
        return;
    }
    service_.ScheduleShow(shared_from_this(), std::move(onReward));
}

// Only the mark is set: entries still queued for this ad are dropped when they fall due, and the
// object lives on while someone holds it.
void Ad::Destroy() {
    state_ = State::Destroyed;
}

// --- AdService ---------------------------------------------------------------------------

AdService::AdService() = default;
AdService::~AdService() = default;

int AdService::Stats::shownTotal() const {
    int total = 0;
    for (int n : shown)
        total += n;
    return total;
}

bool AdService::IsSampleUnit(const std::string& unitId) {
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test: "x/sample-unit/a" does not pass.
    return unitId.rfind("sample-unit/", 0) == 0;
}

// Unscaled time, so loads and shows carry on while the game's own time is slowed or stopped.
double AdService::Now() const {
    return device().time().unscaledTime;
}

// Built at the first draw. Mixing the device index into the run's seed gives devices of one run
// different sequences that still repeat with the same seed.
Random& AdService::random() {
    if (!random_) {
        const DeviceConfig& c = device().config();
        random_ = std::make_unique<Random>(c.runSeed ^ kAdGeneratorSalt ^
                                           (static_cast<uint64_t>(c.index) * 0x9e37'79b9ULL));
    }
    return *random_;
}

std::string AdService::FailureReason() {
    std::vector<std::string> reasons = script_.failureReasons;
    // Put in front of the scripted reasons so that the list is never empty and the draw always has
    // an entry. With the three default reasons the index is drawn from four.
    reasons.insert(reasons.begin(), "No fill.");
    return reasons[static_cast<size_t>(random().Range(0, static_cast<int>(reasons.size())))];
}

// A call made while the start is under way queues only its own completion, not a second marker,
// and waits the full time from its own call: with 0.5 seconds, a call at 0.3 completes at 0.8.
// Once started, the delay is 0.
void AdService::Initialize(std::function<void()> onComplete) {
    ++initializeCalls_;
    if (!initialized_ && !initializing_) {
        initializing_ = true;
        // The started flag belongs to the main loop: a report without a receiver marks the
        // moment, just before the completion report it shares its time with.
        Schedule(script_.initSeconds, nullptr, nullptr, Counted::Nothing, AdKind::Banner, {});
    }
    // The callback is wrapped even when it is empty, because OnFrameEnd takes an entry without a
    // report for the started marker.
    Schedule(initialized_ ? 0 : script_.initSeconds, nullptr, nullptr, Counted::Nothing,
             AdKind::Banner, [onComplete = std::move(onComplete)] {
                 if (onComplete) onComplete();
             });
}

void AdService::SetRequestConfiguration(const RequestConfiguration& configuration) {
    configuration_ = configuration;
}

void AdService::RunOnMainThread(std::function<void()> work) {
    device().workQueue().Post(std::move(work));
}

// Loads are accepted before the service has started; the record merely notes whether it had.
void AdService::RecordLoad(AdKind kind, const std::string& unitId, const AdRequest& request) {
    ++stats_.loadsRequested[static_cast<size_t>(kind)];
    loadRecords_.push_back({kind, unitId, request, configuration_, initialized_});
}

// A scripted outcome goes before everything, sample units included. A sample unit without a script
// fills without a draw, so it does not advance the generator here.
bool AdService::NextLoadFills(const std::string& unitId) {
    if (!script_.loads.empty()) {
        const bool fill = script_.loads.front() == LoadOutcome::Fill;
        script_.loads.pop_front();
        return fill;
    }
    return IsSampleUnit(unitId) || random().value() < script_.fillRate;
}

void AdService::Load(AdKind kind, const std::string& unitId, const AdRequest& request,
                     LoadCallback onLoaded) {
    RecordLoad(kind, unitId, request);
    const bool fill = NextLoadFills(unitId);
    const double delay = random().Range(script_.loadSecondsMin, script_.loadSecondsMax);
    if (!fill) {
        AdError error{kErrorNoFill, FailureReason()};
        Schedule(delay, nullptr, nullptr, Counted::Nothing, kind,
                 [onLoaded = std::move(onLoaded), error] {
                     if (onLoaded) onLoaded(nullptr, &error);
                 });
        return;
    }
    // The ad exists from now on but is out of the game's reach until the load report. The queued
    // entry owns it meanwhile, and OnFrameEnd holds it until the callback has run; a callback that
    // does not keep the pointer lets the ad go.
    auto ad = std::make_shared<Ad>(*this, kind, unitId, nextAdId_++);
    std::weak_ptr<Ad> weak = ad;
    Schedule(delay, nullptr, ad, Counted::Loaded, kind, [onLoaded = std::move(onLoaded), weak] {
        if (onLoaded) onLoaded(weak.lock(), nullptr);
    });
}

std::shared_ptr<Ad> AdService::LoadBanner(const std::string& unitId, const AdRequest& request) {
    const auto kind = AdKind::Banner;
    RecordLoad(kind, unitId, request);
    // Unlike in Load, the ad is returned at once, which lets the caller attach its events before
    // the result is reported. A failed load is told through an event too, and the banner object
    // stays with the caller.
    auto banner = std::make_shared<Ad>(*this, kind, unitId, nextAdId_++);
    const bool fill = NextLoadFills(unitId);
    const double delay = random().Range(script_.loadSecondsMin, script_.loadSecondsMax);
    // A plain pointer is enough, since OnFrameEnd drops the report if the banner is gone and
    // otherwise holds it until the report has run. Capturing a shared one would keep a released
    // banner alive in the queue.
    Ad* raw = banner.get();
    if (fill) {
        Schedule(delay, banner, nullptr, Counted::Loaded, kind, [raw] {
            if (raw->events.onBannerLoaded) raw->events.onBannerLoaded();
        });
    } else {
        AdError error{kErrorNoFill, FailureReason()};
        Schedule(delay, banner, nullptr, Counted::Nothing, kind, [raw, error] {
            if (raw->events.onBannerLoadFailed) raw->events.onBannerLoadFailed(error);
        });
    }
    return banner;
}

void AdService::ScheduleShow(const std::shared_ptr<Ad>& ad,
                             std::function<void(const AdReward&)> onReward) {
    Ad* raw = ad.get();
    const AdKind kind = ad->kind();
    const bool rewarded = kind == AdKind::Rewarded || kind == AdKind::RewardedInterstitial;
    ShowOutcome outcome;
    // Readiness is tested first, so an ad that is not ready uses up no scripted outcome and no
    // draw. With the default rates a rewarded ad fails in 2% of shows, is closed early in 10% of
    // the other 98% (9.8%), and is watched to the end in the remaining 88.2%.
    if (!ad->CanShowAd()) {
        outcome = ShowOutcome::FailToShow;
    } else if (!script_.shows.empty()) {
        outcome = script_.shows.front();
        script_.shows.pop_front();
    } else if (random().value() < script_.showFailRate) {
        outcome = ShowOutcome::FailToShow;
    } else if (rewarded && random().value() < script_.closeEarlyRate) {
        outcome = ShowOutcome::CloseEarly;
    } else {
        outcome = ShowOutcome::WatchToEnd;
    }
    // From here CanShowAd refuses a second Show, even when this one is going to fail, as nothing
    // below sets the ad back to Loaded.
    if (ad->state_ == Ad::State::Loaded) ad->state_ = Ad::State::Showing;

    auto failed = [raw](AdError error) {
        return [raw, error] {
            if (raw->events.onFailedToShow) raw->events.onFailedToShow(error);
        };
    };
    auto closed = [raw] {
        if (raw->events.onClosed) raw->events.onClosed();
    };
    if (outcome == ShowOutcome::FailToShow || outcome == ShowOutcome::FailToShowThenClose) {
        // An ad that was ready has just become Showing, so showing() selects the first message for
        // it, as for one already on show; an ad still loading gets the second.
        const AdError error{kErrorShow, ad->CanShowAd() || ad->showing()
                                            ? "The ad failed to show."
                                            : "The ad is not ready to be shown."};
        Schedule(kShowReportDelay, ad, nullptr, Counted::ShowFailure, kind, failed(error));
        if (outcome == ShowOutcome::FailToShowThenClose)
            Schedule(kShowReportDelay * 2, ad, nullptr, Counted::Nothing, kind, closed);
        return;
    }
    // The three events share one entry, so they reach the game together and in this order.
    Schedule(kShowReportDelay, ad, nullptr, Counted::Shown, kind, [raw] {
        if (raw->events.onOpened) raw->events.onOpened();
        if (raw->events.onImpression) raw->events.onImpression();
        if (raw->events.onPaid) raw->events.onPaid(AdValue{1500, "USD"});
    });
    const double length = rewarded ? script_.watchSeconds : script_.interstitialSeconds;
    if (random().value() < script_.clickRate) {
        Schedule(kShowReportDelay + length * 0.5, ad, nullptr, Counted::Nothing, kind, [raw] {
            if (raw->events.onClicked) raw->events.onClicked();
        });
    }
    // With the default 15 seconds the close comes at 0.1 + 15 * 0.4 = 6.1 seconds. Returning here
    // leaves the reward unqueued, so onReward is not called.
    if (outcome == ShowOutcome::CloseEarly) {
        Schedule(kShowReportDelay + length * 0.4, ad, nullptr, Counted::ClosedEarly, kind, closed);
        return;
    }
    // Reward and close fall due at the same moment, 15.1 seconds by default. The reward is queued
    // first and so has the lower sequence number, which puts it ahead of the close.
    if (rewarded) {
        const AdReward reward{"Reward", 1};
        Schedule(kShowReportDelay + length, ad, nullptr, Counted::Reward, kind,
                 [onReward = std::move(onReward), reward] {
                     if (onReward) onReward(reward);
                 });
    }
    Schedule(kShowReportDelay + length, ad, nullptr, Counted::Nothing, kind, closed);
}

void AdService::Schedule(double delay, const std::shared_ptr<Ad>& about, std::shared_ptr<Ad> owned,
                         Counted counted, AdKind kind, std::function<void()> report) {
    // The flag after `about` records whether an ad was named at all, because an expired weak
    // pointer looks the same as one never set. Negative delays count as 0.
    Pending p{Now() + std::max(0.0, delay),
              nextSequence_++,
              about,
              about != nullptr,
              std::move(owned),
              kind,
              counted,
              std::move(report)};
    pending_.push_back(std::move(p));
}

void AdService::OnFrameEnd() {
    if (pending_.empty()) return;
    std::vector<Pending> due = TakeDue(pending_, Now());
    // std::sort does not keep the order of equal elements, so the sequence number decides ties;
    // the started marker and a completion due with it depend on that.
    std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
        return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
    });
    std::vector<std::function<void()>> reports;
    for (Pending& p : due) {
        // Decided here, on the main loop, where the ads' states live: a destroyed ad
        // reports nothing more.
        std::shared_ptr<Ad> about = p.ad.lock();
        if (p.aboutAd && (about == nullptr || about->destroyed())) continue;
        const auto k = static_cast<size_t>(p.kind);
        switch (p.counted) {
            case Counted::Shown:
                ++stats_.shown[k];
                break;
            case Counted::Reward:
                ++stats_.rewardsEarned;
                break;
            case Counted::ClosedEarly:
                ++stats_.closedEarly;
                break;
            case Counted::ShowFailure:
                ++stats_.showFailures;
                break;
            case Counted::Loaded:
                ++stats_.loaded[k];
                // A load entry carries its ad in one of two ways: owned from Load, or named from
                // LoadBanner. The state changes before the callback goes out, so a full-screen ad
                // can already be shown from its load callback.
                if (p.owned) p.owned->state_ = Ad::State::Loaded;
                if (about) about->state_ = Ad::State::Loaded;
                break;
            case Counted::Nothing:
                break;
        }
        // Only the marker queued by Initialize has no report, and it ends here without adding
        // anything to the batch.
        if (!p.report) {
            initialized_ = true;
            initializing_ = false;
            continue;
        }
        // The report keeps its ad alive until it has run (a loaded ad not yet handed over,
        // or one the game might release meanwhile).
        std::shared_ptr<Ad> keep = p.owned ? std::move(p.owned) : std::move(about);
        reports.push_back([keep = std::move(keep), report = std::move(p.report)] { report(); });
    }
    // Handed over after the loop, so the counts and states of all entries due in this frame are
    // settled before the first callback runs.
    thread_.RunBatch(std::move(reports));
}

}  // namespace pinehunt
