#pragma once
// What one simulated match produced, per phone and in all: the kills by kind, deaths,
// quests and coins each phone earned, and the menu summary computed when it came back.
// Printed as a table for people and as JSON for scripts.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pinehunt {

// One creature at the end of a match, as a phone saw it.
struct CreatureAtCensus {
    int32_t health = 0;
    bool dead = false;
    bool operator==(const CreatureAtCensus&) const = default;
};

struct DeviceSummary {
    std::string device;
    std::string nickName;
    bool master = false;
    // The room the phone's menu put it into, or why it got into none ("" when it did).
    std::string room;
    std::string failure;
    int64_t coinsAtStart = 0;
    int64_t coinsAtEnd = 0;
    int64_t coinsSpent = 0;  // on revives, heals, ammunition and the merchant in the match
    // The coin ledger's entries of the match, summed by reason ("kill", "revive", ...):
    // what came in, and what went out (as positive amounts).
    std::map<std::string, int64_t> earnedByReason;
    std::map<std::string, int64_t> spentByReason;
    std::map<std::string, int> kills;  // kill value name ("KillGolem", ...) → count
    int deaths = 0;
    int revives = 0;
    int shots = 0;
    int itemsUsed = 0;  // field items and goggle powers
    // Pickups the phone's hunter took: weapons, items (kits, traps, bait, goggles, food,
    // drink, grenades) and ammunition (bullets and boxes).
    int pickupWeapons = 0;
    int pickupItems = 0;
    int pickupAmmo = 0;
    int pickupsTaken() const { return pickupWeapons + pickupItems + pickupAmmo; }
    int chatLines = 0;  // chat lines sent
    int questsCompleted = 0;
    // The menu summary of the match (what the summary panel counted).
    int summaryMonsters = 0;
    int summaryMonsterCoins = 0;
    int summaryPlayerCoins = 0;
    int summaryFeralPigCoins = 0;
    int summaryBearCoins = 0;
    int summaryWolfCoins = 0;
    int summaryQuestCoins = 0;
    int summaryTotal = 0;
    // The phone's services: its answer at the gate (-1: none stored), the ads it showed,
    // the rewarded ads watched to their reward, and the analytics events it logged.
    int playerAge = 0;
    int consent = -1;
    int adsShown = 0;
    int rewardedAdsCompleted = 0;
    int analyticsEvents = 0;
    // What the phone bought in the menu between matches, in order ("match 1: weapon ...").
    std::vector<std::string> purchases;
    // What it bought from the merchant during the match, by item ("Trap" -> 3).
    std::map<std::string, int> shopPurchases;
    // Phones on a room server: every creature by view id, at the room's census
    // (CreatureCensus.h). Empty, and not in the JSON, in a run on its own service.
    std::map<int32_t, CreatureAtCensus> creatures;

    // What the match paid: the change of the balance plus what was spent.
    int64_t coinsEarned() const { return coinsAtEnd - coinsAtStart + coinsSpent; }
    // The sums of the ledger's entries.
    int64_t ledgerEarned() const;
    int64_t ledgerSpent() const;
    int totalKills() const;
    // Whether the summary total equals the sum of its parts.
    bool summaryAddsUp() const;
};

struct SimulationSummary {
    uint64_t seed = 0;
    std::string mode;
    int players = 0;
    double minutes = 0;
    int latencyMs = 0;
    int jitterMs = 0;
    double lossPercent = 0;
    int monstersKilled = 0;  // main monsters dead on the master
    int animalsKilled = 0;
    bool roomClosed = false;
    double wallSeconds = 0;
    int matches = 1;  // matches played in a row on the same stores; the rest is the last one
    std::vector<DeviceSummary> devices;

    // Lines of a table, one per device, under a header; what each phone spent by reason
    // and bought from the merchant by item; then a line per phone that got into no match,
    // saying why; then a table of the phones' services (gate answer, ads, analytics).
    std::vector<std::string> TableLines() const;
    // One line per phone that bought something in the menu, with what it bought.
    std::vector<std::string> PurchaseLines() const;
    // The whole summary; wall time is left out so that two runs of one seed compare equal.
    std::string ToJson() const;
};

}  // namespace pinehunt
