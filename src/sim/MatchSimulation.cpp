#include "sim/MatchSimulation.h"

#include <fmt/format.h>

#include <array>
#include <charconv>
#include <map>
#include <optional>

#include "combat/AutoShoot.h"
#include "combat/PickupTally.h"
#include "content/GameContent.h"
#include "content/LoadoutContent.h"
#include "content/MenuScene.h"
#include "content/MenuSummaryContent.h"
#include "content/SplashScene.h"
#include "lobby/GameDataLoader.h"
#include "lobby/zr_GameData.h"
#include "match/GameManager.h"
#include "match/NetworkPlayer.h"
#include "match/PlayerProperties.h"
#include "match/PropertiesKeys.h"
#include "match/SummeryPanal.h"
#include "match/UIManager.h"
#include "menu/CharacterManager.h"
#include "menu/WeaponManager.h"
#include "platform/ads/AdService.h"
#include "platform/analytics/AnalyticsService.h"
#include "platform/engine/Engine.h"
#include "platform/kits/creature/CreatureAI.h"
#include "platform/kits/player/FirstPersonBody.h"
#include "platform/net/NetworkCallbacks.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/RoomService.h"
#include "profile/CoinLedger.h"
#include "profile/Constants.h"
#include "profile/StoredKeys.h"
#include "quests/LocalDate.h"
#include "services/AdsManager.h"
#include "sim/Autopilot.h"
#include "sim/CreatureCensus.h"
#include "sim/GatePlayer.h"
#include "sim/MatchRecorder.h"
#include "sim/MenuShopper.h"

