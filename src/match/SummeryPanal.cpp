/*
 * Turns the run's tallies into texts, then animates those texts from 0 back up to their values.
 * The texts are the link between the two halves: Awake writes them, parses them into targets and
 * sets them to 0, and the TextDisplayer routine counts up to those targets. Awake must therefore
 * have run before EnableSummeryPopup. The tallies are cleared only at the end of the routine.
 */
#include "match/SummeryPanal.h"
#include "services/AdsPort.h"

#include <charconv>
#include <limits>
#include <string>

#include "match/HudWidgets.h"
#include "match/PropertiesKeys.h"
#include "platform/engine/Log.h"
#include "platform/engine/SaturatingMath.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/net/NetworkClient.h"
#include "profile/Constants.h"

namespace pinehunt {

namespace {

constexpr float kCountUpDelay = 3;
constexpr float kCountTick = 0.05f;
constexpr float kPauseAfterCounter = 1;
constexpr float kResetDelay = 2;
constexpr int32_t kFirstStep = 10;
constexpr const char* kDoubleRewardType = "doubleReward";

std::string Decimal(int64_t value) {
    // Clamps instead of wrapping: 3000000000 is shown as 2147483647.
    return std::to_string(SaturatingCast<int32_t>(value));
}

// A counter's text as its target; anything but a whole number counts as 0.
int32_t ParseCounter(const std::string& text) {
    int32_t value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, value);
    // All three tests lead to 0: "99999999999" is out of range, "12a" stops before the end, and an
    // empty text has no digits.
    if (error != std::errc() || end != last || text.empty()) {
        Log::Error("summary counter text \"{}\" is not a whole number; counting it as 0", text);
        return 0;
    }
    return value;
}

}  // namespace

// The limits are exclusive. A target of 5000 steps by 200 and needs 25 ticks, while 5001 steps by
// 500 and needs 10 before the exact value is shown.
int32_t SummeryPanal::CountStep(int32_t target, int32_t current) {
    if (target > 5000) return 500;
    if (target > 2000) return 200;
    if (target > 1000) return 100;
    if (target > 500) return 50;
    return current;
}

void SummeryPanal::Awake() {
    if (!Constants::run().cameFromGameplay) return;
    // The order matters: the targets are parsed from what the texts show, so the tallies have to
    // be written first.
    FillFromTallies();
    TakeCounterTargets();
}

void SummeryPanal::FillFromTallies() {
    using HudWidgets::SetText;
    const Constants::RunValues& run = Constants::run();
    // Widening the first term makes the whole sum 64-bit, so it cannot wrap before Decimal clamps
    // it.
    const int64_t monsters = static_cast<int64_t>(run.bigfootKillCount) + run.gollemKillCount +
                             run.warewolfKillCount + run.deamonLoardKillCount;
    SetText(monsterKilled, Decimal(monsters));
    SetText(bearKilled, Decimal(run.killCountBear));
    SetText(feralPigKilled, Decimal(run.killCountFeralPig));
    SetText(wolfKilled, Decimal(run.killCountWolf));
    SetText(playerKilled, Decimal(run.killCountPlayer));

    const int64_t bearCoins = static_cast<int64_t>(run.killCountBear) * kCoinsPerBear;
    const int64_t pigCoins = static_cast<int64_t>(run.killCountFeralPig) * kCoinsPerFeralPig;
    const int64_t wolfCoins = static_cast<int64_t>(run.killCountWolf) * kCoinsPerWolf;
    const int64_t playerCoins = static_cast<int64_t>(run.killCountPlayer) * kCoinsPerPlayer;
    SetText(coinBearKilled, Decimal(bearCoins));
    SetText(coinFeralPigKilled, Decimal(pigCoins));
    SetText(coinwolfKilled, Decimal(wolfCoins));
    SetText(coinPlayerKilled, Decimal(playerCoins));
    SetText(coinMonsterKilled, Decimal(run.monsterKilledCash));
    SetText(questCompleted, Decimal(run.questCompletedCount));
    SetText(coinQuestCompleted, Decimal(run.questCompletedCash));

    // Monster and quest cash arrive as amounts, the other four as a count times a rate. Two bears,
    // one pig and one wolf give 1000 + 250 + 500 = 1750 before cash.
    totalReward = SaturatingCast<int32_t>(bearCoins + playerCoins + wolfCoins + run.monsterKilledCash + pigCoins +
                           run.questCompletedCash);
    SetText(totalcoin, Decimal(totalReward));
}

