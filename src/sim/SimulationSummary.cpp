/*
 * Turns the figures gathered for each phone into text for people and JSON for scripts. The
 * DeviceSummary methods derive totals from the stored counts, balances and ledger maps, and the
 * output methods mix some of these with the raw fields. TableLines walks the device list once per
 * block, so each block keeps the phones in list order. All of it is const and keeps nothing
 * between calls, so the figures must be filled in before any output is asked for.
 */
#include "sim/SimulationSummary.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

namespace pinehunt {

namespace {
// Adds in 64 bits without clamping; an empty list gives 0. Two parts of 2,000,000,000 make
// 4,000,000,000, which an int32 could not hold.
int64_t SaturatingSum(std::initializer_list<int64_t> parts) {
    int64_t sum = 0;
    for (int64_t p : parts)
        sum += p;  // int64 cannot overflow on int32 parts
    return sum;
}
}  // namespace

// The entry keyed "Kills" stays out of the sum: Kills 3, KillBear 2 and KillWolf 1 give 3, not 6.
// Any other key counts, also one without a column in the table.
int DeviceSummary::totalKills() const {
    int n = 0;
    for (const auto& [kind, count] : kills) {
        if (kind != "Kills") n += count;
    }
    return n;
}

// Works from the ledger's entries alone, not from the balances that coinsEarned() uses; with no
// entries the result is 0.
int64_t DeviceSummary::ledgerEarned() const {
    int64_t sum = 0;
    for (const auto& [reason, amount] : earnedByReason)
        sum += amount;
    return sum;
}

int64_t DeviceSummary::ledgerSpent() const {
    int64_t sum = 0;
    for (const auto& [reason, amount] : spentByReason)
        sum += amount;
    return sum;
}

// summaryMonsters is left out because it is a count, not coins. Parts of 50, 0, 10, 0, 5 and 20
// need a total of 85.
bool DeviceSummary::summaryAddsUp() const {
    return SaturatingSum({summaryMonsterCoins, summaryPlayerCoins, summaryFeralPigCoins,
                          summaryBearCoins, summaryWolfCoins, summaryQuestCoins}) == summaryTotal;
}

std::vector<std::string> SimulationSummary::TableLines() const {
    std::vector<std::string> lines;
    // The widths must match those of the rows below, or the headings drift off their columns. They
    // are minimum widths: a longer name is not cut but pushes the rest of its line to the right.
    lines.push_back(
        fmt::format("{:<8} {:>6} {:>7} {:>6} {:>5} {:>5} {:>5} {:>5} {:>6} {:>6} {:>7} {:>6} {:>8}",
                    "phone", "master", "earned", "kills", "mons", "bear", "wolf", "pig", "deaths",
                    "quests", "summary", "spent", "balance"));
    for (const DeviceSummary& d : devices) {
        // Looks a kind up with find because operator[] would insert a missing key and does not
        // compile on a const map; a missing kind counts as 0.
        auto k = [&](const char* key) {
            auto it = d.kills.find(key);
            return it == d.kills.end() ? 0 : it->second;
        };
        const int monsters =
            k("KillBigfoot") + k("KillGolem") + k("KillWareWolf") + k("KillDeamonLoard");
        // coinsEarned() adds spending back: a balance going from 100 to 130 with 20 spent shows 50
        // as earned.
        lines.push_back(fmt::format(
            "{:<8} {:>6} {:>7} {:>6} {:>5} {:>5} {:>5} {:>5} {:>6} {:>6} {:>7} {:>6} {:>8}",
            d.device, d.master ? "yes" : "", d.coinsEarned(), d.totalKills(), monsters,
            k("KillBear"), k("KillWolf"), k("KillFeralPig"), d.deaths, d.questsCompleted,
            d.summaryTotal, d.coinsSpent, d.coinsAtEnd));
    }
    for (const DeviceSummary& d : devices) {
        if (!d.failure.empty())
            lines.push_back(fmt::format("{:<8} got into no match: {}", d.device, d.failure));
    }
    // What each phone spent, by reason.
    for (const DeviceSummary& d : devices) {
        if (d.spentByReason.empty()) continue;
        std::string line = fmt::format("{:<8} spent", d.device);
        for (const auto& [reason, amount] : d.spentByReason)
            line += fmt::format("  {} {}", reason, amount);
        lines.push_back(line);
    }
    // What each phone's hunter took from pickups.
    for (const DeviceSummary& d : devices) {
        if (d.pickupsTaken() == 0) continue;
        lines.push_back(fmt::format("{:<8} took  {} pickups: {} weapons, {} items, {} ammunition",
                                    d.device, d.pickupsTaken(), d.pickupWeapons, d.pickupItems,
                                    d.pickupAmmo));
    }
    // What each phone bought from the merchant, by item.
    for (const DeviceSummary& d : devices) {
        if (d.shopPurchases.empty()) continue;
        std::string line = fmt::format("{:<8} shop", d.device);
        for (const auto& [item, count] : d.shopPurchases)
            line += fmt::format("  {} {}", item, count);
        lines.push_back(line);
    }
    lines.push_back(fmt::format("{:<8} {:>4} {:>7} {:>4} {:>8} {:>9}", "phone", "age", "consent",
                                "ads", "rewarded", "analytics"));
    for (const DeviceSummary& d : devices) {
        lines.push_back(fmt::format("{:<8} {:>4} {:>7} {:>4} {:>8} {:>9}", d.device, d.playerAge,
                                    d.consent, d.adsShown, d.rewardedAdsCompleted,
                                    d.analyticsEvents));
    }
    // Chat lines sent, for the phones that chatted.
    for (const DeviceSummary& d : devices) {
        if (d.chatLines > 0)
            lines.push_back(fmt::format("{:<8} chat lines {}", d.device, d.chatLines));
    }
    return lines;
}

std::vector<std::string> SimulationSummary::PurchaseLines() const {
    std::vector<std::string> lines;
    for (const DeviceSummary& d : devices) {
        // Each purchase gets its own line, so a phone with two purchases appears twice and a phone
        // with none not at all.
        for (const std::string& p : d.purchases)
            lines.push_back(fmt::format("{:<8} bought {}", d.device, p));
    }
    return lines;
}

std::string SimulationSummary::ToJson() const {
    // ordered_json writes keys in the order they were inserted, so moving a statement below moves
    // its key in the output.
    nlohmann::ordered_json j;
    j["seed"] = seed;
    j["mode"] = mode;
    j["players"] = players;
    j["minutes"] = minutes;
    j["latencyMs"] = latencyMs;
    j["jitterMs"] = jitterMs;
    j["lossPercent"] = lossPercent;
    j["monstersKilled"] = monstersKilled;
    j["animalsKilled"] = animalsKilled;
    j["roomClosed"] = roomClosed;
    j["matches"] = matches;
    // The reference points into j, whose keys sit in a vector. Adding another key to j while list
    // is in use could leave it dangling, so the devices come last.
    auto& list = j["devices"] = nlohmann::ordered_json::array();
    for (const DeviceSummary& d : devices) {
        nlohmann::ordered_json o;
        o["device"] = d.device;
        o["nickName"] = d.nickName;
        o["master"] = d.master;
        o["room"] = d.room;
        // The key is missing, not empty, for a phone that got into a match.
        if (!d.failure.empty()) o["failure"] = d.failure;
        o["coinsAtStart"] = d.coinsAtStart;
        o["coinsAtEnd"] = d.coinsAtEnd;
        o["coinsSpent"] = d.coinsSpent;
        o["spentByReason"] = d.spentByReason;
        o["earnedByReason"] = d.earnedByReason;
        o["coinsEarned"] = d.coinsEarned();
        o["kills"] = d.kills;
        o["deaths"] = d.deaths;
        o["revives"] = d.revives;
        o["shots"] = d.shots;
        o["itemsUsed"] = d.itemsUsed;
        o["pickups"] = {
            {"weapons", d.pickupWeapons}, {"items", d.pickupItems}, {"ammunition", d.pickupAmmo}};
        o["chatLines"] = d.chatLines;
        o["questsCompleted"] = d.questsCompleted;
        o["summary"] = {
            {"monsters", d.summaryMonsters},       {"monsterCoins", d.summaryMonsterCoins},
            {"playerCoins", d.summaryPlayerCoins}, {"feralPigCoins", d.summaryFeralPigCoins},
            {"bearCoins", d.summaryBearCoins},     {"wolfCoins", d.summaryWolfCoins},
            {"questCoins", d.summaryQuestCoins},   {"total", d.summaryTotal},
            {"addsUp", d.summaryAddsUp()}};
        o["services"] = {{"playerAge", d.playerAge},
                         {"consent", d.consent},
                         {"adsShown", d.adsShown},
                         {"rewardedAdsCompleted", d.rewardedAdsCompleted},
                         {"analyticsEvents", d.analyticsEvents}};
        o["purchases"] = d.purchases;
        o["shopPurchases"] = d.shopPurchases;
        if (!d.creatures.empty()) {
            auto& creatures = o["creatures"] = nlohmann::ordered_json::object();
            // JSON keys must be strings, hence to_string. The map is walked by number, so id 2
            // comes before id 10.
            for (const auto& [viewId, c] : d.creatures)
                creatures[std::to_string(viewId)] = {{"health", c.health}, {"dead", c.dead}};
        }
        list.push_back(std::move(o));
    }
    // Indents by two spaces. dump throws on strings that are not valid UTF-8, so names and
    // messages must be UTF-8.
    return j.dump(2);
}

}  // namespace pinehunt
