/*
 * Follows a finished or failed rewarded ad from its type string to its effects: a call through a
 * port, a change of the coin balance, a popup window, or the reward event. A probe component binds
 * every port and listens to the ledger, writing each call into one list, so both the content and
 * the order of effects can be compared. The fixture builds the popup windows and the probe on one
 * device. Later tests take away the popups or the probe, and check who holds a port when providers
 * are disabled, destroyed or on another device.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <climits>
#include <string>
#include <vector>

#include "content/PopupContent.h"
#include "platform/engine/ui/Text.h"
#include "profile/CoinLedger.h"
#include "profile/Constants.h"
#include "profile/RewardPorts.h"
#include "services/GenericPopup.h"
#include "support/TestDevice.h"

namespace pinehunt {
namespace {

using testing::TestDevice;

// Stands in for the match manager, player, HUD, menu and weapon-test offer: binds every
// reward port and listens to the coin ledger while enabled, and writes down what it was
// asked to do and told.
class TargetProbe : public Component,
                    public MatchRewardsPort,
                    public HealRewardPort,
                    public HudRewardsPort,
                    public MenuRewardsPort,
                    public WeaponTestRewardPort,
                    public CoinListener {
  public:
    std::vector<std::string> calls;

    // Each Bind takes the owner and the receiver, here the same object. A later Bind replaces the
    // earlier holder, so with two probes the one enabled last gets the calls.
    void OnEnable() override {
        matchRewardsPort.Bind(*this, *this);
        healRewardPort.Bind(*this, *this);
        hudRewardsPort.Bind(*this, *this);
        menuRewardsPort.Bind(*this, *this);
        weaponTestRewardPort.Bind(*this, *this);
        CoinLedger::Subscribe(*this, *this);
    }
    // Must undo every line of OnEnable; a port left out would stay held by a disabled component.
    void OnDisable() override {
        matchRewardsPort.Unbind(*this);
        healRewardPort.Unbind(*this);
        hudRewardsPort.Unbind(*this);
        menuRewardsPort.Unbind(*this);
        weaponTestRewardPort.Unbind(*this);
        CoinLedger::Unsubscribe(*this);
    }

    void ReviveMe() override { calls.push_back("ReviveMe"); }
    void RewardedAmo(bool grenades) override {
        // The flag chooses what is refilled: true for grenades, false for bullets. It is spelled
        // out so the two rows of the table differ.
        calls.push_back(grenades ? "RewardedAmo(true)" : "RewardedAmo(false)");
    }
    void HealPlayer(int hp) override { calls.push_back("HealPlayer(" + std::to_string(hp) + ")"); }
    void HideHealOffers() override { calls.push_back("HideHealOffers"); }
    void OnFreeCoins() override { calls.push_back("OnFreeCoins"); }
    void ShowTestWeaponUnlocked() override { calls.push_back("ShowTestWeaponUnlocked"); }
    void OnCoinsChanged(const CoinChange& c) override {
        // The plus in the format forces a sign: adding 750 to 1000 is written as "coins +750
        // (1750) double-reward".
        calls.push_back(
            fmt::format("coins {:+d} ({}) {}", c.amount, c.balance, CoinReasonName(c.reason)));
    }
    void UseTestingWeapon() override { calls.push_back("UseTestingWeapon"); }
};

// What the player can read on screen, copied out so that it can be compared after the windows
// change.
struct Shown {
    std::string window;  // "" when no window is up
    std::string heading;
    std::string text;
};

// Returns the first active window in list order, or empty strings when none is up. If two are up
// at once, the later one goes unseen, so callers hide all windows first or read by index.
Shown VisibleWindow(GenericPopup& popups) {
    for (const auto& p : popups.popups) {
        if (p.panel && p.panel->activeSelf())
            return {p.popupName, p.heading->text, p.description->text};
    }
    return {};
}

// One ad type with everything it must cause. The coins are given as a difference from the starting
// balance of 1000, and autoCloses matters only when a window is shown.
struct RewardCase {
    std::string type;
    int reward;
    std::vector<std::string> calls;
    Shown shown;
    bool autoCloses;
    int coinsAdded;
    int rewardEvents;
};

class RewardDispatch : public ::testing::Test {
  protected:
    void SetUp() override {
        popups_ = BuildPopupWindows(t_.world()).GetComponent<GenericPopup>();
        // Adding the component enables it, which binds the ports and subscribes to the ledger; no
        // further setup is needed.
        probe_ = &t_.world().Create("targets").AddComponent<TargetProbe>();
        Constants::run().onRewardComplete.AddListener([this] { ++rewardEvents_; });
    }
    TestDevice t_;
    GenericPopup* popups_ = nullptr;
    TargetProbe* probe_ = nullptr;
    int rewardEvents_ = 0;
};

TEST_F(RewardDispatch, EachRewardTypeActsAndTellsAsItsRowSays) {
    // The calls are compared in order, so "rewardedHealth" must heal before it hides the offers.
    // Note "free_coins" and "FreeCoins": the first just notifies the menu and leaves the balance
    // alone, even with a reward of 2000, while the second pays 2000 itself although its reward is
    // 0.
    const std::vector<RewardCase> cases = {
        {"continue", 0, {"ReviveMe", "HideHealOffers"}, {}, false, 0, 0},
        {"EventReward",
         0,
         {},
         {"popup", "CONGRATULATIONS", "Reward Given Successfully."},
         false,
         0,
         1},
        {"free_coins", 2000, {"OnFreeCoins"}, {}, false, 0, 0},
        {"doubleReward",
         750,
         {"coins +750 (1750) double-reward"},
         {"popup", "CONGRATULATIONS", "750 Extra Coins Given Successfully."},
         false,
         750,
         0},
        // The match shop's free coins: a fixed amount, whatever the ad carried.
        {"FreeCoins",
         0,
         {"coins +2000 (3000) free-coins"},
         {"popup", "CONGRATULATIONS", "2000 Extra Coins Given Successfully."},
         false,
         2000,
         0},
        {"rewardedAmo",
         0,
         {"RewardedAmo(false)"},
         {"smallPopup", "CONGRATULATIONS", "Bullets Are Rewarded"},
         true,
         0,
         0},
        {"rewardedGernade",
         0,
         {"RewardedAmo(true)"},
         {"smallPopup", "CONGRATULATIONS", "Grenades Are Rewarded"},
         true,
         0,
         0},
        {"rewardedHealth",
         0,
         {"HealPlayer(300)", "HideHealOffers"},
         {"smallPopup", "CONGRATULATIONS", "Health Refill completely"},
         true,
         0,
         0},
        {"TestWeapon", 0, {"UseTestingWeapon", "ShowTestWeaponUnlocked"}, {}, false, 0, 0},
        // Matched exactly: a row's name in other letter case is no row.
        {"DoubleReward", 750, {}, {}, false, 0, 0},
        {"eventreward", 0, {}, {}, false, 0, 0},
        {"freecoins", 0, {}, {}, false, 0, 0},
        {"cash", 100, {}, {}, false, 0, 0},
        {"", 100, {}, {}, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // Windows that do not close by themselves survive from the previous row, so all are hidden
        // first.
        for (auto& p : popups_->popups)
            p.panel->SetActive(false);
        // Must come before the list is cleared: the probe is told of this write too, and its entry
        // would otherwise be taken for an effect of the ad.
        Constants::Coins(1000);
        probe_->calls.clear();
        rewardEvents_ = 0;

        Constants::RewardedAd(c.type, c.reward);

        EXPECT_EQ(probe_->calls, c.calls);
        const Shown shown = VisibleWindow(*popups_);
        EXPECT_EQ(shown.window, c.shown.window);
        EXPECT_EQ(shown.heading, c.shown.heading);
        EXPECT_EQ(shown.text, c.shown.text);
        EXPECT_EQ(Constants::Coins(), 1000 + c.coinsAdded);
        EXPECT_EQ(rewardEvents_, c.rewardEvents);

        // Just past the 2.5 s after which the small window hides.
        t_.Advance(2.6);
        const bool stillShown = !VisibleWindow(*popups_).window.empty();
        // For "rewardedAmo" a window was shown but closes itself, so nothing remains; for
        // "doubleReward" it must remain; for "continue" there was none to begin with.
        EXPECT_EQ(stillShown, !c.shown.window.empty() && !c.autoCloses)
            << "auto-closing windows hide after 2.5 s, the others stay";
    }
}

TEST_F(RewardDispatch, DoubleRewardSaturatesTheBalance) {
    // Leaves room for 10 coins, so 10 of the 750 are applied and the balance does not wrap to a
    // negative number.
    Constants::Coins(INT_MAX - 10);
    Constants::RewardedAd("doubleReward", 750);
    EXPECT_EQ(Constants::Coins(), INT_MAX);
}

TEST_F(RewardDispatch, InMatchFreeCoinsSaturateTheBalance) {
    Constants::Coins(INT_MAX - 10);
    Constants::RewardedAd("FreeCoins", 0);
    EXPECT_EQ(Constants::Coins(), INT_MAX);
}

TEST_F(RewardDispatch, MissingTargetsAreSkippedButPopupsStillShow) {
    // Takes away every port holder at once, so "continue" has nothing to call and must pass
    // without effect.
    Destroy(probe_->gameObject());
    t_.Frame();
    Constants::Coins(0);
    Constants::RewardedAd("rewardedHealth", 0);
    Constants::RewardedAd("continue", 0);
    Constants::RewardedAd("doubleReward", 40);
    EXPECT_EQ(Constants::Coins(), 40) << "the coins themselves need no target";
    // Read by index because the larger window opened by "doubleReward" is up as well, and
    // VisibleWindow reports just one.
    EXPECT_EQ(popups_->popups[1].description->text, "Health Refill completely");
    EXPECT_EQ(VisibleWindow(*popups_).text, "40 Extra Coins Given Successfully.");
}

TEST_F(RewardDispatch, EventRewardReachesOnlyTheCurrentListeners) {
    int first = 0;
    int second = 0;
    // Also drops the listener added by the fixture, so the two counters below stand alone.
    Constants::run().onRewardComplete.RemoveAllListeners();
    Constants::run().onRewardComplete.AddListener([&] { ++first; });
    Constants::run().onRewardComplete.RemoveAllListeners();
    Constants::run().onRewardComplete.AddListener([&] { ++second; });
    Constants::RewardedAd("EventReward", 0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

// A failed ad: its type, whether the player closed it early, and the message expected on screen.
struct FailureCase {
    std::string type;
    bool userClosed;
    std::string text;  // "" when nothing is shown
};

TEST_F(RewardDispatch, FailedShowExplainsCashAndAlwaysResumesTime) {
    // For "cash" the flag picks the message: closed early asks the player to watch to the end,
    // otherwise the ad was unavailable. The match is exact, so "Cash" shows nothing, like the
    // other types.
    const std::vector<FailureCase> cases = {
        {"cash", true, "Watch complete Ad To Get Reward"},
        {"cash", false, "Ads Not Avaiable Try Agiain Later"},
        {"Cash", true, ""},
        {"doubleReward", true, ""},
        {"rewardedHealth", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type + (c.userClosed ? " closed" : " not available"));
        for (auto& p : popups_->popups)
            p.panel->SetActive(false);
        // Paused again for each row, so a scale of 1 afterwards proves that this call resumed
        // time, even for types that show no message.
        Time::setTimeScale(0);
        Constants::RewardedAdFailedShow(c.type, 0, c.userClosed);
        EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
        const Shown shown = VisibleWindow(*popups_);
        if (c.text.empty()) {
            EXPECT_EQ(shown.window, "");
        } else {
            EXPECT_EQ(shown.window, "popup");
            EXPECT_EQ(shown.heading, "Oops");
            EXPECT_EQ(shown.text, c.text);
        }
    }
}

TEST(RewardDispatchWithoutPopups, LogsAndStillGrants) {
    // A bare device without the fixture, so no popup windows exist; the coins must be granted and
    // time resumed all the same.
    TestDevice t;
    Constants::Coins(0);
    Constants::RewardedAd("doubleReward", 5);
    EXPECT_EQ(Constants::Coins(), 5);
    EXPECT_TRUE(t->log().Contains("no popup service", LogLevel::Warning));
    Time::setTimeScale(0);
    Constants::RewardedAdFailedShow("cash", 0, true);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST(RewardPorts, AbsentUntilBoundAndAfterTheOwnerIsDisabledOrGone) {
    TestDevice t;
    EXPECT_FALSE(healRewardPort.Bound());
    GameObject& owner = t.world().Create("owner");
    TargetProbe& probe = owner.AddComponent<TargetProbe>();
    GameObject& other = t.world().Create("other");
    TargetProbe& stranger = other.AddComponent<TargetProbe>();  // binds last, so it holds them
    ASSERT_TRUE(healRewardPort.BoundBy(stranger));
    // The port does not fall back to probe, which was bound earlier: once its holder leaves, it is
    // empty.
    stranger.setEnabled(false);
    EXPECT_FALSE(healRewardPort.Bound()) << "a disabled provider is not asked";
    // Switching probe off and on runs its OnEnable again, which is what binds it back to the port.
    probe.setEnabled(false);
    probe.setEnabled(true);
    Constants::RewardedAd("rewardedHealth", 0);
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"HealPlayer(300)", "HideHealOffers"}));

    stranger.setEnabled(true);
    ASSERT_TRUE(healRewardPort.BoundBy(stranger));
    EXPECT_TRUE(stranger.calls.empty());
    // Unbind returns false and changes nothing when the caller is not the holder, so an older
    // provider that is disabled late cannot cut off its successor.
    EXPECT_FALSE(healRewardPort.Unbind(probe)) << "only the binder unbinds";
    EXPECT_TRUE(healRewardPort.BoundBy(stranger));

    Destroy(other);
    t.Frame();
    EXPECT_FALSE(healRewardPort.Bound()) << "a destroyed binder reads as unbound";
    Constants::RewardedAd("rewardedHealth", 0);
    // Still the two calls from the first reward: with the holder destroyed, the second one reaches
    // nobody, even though probe is alive and enabled.
    EXPECT_EQ(probe.calls.size(), 2u);
}

TEST(RewardPorts, EachDeviceHasItsOwn) {
    DeviceRunner runner;
    Device& a = runner.AddDevice("a");
    Device& b = runner.AddDevice("b");
    TargetProbe* probe = nullptr;
    {
        DeviceScope scope(a);
        // Bound while a is current, so the port is held on a alone, although both devices use the
        // same port variable.
        probe = &a.world().Create("manager").AddComponent<TargetProbe>();
    }
    {
        DeviceScope scope(b);
        EXPECT_FALSE(matchRewardsPort.Bound());
        // The same reward on b finds no holder there and must not reach a's probe; it does so once
        // a is current again.
        Constants::RewardedAd("continue", 0);
    }
    EXPECT_TRUE(probe->calls.empty());
    {
        DeviceScope scope(a);
        Constants::RewardedAd("continue", 0);
    }
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"ReviveMe", "HideHealOffers"}));
}

}  // namespace
}  // namespace pinehunt
