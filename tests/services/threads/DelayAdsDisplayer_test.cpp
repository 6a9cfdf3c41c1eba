/*
 * Checks the countdown window that comes before an ad. SetUp opens a world with loaded ads, lets
 * the app-open ad of the start finish, then builds the window and the counter text and hands both
 * to the component. Each test calls ShowDelayAd, advances simulated time and compares the window,
 * the text and the service's count of shown ads.
 */
#include "services/DelayAdsDisplayer.h"

#include <gtest/gtest.h>

#include "support/AdsWorld.h"

namespace pinehunt {
namespace {

using testing::AdsWorld;

class DelayedDisplay : public ::testing::Test {
  protected:
    void SetUp() override {
        w_.OpenAndLoad();
        w_.t.Advance(6);  // past the app-open ad of the start
        BuildScope build(w_.t.world());
        GameObject& root = w_.t.world().Create("DelayAdsDisplayer");
        window_ = &w_.t.world().Create("popup");
        window_->SetActive(false);
        counter_ = &w_.t.world().Create("counter").AddComponent<Text>();
        delay_ = &root.AddComponent<DelayAdsDisplayer>();
        delay_->popup = *window_;
        delay_->counterText = *counter_;
    }
    int Shown(AdKind kind) { return w_.service().stats().shown[static_cast<size_t>(kind)]; }

    AdsWorld w_;
    GameObject* window_ = nullptr;
    Text* counter_ = nullptr;
    DelayAdsDisplayer* delay_ = nullptr;
};

// The wait is the delay plus one second in which the counter stands at 0. With a delay of 0 the
// window is still up at 0.9 seconds and gone at 1.2.
TEST_F(DelayedDisplay, DelayZeroShowsZeroForOneSecondThenTheAd) {
    delay_->ShowDelayAd(DelayAdsDisplayer::AdType::interstitial, 0, false);
    EXPECT_TRUE(window_->activeSelf());
    EXPECT_EQ(counter_->text, "0");
    w_.t.Advance(0.9);
    EXPECT_TRUE(window_->activeSelf());
    EXPECT_EQ(Shown(AdKind::Interstitial), 0);
    w_.t.Advance(0.3);
    EXPECT_FALSE(window_->activeSelf());
    EXPECT_TRUE(w_.ads->showingAd);
    EXPECT_EQ(Shown(AdKind::Interstitial), 1);
}

TEST_F(DelayedDisplay, DelayThreeCountsDownAndTheAdFollowsFourSecondsLater) {
    w_.t.Advance(2);  // the app-open ad reloaded after its close
    delay_->ShowDelayAd(DelayAdsDisplayer::AdType::openApp, 3, true);
    std::vector<std::string> seen{counter_->text};
    for (int s = 0; s < 3; ++s) {
        w_.t.Advance(1);
        seen.push_back(counter_->text);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"3", "2", "1", "0"}));
    // The start has already shown one app-open ad, so the test compares with this count and not
    // with zero.
    const int before = Shown(AdKind::AppOpen);
    w_.t.Advance(1.2);
    EXPECT_EQ(Shown(AdKind::AppOpen), before + 1);
}

// The ad is taken away before the call. Three seconds exceeds the two a delay of 1 would need, so
// nothing is merely pending.
TEST_F(DelayedDisplay, AMissingAdShowsNothing) {
    w_.ads->interstitialAd.reset();
    delay_->ShowDelayAd(DelayAdsDisplayer::AdType::interstitial, 1, false);
    w_.t.Advance(3);
    EXPECT_FALSE(window_->activeSelf());
    EXPECT_EQ(Shown(AdKind::Interstitial), 0);
}

}  // namespace
}  // namespace pinehunt
