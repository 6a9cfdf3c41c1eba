/*
 * Plays a seeded ten-minute match of four phones and checks that its accounts balance and that it
 * can be repeated exactly. Play runs a whole match and returns its summary, passing event lines to
 * the caller if a list is given. The test compares each phone's totals with its kills, revives and
 * ledger sums, then the coin lines among the events with the known reasons. At the end it plays
 * the same seed again and compares the two summaries as JSON.
 */
#include <gtest/gtest.h>

#include "sim/MatchSimulation.h"

namespace pinehunt {
namespace {

SimulationSummary Play(uint64_t seed, std::vector<std::string>* events = nullptr) {
    SimulationOptions options;
    options.players = 4;
    options.minutes = 10;
    options.seed = seed;
    if (events != nullptr)
        options.onEvent = [events](const std::string& e) { events->push_back(e); };
    MatchSimulation match(options);
    EXPECT_TRUE(match.Start()) << match.error();
    match.Run();
    return match.Finish();
}

// A reason that never occurred has no entry and counts as 0. The map is const, so it is searched
// with find; the [] operator would insert the missing key.
int64_t Amount(const std::map<std::string, int64_t>& byReason, const char* reason) {
    auto it = byReason.find(reason);
    return it == byReason.end() ? 0 : it->second;
}

int Kills(const DeviceSummary& d, const char* key) {
    auto it = d.kills.find(key);
    return it == d.kills.end() ? 0 : it->second;
}

// One seeded ten-minute co-op match of four phones, played twice (one test, so that the
// two matches run once per test process).
TEST(Simulation, ASeededFourPhoneMatchEarnsKillsClosesTheRoomAndRepeats) {
    std::vector<std::string> events;
    const SimulationSummary first = Play(7, &events);
    ASSERT_EQ(first.devices.size(), 4u);

    for (const DeviceSummary& d : first.devices) {
        SCOPED_TRACE(d.device);
        EXPECT_GT(d.coinsEarned(), 0);
        EXPECT_GT(d.shots, 0);
        // The summary panel's total is the sum of its six lines.
        EXPECT_EQ(int64_t{d.summaryTotal}, int64_t{d.summaryMonsterCoins} + d.summaryPlayerCoins +
                                               d.summaryFeralPigCoins + d.summaryBearCoins +
                                               d.summaryWolfCoins + d.summaryQuestCoins);
        // Each animal has a fixed price, so the panel's line must match the kill count: three
        // bears give 1500, three feral pigs 750.
        EXPECT_EQ(d.summaryBearCoins, 500 * Kills(d, "KillBear"));
        EXPECT_EQ(d.summaryWolfCoins, 500 * Kills(d, "KillWolf"));
        EXPECT_EQ(d.summaryFeralPigCoins, 250 * Kills(d, "KillFeralPig"));
        // Every coin change went through the ledger: its entries add up to the change of
        // the balance, what they spent is what the autopilot paid, by reason.
        EXPECT_EQ(d.ledgerEarned() - d.ledgerSpent(), d.coinsAtEnd - d.coinsAtStart);
        EXPECT_EQ(d.ledgerSpent(), d.coinsSpent);
        EXPECT_EQ(d.ledgerEarned(), d.coinsEarned());
        // Each revive costs 2000, so two revives must show as 4000 under this reason.
        EXPECT_EQ(Amount(d.spentByReason, "revive"), 2000 * d.revives);
        EXPECT_EQ(Amount(d.spentByReason, "revive") + Amount(d.spentByReason, "heal") +
                      Amount(d.spentByReason, "ammunition") + Amount(d.spentByReason, "shop"),
                  d.ledgerSpent())
            << "the autopilot buys revives, heals and ammunition, and at the merchant";
        EXPECT_FALSE(d.shopPurchases.empty()) << "it visits the merchant";
        EXPECT_GT(Amount(d.earnedByReason, "kill") + Amount(d.earnedByReason, "assistance") +
                      Amount(d.earnedByReason, "quest"),
                  0);
        // Such an entry would mean that the balance was overwritten instead of changed by an
        // amount.
        EXPECT_EQ(d.earnedByReason.count("set") + d.spentByReason.count("set"), 0u)
            << "nothing sets the balance outright during a match";
    }
    int coinLines = 0;
    for (const std::string& e : events) {
        if (e.find(" coins ") == std::string::npos) continue;
        ++coinLines;
        // The reason is the last word of a coin line, so anything added after it in the event text
        // would break this check.
        const std::string reason = e.substr(e.rfind(' ') + 1);
        EXPECT_TRUE(reason == "kill" || reason == "assistance" || reason == "quest" ||
                    reason == "revive" || reason == "heal" || reason == "ammunition" ||
                    reason == "shop")
            << e;
    }
    // Without this, the loop would also pass if no coin line had been reported at all.
    EXPECT_GT(coinLines, 0);
    EXPECT_GE(first.monstersKilled, 2);
    EXPECT_TRUE(first.roomClosed);
    EXPECT_FALSE(events.empty());

    // This run has no event callback, so the comparison also shows that listening to events does
    // not change the match. Anything in the JSON taken from the real clock would make it fail.
    const SimulationSummary second = Play(7);
    EXPECT_EQ(first.ToJson(), second.ToJson()) << "the same seed plays the same match";
}

}  // namespace
}  // namespace pinehunt