namespace pinehunt {

namespace {

// Every phone's local date and time: the daily quests and the new-day rule read it, so a
// run must not depend on the day it is played.
constexpr LocalDateTime kSimulatedLocalDate{2026, 6, 1, 10, 0, 0};
constexpr std::array<std::string_view, 8> kKillKeys = {
    PropertiesKeys::KillKeyBigfoot, PropertiesKeys::KillKeyDeamonLoard,
    PropertiesKeys::KillKeyGolem,   PropertiesKeys::KillKeyWareWolf,
    PropertiesKeys::KillBear,       PropertiesKeys::KillFeralPig,
    PropertiesKeys::KillWolf,       PropertiesKeys::KillPlayer};

// What a kill value names, for event lines.
const char* KillName(std::string_view key) {
    if (key == PropertiesKeys::KillKeyBigfoot) return "the Bigfoot";
    if (key == PropertiesKeys::KillKeyDeamonLoard) return "the Demon Loard";
    if (key == PropertiesKeys::KillKeyGolem) return "the Golem";
    if (key == PropertiesKeys::KillKeyWareWolf) return "the Ware Wolf";
    if (key == PropertiesKeys::KillBear) return "a bear";
    if (key == PropertiesKeys::KillFeralPig) return "a feral pig";
    if (key == PropertiesKeys::KillWolf) return "a wolf";
    return "a hunter";
}

int ParseInt(const Text* text) {
    if (text == nullptr) return 0;
    int value = 0;
    const std::string& s = text->text;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() ? value : 0;
}

}  // namespace

// Every coin entry of one phone, as the ledger tells it.
struct CoinRecorder final : Object, CoinListener {
    std::function<void(const CoinChange&)> onChange;
    void OnCoinsChanged(const CoinChange& change) override { onChange(change); }
};

struct MatchSimulation::Phone {
    Device* device = nullptr;
    CoinRecorder coinEntries;
    DeviceSummary summary;
    // Last seen, to report changes.
    std::map<std::string, int> kills;
    bool dead = false;
    int questsCompleted = 0;
    GateAnswer gate;
    std::vector<std::string> purchases;  // in the menu, between matches
    CreatureCensus* census = nullptr;    // on a room server only
    bool inRoom = false;                 // when events were last reported
};

MatchSimulation::MatchSimulation(SimulationOptions options) : options_(std::move(options)) {
    if (options_.singlePlayer) options_.path = MatchPath::Single;
    if (options_.path == MatchPath::Single) {
        options_.singlePlayer = true;
        options_.players = 1;
    }
    if (options_.fresh) options_.dataDir.clear();  // a new install; saved phones stay as they are
    DeviceRunner::Options runnerOptions;
    runnerOptions.seed = options_.seed;
    runnerOptions.dataDir = options_.dataDir;
    // A phone's warnings and errors reach standard error; its event lines are the
    // caller's (onEvent).
    runnerOptions.echoLevel = LogLevel::Warning;
    runnerOptions.realTime = options_.transport != nullptr && !options_.virtualTime;
    runner_ = std::make_unique<DeviceRunner>(runnerOptions);
    if (options_.transport == nullptr) {
        RoomService::Options serviceOptions;
        serviceOptions.seed = options_.seed;
        service_ = std::make_unique<RoomService>(serviceOptions);
        service_->AttachTo(*runner_);
    }
    for (int i = 0; i < options_.players; ++i)
        AddPhone(i);
}

MatchSimulation::~MatchSimulation() = default;

Device& MatchSimulation::device(size_t i) {
    return *phones_.at(i)->device;
}
size_t MatchSimulation::size() const {
    return phones_.size();
}

void MatchSimulation::Event(const std::string& line) {
    if (options_.onEvent) options_.onEvent(fmt::format("t={:>6.1f}  {}", runner_->now(), line));
}

bool MatchSimulation::AdvanceUntil(const std::function<bool()>& done, double maxSeconds) {
    return runner_->AdvanceUntil(done, maxSeconds);
}

void MatchSimulation::AddPhone(int index) {
    auto phone = std::make_unique<Phone>();
    const int number = options_.firstPhone + index;
    Device& d = runner_->AddDevice("phone" + std::to_string(number));
    phone->device = &d;
    phone->summary.device = d.name();
    phone->summary.nickName = "Hunter" + std::to_string(number);
    DeviceScope scope(d);
    LocalDate::SetProvider([] { return kSimulatedLocalDate; });
    NetworkClient& client = NetworkClient::Of(d);
    if (options_.transport != nullptr) {
        client.SetTransport(options_.transport);
    } else {
        client.SetRoomService(service_.get());
    }
    // The menu finds the phone's name in its store, as on a phone that has played before.
    ProfileKeys::Username.Write(phone->summary.nickName);
    LinkConditions link;
    link.latency = options_.latencyMs / 1000.0;
    link.jitter = options_.jitterMs / 1000.0;
    link.loss = options_.lossPercent / 100.0;
    client.SetLinkConditions(link);
    RegisterGameContent(d);
    RegisterSplashScene(d);
    RegisterMenuScene(d);
    Constants::IsGameplayTutorialComplete(!options_.fresh);
    Constants::PlayedGameOnce(true);
    phone->summary.coinsAtStart = Constants::Coins();
    // Each entry is printed when it happens, with its reason, and summed by reason.
    Phone* p = phone.get();
    p->coinEntries.onChange = [this, p](const CoinChange& change) {
        Event(fmt::format("{} coins {:+d} ({}) {}", p->device->name(), change.amount,
                          change.balance, CoinReasonName(change.reason)));
        DeviceSummary& s = p->summary;
        const std::string reason(CoinReasonName(change.reason));
        if (change.amount > 0) {
            s.earnedByReason[reason] += change.amount;
        } else {
            s.spentByReason[reason] -= change.amount;
        }
    };
    CoinLedger::Subscribe(p->coinEntries, p->coinEntries);
    if (options_.transport != nullptr) {
        // Kept across scenes: the census is taken when the match ends.
        GameObject& kept = d.world().Create("CreatureCensus");
        d.world().DontDestroyOnLoad(kept);
        phone->census = &kept.AddComponent<CreatureCensus>();
    }
    phones_.push_back(std::move(phone));
}

bool MatchSimulation::JoinMatch(size_t i) {
    Device& d = device(i);
    Phone& phone = *phones_[i];
    NetworkClient& client = NetworkClient::Of(d);
    const MatchPath path = options_.path;
    // The first phone to press start makes the room; a phone that joins later finds it.
    const bool first = i == 0;
    const FriendRoom friendRoom = FriendRoomFor(options_.seed);
    auto fail = [&](const std::string& why) {
        phone.summary.failure = why;
        Event(fmt::format("{} got into no match: {}", d.name(), why));
        if (error_.empty()) error_ = d.name() + " got into no match: " + why;
        return false;
    };
    // A menu that shows a failure stays there (a player would have to press on): a server
    // that refused the phone, or did not answer, is known at once, not after the wait.
    bool ready = false;
    std::string shown;
    AdvanceUntil(
        [&] {
            DeviceScope scope(d);
            ready = ReadyToStart(path, first, friendRoom);
            if (!ready) shown = MenuFailure();
            return ready || !shown.empty();
        },
        30);
    if (!ready) {
        DeviceScope scope(d);
        const std::string why = !shown.empty() ? shown : MenuFailure();
        return fail(!why.empty() ? why
                    : path == MatchPath::Friends && !first
                        ? "the friend's room is not listed in the lobby"
                        : "the menu did not reach the lobby");
    }
    if (options_.joinOrCreate && path != MatchPath::Single) {
        // Phones of several processes: none knows whether the room is there yet.
        if (!JoinOrCreate(i)) return fail(error_);
    } else {
        DeviceScope scope(d);
        if (!PressStart(path, first, friendRoom))
            return fail("the main menu's start could not be pressed");
    }
    std::string menuFailure;
    const bool inMatch = AdvanceUntil(
        [&] {
            DeviceScope scope(d);
            menuFailure = MenuFailure();
            return !menuFailure.empty() || (client.inRoom() && GameManager::instance() != nullptr &&
                                            GameManager::myNetworkPlayer() != nullptr);
        },
        30);
    if (!menuFailure.empty()) return fail(menuFailure);
    if (!inMatch) return fail("the match scene did not open");
    {
        DeviceScope scope(d);
        phone.summary.master = client.isMasterClient();
        phone.summary.room = client.room() != nullptr ? client.room()->name() : std::string();
        phone.summary.failure.clear();
        Event(fmt::format("{} joined the room{} ('{}')", d.name(),
                          client.isMasterClient() ? " as master" : "", phone.summary.room));
    }
    return true;
}

void MatchSimulation::StopHunting() {
    for (auto& phone : phones_) {
        DeviceScope scope(*phone->device);
        for (Autopilot* pilot : phone->device->world().FindObjectsOfType<Autopilot>())
            pilot->setEnabled(false);
        for (AutoShoot* fire : phone->device->world().FindObjectsOfType<AutoShoot>())
            fire->setEnabled(false);
    }
}

void MatchSimulation::TakeCreatureCensus() {
    // The hunters of this process stop, and the hits already on their way land on every
    // phone (the phones of other processes stop at their own end, about as late), before
    // the master counts.
    StopHunting();
    constexpr double kSettleSeconds = 5;
    runner_->Advance(kSettleSeconds);
    for (auto& phone : phones_) {
        DeviceScope scope(*phone->device);
        if (NetworkClient::Current().isMasterClient()) phone->census->Take();
    }
    // The others take theirs when the master's marker reaches them. A phone of another
    // process may be the master: on a loaded machine it falls behind the wall clock (its
    // frames cost the most) and ends its match well after the others, so they wait for it
    // long enough to cover that; the wait ends as soon as the marker comes.
    constexpr double kMarkerWaitSeconds = 60;
    AdvanceUntil(
        [&] {
            for (auto& phone : phones_) {
                if (!phone->census->taken() && NetworkClient::Of(*phone->device).inRoom())
                    return false;
            }
            return true;
        },
        kMarkerWaitSeconds);
}

bool MatchSimulation::PassSplash(size_t from) {
    for (size_t i = from; i < phones_.size(); ++i) {
        Phone& phone = *phones_[i];
        phone.gate = DrawGateAnswer(options_.seed, static_cast<int>(i));
        phone.device->scenes().LoadScene(0);
    }
    const bool inMenu = AdvanceUntil(
        [&] {
            bool all = true;
            for (size_t i = from; i < phones_.size(); ++i) {
                Phone* phone = phones_[i].get();
                Device& d = *phone->device;
                if (d.scenes().activeScene().name == "Menu") continue;
                all = false;
                DeviceScope scope(d);
                const std::string did = AnswerGate(d.world(), phone->gate);
                if (!did.empty()) Event(fmt::format("{} at the gate: {}", d.name(), did));
            }
            return all;
        },
        30);
    if (!inMenu) error_ = "a phone did not get past the splash scene";
    return inMenu;
}

void MatchSimulation::ReadServiceCounts(Phone& phone) {
    Device& d = *phone.device;
    DeviceSummary& s = phone.summary;
    s.playerAge = AdsManager::PlayerAge();
    s.consent = AdsManager::PlayerAcceptConcent();
    const AdService::Stats& ads = AdService::Of(d).stats();
    s.adsShown = ads.shownTotal();
    s.rewardedAdsCompleted = ads.rewardsEarned;
    s.analyticsEvents = static_cast<int>(AnalyticsService::Of(d).events().size());
}

bool MatchSimulation::Start() {
    for (auto& phone : phones_) {
        if (!phone->device->prefs().opened()) {
            error_ = phone->device->prefs().problem();
            return false;
        }
    }
    // A phone whose game settings are refused would only show as a phone that never gets
    // into the match; the loader's own message says which file and field are wrong. The file
    // is read once and each phone gets its own copy of the asset, as its first use would.
    const GameDataLoadResult settings = LoadGameDataResource();
    if (!settings.ok()) {
        error_ = settings.error;
        return false;
    }
    for (size_t i = 0; i < phones_.size(); ++i) {
        DeviceScope scope(device(i));
        if (zr_GameData::m_Data() == nullptr)
            zr_GameData::Install(std::make_shared<zr_GameData>(*settings.data));
    }
    if (!PassSplash()) return false;
    if (options_.fresh && !tutorialsPlayed_) {
        if (!PlayTutorials()) return false;
        tutorialsPlayed_ = true;
        // The summary is the match's: what a phone did in its lesson is not counted in it.
        for (auto& phone : phones_) {
            DeviceScope scope(*phone->device);
            Autopilot::DeviceStats() = AutopilotStats{};
            PickupTally::Current() = PickupTally{};
        }
    }
    error_.clear();
    bool anyInMatch = false;
    for (size_t i = 0; i < phones_.size(); ++i)
        anyInMatch = JoinMatch(i) || anyInMatch;
    if (!anyInMatch) return false;
    error_.clear();
    KeepAutopilotsOn();
    if (options_.recorder != nullptr) options_.recorder->Begin(*this);
    return true;
}

bool MatchSimulation::JoinLate() {
    const size_t index = phones_.size();
    AddPhone(static_cast<int>(index));
    if (!PassSplash(index) || !JoinMatch(index)) return false;
    KeepAutopilotsOn();
    return true;
}

void MatchSimulation::KeepAutopilotsOn() {
    for (auto& phone : phones_) {
        DeviceScope scope(*phone->device);
        Autopilot::ReviveFromGameOver();
        NetworkPlayer* local = GameManager::myNetworkPlayer();
        if (local != nullptr && local->GetComponent<Autopilot>() == nullptr) {
            local->gameObject().AddComponent<Autopilot>();
        }
    }
}

void MatchSimulation::ReportEvents() {
    for (auto& phone : phones_) {
        Device& d = *phone->device;
        DeviceScope scope(d);
        NetworkClient& client = NetworkClient::Of(d);
        // A phone that lost its room during the match (its server went away).
        if (!client.inRoom()) {
            if (phone->inRoom) Event(fmt::format("{} is out of the room", d.name()));
            phone->inRoom = false;
            continue;
        }
        phone->inRoom = true;
        const PlayerRef me{client.localActor()};
        for (std::string_view key : kKillKeys) {
            const int now = PlayerProperties::GetKills(me, key);
            int& seen = phone->kills[std::string(key)];
            for (int k = seen; k < now; ++k)
                Event(fmt::format("{} killed {}", d.name(), KillName(key)));
            seen = now;
        }
        NetworkPlayer* local = GameManager::myNetworkPlayer();
        const bool dead = local != nullptr && local->body() != nullptr && local->body()->isDead();
        if (dead && !phone->dead) {
            ++phone->summary.deaths;
            Event(fmt::format("{} died", d.name()));
        }
        if (!dead && phone->dead) Event(fmt::format("{} is back in the hunt", d.name()));
        phone->dead = dead;
        const int quests = Constants::run().questCompletedCount;
        if (quests > phone->questsCompleted) {
            Event(fmt::format("{} completed a quest ({} this match)", d.name(), quests));
            phone->questsCompleted = quests;
        }
        if (client.isMasterClient() && client.room() != nullptr && !client.room()->isOpen() &&
            !roomClosedReported_) {
            roomClosedReported_ = true;
            Event("the room is closed to new players");
        }
    }
}

void MatchSimulation::AdvanceRecorded(double seconds) {
    if (options_.recorder == nullptr) {
        runner_->Advance(seconds);
        return;
    }
    // Quarter seconds are whole frames, so the split plays the same frames.
    double left = seconds;
    while (left > 1e-9) {
        const double part = std::min(MatchRecorder::kSampleInterval, left);
        runner_->Advance(part);
        left -= part;
        options_.recorder->Sample(*this);
    }
}

void MatchSimulation::Run() {
    const double total = options_.minutes * 60;
    double played = 0;
    while (played < total) {
        const double step = std::min(1.0, total - played);
        AdvanceRecorded(step);
        played += step;
        KeepAutopilotsOn();
        ReportEvents();
        if (options_.onProgress) options_.onProgress(played / total);
    }
}

SimulationSummary MatchSimulation::Finish() {
    SimulationSummary summary = EndMatch();
    for (auto& phone : phones_) {
        Device& d = *phone->device;
        DeviceScope scope(d);
        d.Quit();
        const Prefs& store = d.prefs();
        if (!store.problem().empty()) storeFailures_.push_back(store.problem());
    }
    return summary;
}

void MatchSimulation::ShopBetweenMatches() {
    for (auto& phone : phones_) {
        Device& d = *phone->device;
        DeviceScope scope(d);
        LoadoutPanels panels;
        panels.weapons = WeaponManager::instance();
        panels.characters = CharacterManager::instance();
        panels.camos = panels.weapons != nullptr ? panels.weapons->camoManager.get() : nullptr;
        const int before = Constants::Coins();
        if (std::optional<std::string> bought = ShopInMenu(panels)) {
            const std::string line = fmt::format("after match {}: {}", matchesPlayed_, *bought);
            Event(fmt::format("{} bought {} ({:+d} coins)", d.name(), *bought,
                              Constants::Coins() - before));
            phone->purchases.push_back(line);
        }
    }
}

bool MatchSimulation::NextMatch() {
    ShopBetweenMatches();
    roomClosedReported_ = false;
    for (auto& phone : phones_) {
        DeviceScope scope(*phone->device);
        phone->kills.clear();
        phone->dead = false;
        phone->questsCompleted = 0;
        phone->inRoom = false;
        phone->summary.deaths = 0;
        phone->summary.coinsAtStart = Constants::Coins();
        // The table is the last match's: what the menu spent between matches is not in it.
        phone->summary.earnedByReason.clear();
        phone->summary.spentByReason.clear();
        Autopilot::DeviceStats() = AutopilotStats{};
        PickupTally::Current() = PickupTally{};
    }
    return Start();
}

SimulationSummary MatchSimulation::EndMatch() {
    ++matchesPlayed_;
    SimulationSummary summary;
    summary.seed = options_.seed;
    summary.mode = std::string(MatchPathName(options_.path));
    summary.players = options_.players;
    summary.minutes = options_.minutes;
    summary.latencyMs = options_.latencyMs;
    summary.jitterMs = options_.jitterMs;
    summary.lossPercent = options_.lossPercent;
    // Every kill is credited to exactly one hunter, so the hunters' kill values add up to
    // the match's kills.
    for (auto& phone : phones_) {
        for (const auto& [key, count] : phone->kills) {
            if (key == PropertiesKeys::KillBear || key == PropertiesKeys::KillWolf ||
                key == PropertiesKeys::KillFeralPig) {
                summary.animalsKilled += count;
            } else if (key != PropertiesKeys::KillPlayer) {
                summary.monstersKilled += count;
            }
        }
    }
    summary.roomClosed = roomClosedReported_;
    if (options_.transport != nullptr) TakeCreatureCensus();
    for (auto& phone : phones_) {
        DeviceScope scope(*phone->device);
        if (UIManager* hud = UIManager::instance()) hud->GoToLobby(false);
    }
    AdvanceUntil(
        [&] {
            for (auto& phone : phones_) {
                if (phone->device->scenes().activeScene().name != "Menu") return false;
            }
            return true;
        },
        10);
    for (auto& phone : phones_) {
        Device& d = *phone->device;
        DeviceScope scope(d);
        DeviceSummary& s = phone->summary;
        ReadServiceCounts(*phone);
        s.kills = phone->kills;
        s.coinsAtEnd = Constants::Coins();
        s.questsCompleted = phone->questsCompleted;
        if (SummeryPanal* panel = d.world().FindObjectOfType<SummeryPanal>(true)) {
            // The count-up texts read 0 until the panel counts; their targets are the sums:
            // the six coin rows in order, then the total.
            const std::vector<int32_t>& t = panel->textCounter;
            auto target = [&](size_t k) { return k < t.size() ? t[k] : 0; };
            s.summaryMonsters = ParseInt(panel->monsterKilled.get());
            s.summaryMonsterCoins = target(0);
            s.summaryPlayerCoins = target(1);
            s.summaryFeralPigCoins = target(2);
            s.summaryBearCoins = target(3);
            s.summaryWolfCoins = target(4);
            s.summaryQuestCoins = target(5);
            s.summaryTotal = panel->totalReward;
        }
        const AutopilotStats& stats = Autopilot::DeviceStats();
        s.shots = stats.shots;
        s.itemsUsed = stats.itemsUsed;
        const PickupTally& taken = PickupTally::Current();
        s.pickupWeapons = taken.weapons;
        s.pickupItems = taken.items;
        s.pickupAmmo = taken.ammo;
        s.chatLines = stats.chatLines;
        s.revives = stats.revives;
        s.coinsSpent = stats.coinsSpent;
        s.purchases = phone->purchases;
        s.shopPurchases = stats.shopPurchases;
        if (phone->census != nullptr) s.creatures = phone->census->creatures();
        summary.devices.push_back(s);
    }
    if (options_.recorder != nullptr) options_.recorder->End(*this);
    summary.matches = matchesPlayed_;
    return summary;
}

}  // namespace pinehunt
