/*
 * Checks the small hooks that scene objects call: hiding an object for a while, showing ads and
 * asking for a rating. SetUp lets the app-open ad of the start finish first, so it cannot mix with
 * the ads shown here, then adds the component and a plain object to hide.
 */
#include "services/SampleScript.h"

#include <gtest/gtest.h>

#include "support/AdsWorld.h"

namespace pinehunt {
namespace {

using testing::AdsWorld;

class Hooks : public ::testing::Test {
  protected:
    void SetUp() override {
        w_.OpenAndLoad();
        w_.t.Advance(6);  // past the start's app-open ad
        BuildScope build(w_.t.world());
        hooks_ = &w_.t.world().Create("SampleScript").AddComponent<SampleScript>();
        native_ = &w_.t.world().Create("native");
    }
    int Shown(AdKind kind) { return w_.service().stats().shown[static_cast<size_t>(kind)]; }

    AdsWorld w_;
    SampleScript* hooks_ = nullptr;
    GameObject* native_ = nullptr;
};

// At 7 seconds the wait of the first call would have ended at 5, yet the object is hidden; the
// second call, made at 3, ends its wait at 8, before the last check at 8.2.
TEST_F(Hooks, TheNativeObjectIsHiddenForFiveSecondsFromTheLatestCall) {
    hooks_->OnNAtivveAd(*native_);
    EXPECT_FALSE(native_->activeSelf());
    w_.t.Advance(3);
    hooks_->OnNAtivveAd(*native_);
    w_.t.Advance(4);
    EXPECT_FALSE(native_->activeSelf()) << "the second call restarted the wait";
    w_.t.Advance(1.2);
    EXPECT_TRUE(native_->activeSelf());
}

TEST_F(Hooks, InterstitialAndRewardedHooksShowAds) {
    hooks_->OnInterstitial();
    hooks_->OnRewarded();
    w_.t.Advance(11);
    EXPECT_EQ(Shown(AdKind::Interstitial), 1);
    EXPECT_EQ(Shown(AdKind::Rewarded), 1);
    ASSERT_EQ(w_.rewards->Rewards(), 1);
    // The hook names no reward, so the grant arrives with an empty type but still counts.
    EXPECT_EQ(w_.rewards->grants[0].rewardType, "");
}

TEST_F(Hooks, TheRateHookWithoutAPromptIsLogged) {
    hooks_->OnRateUs();
    EXPECT_TRUE(w_.t->log().Contains("no rating prompt", LogLevel::Warning));
}

}  // namespace
}  // namespace pinehunt
