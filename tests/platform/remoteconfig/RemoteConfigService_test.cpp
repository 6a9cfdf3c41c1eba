/*
 * Drives the remote config service on a simulated device whose script decides what is published,
 * whether the internet is reachable and whether a cache is available. A fetch returns nothing
 * directly: its answer arrives through fetchCompleted once simulated time has passed, and the
 * fixture collects those answers in order. Initialization has to finish before sign-in, and
 * sign-in before a fetch that is expected to answer Remote. The typed reads are tested on a
 * hand-filled response, with no service involved.
 */
#include "platform/remoteconfig/RemoteConfigService.h"

#include <gtest/gtest.h>

#include "support/TestDevice.h"

namespace pinehunt {
namespace {

using testing::TestDevice;

TEST(ConfigReads, TypedReadsFallBackToTheDefaultOnMissingOrMalformedValues) {
    ConfigResponse r;
    // Each malformed value breaks a different rule: "12x" has trailing text, 99999999999 exceeds
    // the int maximum of 2147483647, and "nan" parses as a float yet is still refused.
    r.values = {{"count", "12"},  {"bad", "12x"}, {"big", "99999999999"},
                {"rate", "0.25"}, {"on", "true"}, {"off", "false"},
                {"yes", "yes"},   {"empty", ""},  {"nan", "nan"}};
    EXPECT_EQ(r.GetString("count", "-"), "12");
    EXPECT_EQ(r.GetString("missing", "-"), "-");
    EXPECT_EQ(r.GetInt("count", -1), 12);
    EXPECT_EQ(r.GetInt("bad", -1), -1);
    EXPECT_EQ(r.GetInt("big", -1), -1);
    EXPECT_EQ(r.GetInt("empty", -1), -1);
    EXPECT_FLOAT_EQ(r.GetFloat("rate", -1), 0.25f);
    EXPECT_FLOAT_EQ(r.GetFloat("nan", -1), -1);
    EXPECT_TRUE(r.GetBool("on", false));
    EXPECT_FALSE(r.GetBool("off", true));
    // "yes" is neither "true" nor "false", so each default comes back unchanged; asking with both
    // defaults tells this apart from a parsed value.
    EXPECT_TRUE(r.GetBool("yes", true));
    EXPECT_FALSE(r.GetBool("yes", false));
}

class RemoteConfig : public ::testing::Test {
  protected:
    RemoteConfig() : service_(RemoteConfigService::Of(t_.device())) {
        service_.script().published["production"] = {{"version", "2.0.0"}};
        service_.SetEnvironmentID("production");
        service_.fetchCompleted.AddListener(
            [this](const ConfigResponse& r) { answers_.push_back(r); });
    }
    void SignIn() {
        service_.InitializeServices();
        // Each step completes after a delay, so time must pass before the next one starts.
        t_.Advance(0.25);
        service_.SignInAnonymously();
        t_.Advance(0.35);
    }
    TestDevice t_;
    RemoteConfigService& service_;
    std::vector<ConfigResponse> answers_;
};

TEST_F(RemoteConfig, ASignedInFetchAnswersRemoteWithTheEnvironmentsValuesAfterItsDelay) {
    SignIn();
    ASSERT_TRUE(service_.isSignedIn());
    service_.FetchConfigs({}, {});
    // The answer is still pending at 0.4 s and has arrived by 0.6 s.
    t_.Advance(0.4);
    EXPECT_TRUE(answers_.empty());
    t_.Advance(0.2);
    ASSERT_EQ(answers_.size(), 1u);
    EXPECT_EQ(answers_[0].origin, ConfigOrigin::Remote);
    EXPECT_EQ(answers_[0].GetString("version", "0.0.0"), "2.0.0");
}

TEST_F(RemoteConfig, AnUnknownEnvironmentAnswersDefaults) {
    SignIn();
    // The constructor published values for "production" alone.
    service_.SetEnvironmentID("staging");
    service_.FetchConfigs({}, {});
    t_.Advance(0.6);
    ASSERT_EQ(answers_.size(), 1u);
    EXPECT_EQ(answers_[0].origin, ConfigOrigin::Default);
    EXPECT_TRUE(t_->log().Contains("no environment \"staging\"", LogLevel::Warning));
}

TEST_F(RemoteConfig, OfflineTheServicesLayerFailsAndAFetchAnswersFromTheCacheOrDefaults) {
    service_.script().internetReachable = false;
    auto init = service_.InitializeServices();
    t_.Advance(0.25);
    EXPECT_TRUE(init->done);
    EXPECT_TRUE(init->failed);
    service_.FetchConfigs({}, {});
    t_.Advance(0.6);
    // Switched on between the two fetches, so the same offline call answers Default first and
    // Cached second.
    service_.script().cacheAvailable = true;
    service_.FetchConfigs({}, {});
    t_.Advance(0.6);
    ASSERT_EQ(answers_.size(), 2u);
    EXPECT_EQ(answers_[0].origin, ConfigOrigin::Default);
    EXPECT_EQ(answers_[1].origin, ConfigOrigin::Cached);
    EXPECT_TRUE(answers_[1].values.empty());
}

}  // namespace
}  // namespace pinehunt
