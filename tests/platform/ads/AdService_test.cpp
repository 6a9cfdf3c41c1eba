/*
 * Drives a device's ad service through starting, loading and showing ads on simulated time. A test
 * sets the script first, asks for a load or a show, moves the clock past the expected delay with
 * Advance, and then reads what the callbacks wrote into the shared Received. Order matters in
 * those reports, since several tests compare the whole sequence. The seed test at the end builds
 * its own devices instead of using the fixture, so that it can run the same series of loads
 * several times.
 */
#include "platform/ads/AdService.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "support/CertainAdScript.h"
#include "support/TestDevice.h"

namespace pinehunt {
namespace {

using testing::TestDevice;

// What arrived, and on which thread; guarded because it is written on the service's thread.
struct Received {
    std::mutex mutex;
    std::vector<std::string> reports;
    std::vector<std::thread::id> threads;
    std::shared_ptr<Ad> ad;
    // Both lists grow under one lock, so reports[i] and threads[i] describe the same callback
    // until LoadedAndWatched clears reports alone. A null ad leaves the stored one in place: a
    // failure or a show event does not drop the ad loaded before it.
    void Add(std::string what, std::shared_ptr<Ad> loaded = nullptr) {
        std::lock_guard lock(mutex);
        reports.push_back(std::move(what));
        threads.push_back(std::this_thread::get_id());
        if (loaded) ad = std::move(loaded);
    }
};

class AdServiceTest : public ::testing::Test {
  protected:
    // ads_ is bound from t_, so t_ has to stay declared before it. Every test starts from the
    // certain script, and those that need a failure or an early close override parts of it before
    // loading.
    AdServiceTest() : ads_(AdService::Of(t_.device())) {
        ads_.script() = testing::CertainAdNetwork();
    }

    // The callback reads error->message when the ad is null, so it relies on a failed load coming
    // with an error. The message becomes part of the report, as in "failed: " followed by the
    // text.
    void Load(AdKind kind, const std::string& unit = "unit/1") {
        ads_.Load(kind, unit, {}, [this](std::shared_ptr<Ad> ad, const AdError* error) {
            received_.Add(ad ? "loaded" : "failed: " + error->message, ad);
        });
    }
    // Loads an ad of the kind, waits out the certain script's one-second load and watches
    // the ad with the reports so far cleared. Null (and a failure) if nothing loaded.
    std::shared_ptr<Ad> LoadedAndWatched(AdKind kind) {
        Load(kind);
        t_.Advance(1.1);
        std::shared_ptr<Ad> ad = received_.ad;
        EXPECT_NE(ad, nullptr) << "the certain script always fills";
        // Drops the "loaded" report so that a test can compare the show events from the first
        // entry on.
        received_.reports.clear();
        if (ad) Watch(*ad);
        return ad;
    }
    // The handlers write into the same list as the load callback, which lets one comparison check
    // the order across different events. They have to be set before Show, or the first events
    // would go unrecorded.
    void Watch(Ad& ad) {
        ad.events.onOpened = [this] { received_.Add("opened"); };
        ad.events.onImpression = [this] { received_.Add("impression"); };
        ad.events.onPaid = [this](const AdValue&) { received_.Add("paid"); };
        ad.events.onClosed = [this] { received_.Add("closed"); };
        ad.events.onFailedToShow = [this](const AdError&) { received_.Add("failed to show"); };
    }