void SummeryPanal::TakeCounterTargets() {
    textCounter.clear();
    for (const Ref<Text>& counter : CoinCounterText) {
        Text* text = counter.get();
        if (text == nullptr) {
            Log::Error("summary: a count-up text is missing; its counter counts to 0");
            // A missing text still takes a slot, which keeps textCounter[i] paired with
            // CoinCounterText[i].
            textCounter.push_back(0);
            continue;
        }
        textCounter.push_back(ParseCounter(text->text));
        // A fill, not a copy from a literal: GCC 12's -Wrestrict misreads the inlined copy
        // here in optimised builds.
        text->text.assign(1, '0');
    }
}

void SummeryPanal::EnableSummeryPopup() {
    if (!Constants::run().cameFromGameplay) return;
    HudWidgets::SetVisible(summeryPopup, true);
    StartCoroutine(TextDisplayer(kFirstStep));
}

// `speed` has to be positive. With 0, a counter of 500 or less would never grow and its loop would
// not end.
Routine SummeryPanal::TextDisplayer(int32_t speed) {
    co_await WaitForSeconds{kCountUpDelay};
    int32_t step = speed;
    for (size_t i = 0; i < textCounter.size(); ++i) {
        const int32_t target = textCounter[i];
        // The step carries over between counters: after a target of 6000 it is 500, and a
        // following target of 300 keeps it, showing 500 and then 300.
        step = CountStep(target, step);
        Text* text = i < CoinCounterText.size() ? CoinCounterText[i].get() : nullptr;
        // Kept in 64 bits so that count + step cannot overflow for a target near the int32 limit.
        int64_t count = 0;
        // With target 35 and step 10 this shows 10, 20 and 30; the next step would pass the
        // target, so the exact 35 is written after the loop.
        do {
            count += step;
            if (text != nullptr) text->text = Decimal(count);
            PlayCoin();
            co_await WaitForSeconds{kCountTick};
            // The text may have gone with its object while the routine waited.
            text = i < CoinCounterText.size() ? CoinCounterText[i].get() : nullptr;
        } while (static_cast<int64_t>(target) >= count + step);
        if (text != nullptr) text->text = Decimal(target);
        PlayCoin();
        co_await WaitForSeconds{kPauseAfterCounter};
    }

    HudWidgets::SetVisible(btnCross, true);
    const bool rewardedReady = adsPort.Get().IsRewardedAd(false);
    HudWidgets::SetVisible(rewardedButton, rewardedReady);
    HudWidgets::SetVisible(doneButton, !rewardedReady);

    co_await WaitForSeconds{kResetDelay};
    ResetTallies();
}

void SummeryPanal::ResetTallies() {
    NetworkClient& client = NetworkClient::Current();
    // Outside a room there is no player to send to; the next match start sends them anyway.
    if (client.inRoom()) {
        PropertyTable zeros;
        for (std::string_view key : PropertiesKeys::MatchKillValues) {
            zeros.Set(Value(std::string(key)), Value(0));
        }
        client.SetLocalPlayerProperties(zeros);
    }
    // The texts and totalReward were taken in Awake, so a later DoubleReward still has its amount
    // after this reset.
    Constants::ResetMatchTallies();
}

void SummeryPanal::DoubleReward() {
    // The ad manager's request answers through its readiness: an ad that is not ready (or
    // no ad manager) is refused, and then the offer stays.
    AdsPort& ads = adsPort.Get();
    // Asked again although the button was shown for a ready ad, since readiness can change before
    // the press.
    if (!ads.IsRewardedAd(false)) return;
    ads.ShowRewardedAd(kDoubleRewardType, totalReward);
    // Doubled in 64 bits and then clamped: 2000000000 shows as 2147483647, not as a negative
    // number.
    HudWidgets::SetText(totalcoin, Decimal(static_cast<int64_t>(totalReward) * 2));
    HudWidgets::SetVisible(rewardedButton, false);
    HudWidgets::SetVisible(doneButton, true);
}

void SummeryPanal::PlayCoin() {
    if (AudioSource* source = coin.get()) source->Play();
}

}  // namespace pinehunt
