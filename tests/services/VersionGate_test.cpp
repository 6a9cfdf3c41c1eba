/*
 * Checks how version texts are parsed and ordered, and how a gate decides from them whether to
 * show an upgrade window. The VersionGate fixture scripts a simulated remote service: its
 * published values, delays, origin of the answer and failures. Keys() then adds the component that
 * fetches and Gate() the one that compares, and both do their work while t_.Advance moves
 * simulated time. A test that needs other conditions changes the script before it adds the
 * components. The fetched text is read back through the static RemoteConfig_Keys::version(), and
 * the decision through the active state of the window.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/remoteconfig/RemoteConfigService.h"
#include "services/ConfigSetting.h"
#include "services/DottedVersion.h"
#include "services/RemoteConfig_Keys.h"
#include "support/TestDevice.h"

namespace pinehunt {
namespace {

using testing::TestDevice;

// --- Dotted versions ---------------------------------------------------------------------

struct ParseCase {
    const char* name;
    const char* text;
    bool parses;
};
class VersionParse : public ::testing::TestWithParam<ParseCase> {};
// A text is taken whole or refused whole: "1.2b" gives an empty optional, not 1.2. The two number
// cases bracket the limit of a part: 2147483647, the largest signed 32-bit value, parses, while
// 99999999999 is refused instead of wrapping round.
TEST_P(VersionParse, OnlyTwoToFourPartsOfDigitsThatFitParse) {
    EXPECT_EQ(DottedVersion::Parse(GetParam().text).has_value(), GetParam().parses);
}
INSTANTIATE_TEST_SUITE_P(
    Texts, VersionParse,
    ::testing::Values(ParseCase{"TwoParts", "1.2", true}, ParseCase{"ThreeParts", "1.0.5", true},
                      ParseCase{"FourParts", "2.0.1.7", true}, ParseCase{"OnePart", "1", false},
                      ParseCase{"FiveParts", "1.2.3.4.5", false}, ParseCase{"Empty", "", false},
                      ParseCase{"EmptyPart", "1..2", false},
                      ParseCase{"TrailingDot", "1.2.", false},
                      ParseCase{"LeadingSpace", " 1.2", false},
                      ParseCase{"InnerSpace", "1. 2", false}, ParseCase{"Sign", "1.-2", false},
                      ParseCase{"Plus", "+1.2", false}, ParseCase{"Letters", "1.2b", false},
                      ParseCase{"Overflow", "1.99999999999", false},
                      ParseCase{"LargestPart", "1.2147483647", true}),
    [](const auto& info) { return std::string(info.param.name); });

struct CompareCase {
    const char* name;
    const char* a;
    const char* b;
    int order;  // sign of a <=> b
};
class VersionCompare : public ::testing::TestWithParam<CompareCase> {};
// The first differing part decides, so 1.2 is above 1.1.9 although it has fewer parts. Parts
// compare as numbers: 1.10 is above 1.9, where a text comparison would say the opposite. A missing
// part ranks below a zero, so 1.1 and 1.1.0 are different versions.
TEST_P(VersionCompare, PartByPartWithAMissingPartLower) {
    const auto a = DottedVersion::Parse(GetParam().a);
    const auto b = DottedVersion::Parse(GetParam().b);
    // Both optionals are dereferenced next, so a text that fails to parse has to end the test
    // here.
    ASSERT_TRUE(a && b);
    const auto c = *a <=> *b;
    // The result of <=> compares only with a literal zero, so it is folded into -1, 0 or 1 to
    // match the int in the table.
    const int sign = c < 0 ? -1 : (c > 0 ? 1 : 0);
    EXPECT_EQ(sign, GetParam().order);
}
INSTANTIATE_TEST_SUITE_P(Pairs, VersionCompare,
                         ::testing::Values(CompareCase{"BuildNewer", "1.0.5", "1.0.4", 1},
                                           CompareCase{"Equal", "1.0.4", "1.0.4", 0},
                                           CompareCase{"ShorterIsOlder", "1.1", "1.1.0", -1},
                                           CompareCase{"MinorBeatsBuild", "1.2", "1.1.9", 1},
                                           CompareCase{"Numeric", "1.10", "1.9", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The fetch and the gate ----------------------------------------------------------------

class VersionGate : public ::testing::Test {
  protected:
    VersionGate() : remote_(RemoteConfigService::Of(t_.device())) {
        remote_.script().published["production"] = {{"version", "1.0.5"}};
        // The three delays add up to 1.0 second, so the tests that advance 1.5 seconds see the
        // answer, and it is in well before the gate's five seconds are over.
        remote_.script().initializeSeconds = 0.2f;
        remote_.script().signInSeconds = 0.3f;
        remote_.script().fetchSeconds = 0.5f;
        App().version = "1.0.4";
    }
    // The environment id has to match the key under which the constructor publishes its values.
    RemoteConfig_Keys& Keys() {
        BuildScope build(t_.world());
        GameObject& o = t_.world().Create("RemoteConfig");
        auto& keys = o.AddComponent<RemoteConfig_Keys>();
        keys.enviromentId = "production";
        return keys;
    }
    // Returns the window, since that is what most tests look at; the component itself is kept in
    // gate_. The window starts inactive, so finding it active later means the gate opened it.
    GameObject& Gate() {
        BuildScope build(t_.world());
        GameObject& o = t_.world().Create("ConfigSetting");
        GameObject& window = t_.world().Create("Upgrade");
        window.SetActive(false);
        auto& gate = o.AddComponent<ConfigSetting>();
        gate.PopUp = window;
        gate.storeHost = "https://store.test";
        gate_ = &gate;
        return window;
    }

    // Must stay declared above remote_: members are initialised in declaration order, and remote_
    // is obtained from this device.
    TestDevice t_;
    RemoteConfigService& remote_;
    // Null until Gate() has run, so only a test that calls Gate() may use it.
    ConfigSetting* gate_ = nullptr;
};

// The steps of 4.9 and 0.2 seconds straddle the five-second mark. The published version is already
// readable at 4.9 with the window still hidden, which shows that the gate waits for its own time
// and not just for the fetch.
TEST_F(VersionGate, ANewerPublishedVersionShowsTheWindowFiveSecondsAfterTheGateStarts) {
    Keys();
    GameObject& window = Gate();
    t_.Advance(4.9);
    EXPECT_FALSE(window.activeSelf());
    EXPECT_EQ(RemoteConfig_Keys::version(), "1.0.5");
    EXPECT_TRUE(t_->log().Contains("Anonymus sign in "));
    t_.Advance(0.2);
    EXPECT_TRUE(window.activeSelf());
    EXPECT_EQ(gate_->versionCode, "1.0.5");
    gate_->UpdateGame();
    ASSERT_EQ(App().openedUrls.size(), 1u);
    EXPECT_EQ(App().openedUrls[0], "https://store.test/store/apps/details?id=com.pinehunt.game");
}

struct GateCase {
    const char* name;
    const char* published;
    const char* app;
    bool shown;
};
// The fixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class GateVersions : public VersionGate, public ::testing::WithParamInterface<GateCase> {};
// A published text that does not parse never opens the window: " 2.0" would be newer than 1.0.4 if
// its space were trimmed, yet the window ends hidden.
TEST_P(GateVersions, TheWindowShowsOnlyForANewerVersion) {
    remote_.script().published["production"] = {{"version", GetParam().published}};
    App().version = GetParam().app;
    Keys();
    GameObject& window = Gate();
    window.SetActive(true);  // a window left open is hidden by an older or equal version
    t_.Advance(5.1);
    EXPECT_EQ(window.activeSelf(), GetParam().shown);
}
INSTANTIATE_TEST_SUITE_P(
    Versions, GateVersions,
    ::testing::Values(GateCase{"Newer", "1.0.5", "1.0.4", true},
                      GateCase{"Equal", "1.0.4", "1.0.4", false},
                      GateCase{"ShorterPublished", "1.1", "1.1.0", false},
                      GateCase{"Older", "1.0.3", "1.0.4", false},
                      GateCase{"OverflowCountsAsNoNewer", "1.99999999999", "1.0.4", false},
                      GateCase{"SpacesCountAsNoNewer", " 2.0", "1.0.4", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The published 1.0.5 would open the window for app 1.0.4. With a cached origin it is not taken
// over, the version stays at 0.0.0 and the gate finds nothing newer.
TEST_F(VersionGate, ACachedAnswerLeavesTheDefaultVersion) {
    remote_.script().forcedOrigin = ConfigOrigin::Cached;
    Keys();
    GameObject& window = Gate();
    t_.Advance(5.1);
    EXPECT_EQ(RemoteConfig_Keys::version(), "0.0.0");
    EXPECT_TRUE(t_->log().Contains("Cached values loaded"));
    EXPECT_FALSE(window.activeSelf());
}

// The gate compares once. At 5.1 seconds the six-second fetch is still running; at 8.1 the version
// reads 1.0.5, but no second comparison follows.
TEST_F(VersionGate, AnAnswerLaterThanFiveSecondsIsNotCompared) {
    remote_.script().fetchSeconds = 6;
    Keys();
    GameObject& window = Gate();
    t_.Advance(5.1);
    EXPECT_FALSE(window.activeSelf());
    t_.Advance(3);
    EXPECT_EQ(RemoteConfig_Keys::version(), "1.0.5");
    EXPECT_FALSE(window.activeSelf()) << "hidden for the rest of the visit";
}

TEST_F(VersionGate, ADefaultAnswerResetsTheVersion) {
    // The version is static, so a value other than the default is stored first; otherwise the
    // reset to 0.0.0 could not be told from a version nobody touched.
    RemoteConfig_Keys::version("1.0.9");
    remote_.script().forcedOrigin = ConfigOrigin::Default;
    Keys();
    t_.Advance(1.5);
    EXPECT_EQ(RemoteConfig_Keys::version(), "0.0.0");
    EXPECT_TRUE(t_->log().Contains("Default values will be returned"));
}

// Being offline skips the initialisation of the services but not the fetch, which is still counted
// once.
TEST_F(VersionGate, WithoutInternetTheFetchIsStillAskedAndAnsweredFromTheCache) {
    remote_.script().internetReachable = false;
    remote_.script().cacheAvailable = true;
    Keys();
    t_.Advance(1);
    EXPECT_EQ(remote_.fetchCount(), 1);
    EXPECT_FALSE(remote_.servicesInitialized());
    EXPECT_TRUE(t_->log().Contains("Cached values loaded"));
}

TEST_F(VersionGate, AFailedSignInEndsTheRoutineWithoutAFetch) {
    remote_.script().failSignIn = true;
    Keys();
    // Three seconds is far beyond the 1.0 second a full run takes, so a fetch count of zero means
    // it was given up and not merely late.
    t_.Advance(3);
    EXPECT_EQ(remote_.fetchCount(), 0);
    EXPECT_EQ(RemoteConfig_Keys::version(), "0.0.0");
}

// The service outlives the component, so a listener left behind would still be registered and the
// second Keys() would bring the count to 2. The fetch count of 2 shows that each component asked
// once.
TEST_F(VersionGate, TheListenerGoesWithTheComponent) {
    RemoteConfig_Keys& first = Keys();
    t_.Advance(1.5);
    EXPECT_EQ(remote_.fetchCompleted.listenerCount(), 1u);
    Destroy(first.gameObject());
    // The count is read only after a frame has run, which lets the destruction take effect.
    t_.Frame();
    EXPECT_EQ(remote_.fetchCompleted.listenerCount(), 0u);
    Keys();
    t_.Advance(1.5);
    EXPECT_EQ(remote_.fetchCompleted.listenerCount(), 1u);
    EXPECT_EQ(remote_.fetchCount(), 2);
}

}  // namespace
}  // namespace pinehunt