    TestDevice t_;
    AdService& ads_;
    Received received_;
};

TEST_F(AdServiceTest, StartCompletionArrivesOnTheServiceThreadAfterItsTime) {
    std::atomic<bool> done{false};
    // This is a plain variable written on the service's thread. It is stored before the atomic
    // done is set, so once the test has seen done as true, the id is visible too.
    std::thread::id reportedOn;
    ads_.Initialize([&] {
        reportedOn = std::this_thread::get_id();
        done = true;
    });
    // The two steps bracket the start: nothing is reported at 0.4 s, and by 0.6 s completion has
    // arrived.
    t_.Advance(0.4);
    EXPECT_FALSE(done);
    EXPECT_FALSE(ads_.initialized());
    t_.Advance(0.2);
    EXPECT_TRUE(done);
    EXPECT_TRUE(ads_.initialized());
    EXPECT_NE(reportedOn, std::this_thread::get_id());
    EXPECT_EQ(reportedOn, ads_.reportThread());
}

TEST_F(AdServiceTest, ALoadedAdIsHandedOverOffTheMainLoopAndCanBeShown) {
    Load(AdKind::Interstitial);
    t_.Advance(1.1);
    ASSERT_EQ(received_.reports, std::vector<std::string>{"loaded"});
    // threads[0] belongs to the "loaded" report, the sole entry at this point.
    EXPECT_NE(received_.threads[0], std::this_thread::get_id());
    ASSERT_NE(received_.ad, nullptr);
    EXPECT_TRUE(received_.ad->CanShowAd());
    EXPECT_EQ(ads_.stats().loaded[static_cast<size_t>(AdKind::Interstitial)], 1);
}

TEST_F(AdServiceTest, ScriptedNoFillReportsTheFailure) {
    ads_.script().loads = {LoadOutcome::NoFill};
    Load(AdKind::Rewarded);
    t_.Advance(1.1);
    ASSERT_EQ(received_.reports.size(), 1u);
    // Searching backwards from position 0 can match at the very start and nowhere else, so this is
    // a prefix check that leaves the wording of the error free.
    EXPECT_EQ(received_.reports[0].rfind("failed: ", 0), 0u);
    EXPECT_EQ(received_.ad, nullptr);
}

TEST_F(AdServiceTest, SampleUnitsAlwaysFill) {
    // With a fill rate of zero the ordinary unit has to fail, so the second load shows that the
    // sample unit bypasses the rate. The reports are expected in the order of asking.
    ads_.script().fillRate = 0;
    Load(AdKind::Rewarded, "unit/real");
    Load(AdKind::Rewarded, "sample-unit/rewarded");
    t_.Advance(1.1);
    ASSERT_EQ(received_.reports.size(), 2u);
    EXPECT_EQ(received_.reports[0].rfind("failed", 0), 0u);
    EXPECT_EQ(received_.reports[1], "loaded");
}

TEST_F(AdServiceTest, ARewardedAdWatchedToTheEndReportsTheRewardThenTheClose) {
    std::shared_ptr<Ad> ad = LoadedAndWatched(AdKind::Rewarded);
    ASSERT_NE(ad, nullptr);
    ad->Show([this](const AdReward&) { received_.Add("reward"); });
    // The ad stops being showable as soon as Show returns, before any simulated time has passed.
    EXPECT_FALSE(ad->CanShowAd());
    t_.Advance(11);
    EXPECT_EQ(received_.reports,
              (std::vector<std::string>{"opened", "impression", "paid", "reward", "closed"}));
    EXPECT_EQ(ads_.stats().rewardsEarned, 1);
    EXPECT_EQ(ads_.stats().shownTotal(), 1);
}

TEST_F(AdServiceTest, AViewerWhoClosesEarlyGetsNoReward) {
    ads_.script().shows = {ShowOutcome::CloseEarly};
    std::shared_ptr<Ad> ad = LoadedAndWatched(AdKind::Rewarded);
    ASSERT_NE(ad, nullptr);
    ad->Show([this](const AdReward&) { received_.Add("reward"); });
    // The same 11 seconds that bring a reward in the full viewing are waited out here, so a late
    // reward would be seen.
    t_.Advance(11);
    EXPECT_EQ(received_.reports,
              (std::vector<std::string>{"opened", "impression", "paid", "closed"}));
    EXPECT_EQ(ads_.stats().rewardsEarned, 0);
    EXPECT_EQ(ads_.stats().closedEarly, 1);
}

TEST_F(AdServiceTest, ADestroyedAdReportsNothingMore) {
    std::shared_ptr<Ad> ad = LoadedAndWatched(AdKind::Interstitial);
    ASSERT_NE(ad, nullptr);
    ad->Show();
    // After 0.2 s the opening events have arrived but the close is still ahead. The 6 seconds
    // after Destroy are as long as an undisturbed interstitial is given to close in the next test,
    // so a close that still got through would show up.
    t_.Advance(0.2);
    ad->Destroy();
    t_.Advance(6);
    EXPECT_EQ(received_.reports, (std::vector<std::string>{"opened", "impression", "paid"}));
}

TEST_F(AdServiceTest, ShowingAnAdTwiceFailsTheSecondShow) {
    std::shared_ptr<Ad> ad = LoadedAndWatched(AdKind::Interstitial);
    ASSERT_NE(ad, nullptr);
    ad->Show();
    ad->Show();
    t_.Advance(6);
    // Counts are used because the place of the failure among the other events is not part of the
    // check. One failure and one close mean that the refused second show left the first running to
    // its end.
    EXPECT_EQ(std::count(received_.reports.begin(), received_.reports.end(), "failed to show"), 1);
    EXPECT_EQ(std::count(received_.reports.begin(), received_.reports.end(), "closed"), 1);
}

TEST_F(AdServiceTest, LoadsRecordTheConfigurationTheyWereAskedWith) {
    RequestConfiguration child;
    child.tagForChildDirectedTreatment = ChildDirectedTag::ChildDirected;
    ads_.SetRequestConfiguration(child);
    AdRequest request;
    request.extras["rdp"] = "1";
    // No time is advanced and the callback is empty, so the record must be written during the Load
    // call itself. Initialize was never called, which is why serviceStarted is false.
    ads_.Load(AdKind::AppOpen, "unit/app-open", request, {});
    ASSERT_EQ(ads_.loadRecords().size(), 1u);
    const auto& record = ads_.loadRecords()[0];
    EXPECT_EQ(record.configuration, child);
    EXPECT_EQ(record.request.extras.at("rdp"), "1");
    EXPECT_FALSE(record.serviceStarted);
}

// The same seed gives the same draws: fills and load times of a run repeat.
TEST(AdServiceSeed, TheSameSeedGivesTheSameOutcomes) {
    // Plays 40 loads on a new device and returns their outcomes in order of completion: load 5
    // adds 5 if it filled and -5 if not. Differing load times can therefore change the result as
    // well as differing fills.
    auto run = [](uint64_t seed) {
        DeviceConfig config;
        config.runSeed = seed;
        config.echoLevel = LogLevel::Off;
        Device device(config);
        DeviceScope scope(device);
        AdService& ads = AdService::Of(device);
        ads.script().fillRate = 0.5f;
        // Callbacks share ownership of the list and its mutex, because the device is destroyed
        // after these local pointers and may hold callbacks until then.
        auto outcomes = std::make_shared<std::vector<int>>();
        auto mutex = std::make_shared<std::mutex>();
        for (int i = 0; i < 40; ++i) {
            ads.Load(AdKind::Interstitial, "unit/x", {},
                     [outcomes, mutex, i](std::shared_ptr<Ad> ad, const AdError*) {
                         std::lock_guard lock(*mutex);
                         outcomes->push_back(ad ? i : -i);
                     });
        }
        // 200 frames of 1/60 s make about 3.3 simulated seconds, and the size check below confirms
        // that all 40 loads reported within them.
        for (int f = 0; f < 200; ++f)
            device.Frame(1.0f / 60);
        return *outcomes;
    };
    const auto first = run(7);
    EXPECT_EQ(first.size(), 40u);
    EXPECT_EQ(first, run(7));
    EXPECT_NE(first, run(8));
}

}  // namespace
}  // namespace pinehunt
