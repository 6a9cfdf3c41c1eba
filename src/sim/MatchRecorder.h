#pragma once
// Records one simulated match for its replay: where every hunter, bot and creature stood
// four times a second, the kills, deaths, revives, pickups, purchases and quest
// completions of each phone, each phone's coins over time, and the room closing.
//
// It sits outside the game: positions come from the master phone's world (what the
// master sees: every avatar, bot and creature copy), each phone's own numbers (coins, kill
// values, its body, its quest tally, its pickup tally) from that phone, and each phone's
// purchases as they are made (its coin ledger and its merchant's sales: PurchaseWatch).
// It never changes the match.
//
// Call order (MatchSimulation does this when its options carry a recorder):
//   Begin(match)   once, after every phone stands in the match
//   Sample(match)  every `kSampleInterval` of virtual time while the match runs
//   End(match)     once, after the phones are back in the menu: the closing coin values;
//                  the purchase watches end here
// then recording() holds the match. The match must outlive the recording between Begin
// and End. Begin again starts a new recording. Not thread-safe;
// one recorder per match.

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Object.h"

namespace pinehunt {

class Component;
class Device;
class MatchSimulation;
class PurchaseWatch;

// One thing that moves on the map. Points are x, z in decimetres, two values per sample
// from `firstSample` on; a sample where the thing was not there holds kAbsent twice.
struct ReplayTrack {
    static constexpr int32_t kAbsent = std::numeric_limits<int32_t>::min();
    std::string kind;   // "hunter", "bot" or "creature"
    std::string label;  // the hunter's name, the bot's name or the creature's name
    int firstSample = 0;
    std::vector<int32_t> points;
};

struct ReplayEvent {
    double time = 0;   // seconds since the recording began
    std::string kind;  // "kill", "death", "revive", "pickup", "purchase", "quest", "roomClosed"
    std::string who;   // the phone ("phone2"); empty for the room
    // The kill value ("KillGolem"), the item bought (PurchaseWatch's names: "Revive",
    // "ShopTrap"), the pickup's kind ("weapon", "item", "ammo"), the quest count.
    std::string what;
    float x = 0;  // where it happened (a kill: where the victim fell)
    float z = 0;
};

// A phone's balance over time: the value at the start, then each change.
struct ReplayCoins {
    std::string device;
    std::vector<std::pair<double, int64_t>> points;  // (seconds since the start, balance)
};

struct MatchRecording {
    double startedAt = 0;  // the runner's clock at Begin; event times count from here
    double sampleInterval = 0.25;
    double duration = 0;  // seconds from Begin to the last sample
    int samples = 0;
    std::vector<ReplayTrack> tracks;
    std::vector<ReplayEvent> events;  // in time order
    std::vector<ReplayCoins> coins;   // one per phone, in phone order

    // Compact JSON (positions in decimetres); the replay page embeds it.
    std::string ToJson() const;
};

class MatchRecorder {
  public:
    static constexpr double kSampleInterval = 0.25;

    MatchRecorder();
    ~MatchRecorder();
    MatchRecorder(const MatchRecorder&) = delete;
    MatchRecorder& operator=(const MatchRecorder&) = delete;

    void Begin(MatchSimulation& match);
    void Sample(MatchSimulation& match);
    void End(MatchSimulation& match);
    const MatchRecording& recording() const { return recording_; }

  private:
    struct Death {
        double time;
        std::string victim;  // kill value it pays ("KillBear"; "KillPlayer" for a hunter or bot)
        float x, z;
        bool claimed = false;
    };
    struct PhoneState {
        std::map<std::string, int> kills;
        int pickupWeapons = 0, pickupItems = 0, pickupAmmo = 0;
        bool dead = false;
        int quests = 0;
        int64_t coins = 0;
    };

    // A hunter, bot or creature the master's world holds, found by a scan of that world
    // (a scan reads every object of the world: three at every sample cost an eighth of
    // the match) and read through its reference at every sample. The scan runs at most
    // once a second, when the world's object count changed, and every four seconds.
    struct Watched {
        enum class Kind { Hunter, Bot, Creature } kind;
        std::string key;  // "hunter:<actor>", "bot:<view id>", "creature:<view id>"
        std::string label;
        std::string_view victim;  // the kill value its death pays; empty: none
        Ref<Component> thing;     // its NetworkPlayer, AI or CreatureAI
        Ref<Component> health;    // a bot's SoldierHealth
    };
    static constexpr int kSamplesPerScan = 4;
    static constexpr int kSamplesPerFullScan = 16;

    double Now(MatchSimulation& match) const;
    void ScanMaster(Device& master);
    void SampleMaster(MatchSimulation& match, double t);
    void SamplePhone(MatchSimulation& match, size_t i, double t);
    void Place(const std::string& key, const std::string& kind, const std::string& label, float x,
               float z);
    void AddEvent(ReplayEvent event);
    void AddPurchase(size_t phone, const std::string& item);

    MatchRecording recording_;
    double startTime_ = 0;
    std::map<std::string, size_t> trackOf_;  // Watched::key → track
    std::vector<Watched> watched_;
    std::map<std::string, size_t> watchedOf_;  // Watched::key → watched_
    const Device* watchedOn_ = nullptr;        // the master whose world watched_ is of
    int samplesToScan_ = 0;
    int samplesToFullScan_ = 0;
    size_t objectsAtScan_ = 0;             // the master world's object count at the last scan
    std::map<std::string, bool> aliveOf_;  // same keys; for deaths seen on the master
    std::vector<Death> deaths_;
    std::vector<PhoneState> phones_;
    std::vector<std::unique_ptr<PurchaseWatch>> watches_;  // one per phone, Begin to End
    MatchSimulation* match_ = nullptr;                     // the match being recorded
    bool roomClosed_ = false;
};

}  // namespace pinehunt
