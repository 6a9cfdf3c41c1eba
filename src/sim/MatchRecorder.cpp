#include "sim/MatchRecorder.h"

#include <array>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string_view>
#include <utility>

#include "combat/PickupTally.h"
#include "creatures/AI.h"
#include "match/GameManager.h"
#include "match/NetworkPlayer.h"
#include "match/PlayerProperties.h"
#include "match/PropertiesKeys.h"
#include "platform/engine/Engine.h"
#include "platform/kits/creature/CreatureAI.h"
#include "platform/kits/player/FirstPersonBody.h"
#include "platform/kits/player/SoldierHealth.h"
#include "platform/net/NetRoom.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkView.h"
#include "profile/Constants.h"
#include "sim/MatchSimulation.h"
#include "sim/PurchaseWatch.h"

namespace pinehunt {

namespace {

// The kill values a phone's hunter collects (the total "Kills" is left out: it repeats
// the main-monster values).
constexpr std::array<std::string_view, 8> kKillKeys = {
    PropertiesKeys::KillKeyBigfoot, PropertiesKeys::KillKeyDeamonLoard,
    PropertiesKeys::KillKeyGolem,   PropertiesKeys::KillKeyWareWolf,
    PropertiesKeys::KillBear,       PropertiesKeys::KillFeralPig,
    PropertiesKeys::KillWolf,       PropertiesKeys::KillPlayer};

// The kill value a creature's display name pays, as the match credits it; empty for a
// creature whose death pays none.
std::string_view KillKeyOf(const std::string& creatureName) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kTable = {{
        {"BIG FOOT", PropertiesKeys::KillKeyBigfoot},
        {"Golem", PropertiesKeys::KillKeyGolem},
        {"Ware Wolf", PropertiesKeys::KillKeyWareWolf},
        {"Demon Loard", PropertiesKeys::KillKeyDeamonLoard},
        {"Bear", PropertiesKeys::KillBear},
        {"Feral Pig", PropertiesKeys::KillFeralPig},
        {"Wolf", PropertiesKeys::KillWolf},
    }};
    for (const auto& [name, key] : kTable) {
        if (name == creatureName) return key;
    }
    return {};
}

// A kill value reaches the killer's phone through the room a little after the victim fell
// on the master; a death seen this long before the kill may be its victim.
constexpr double kKillMatchWindow = 3.0;

int32_t Decimetres(float metres) {
    return static_cast<int32_t>(std::lround(metres * 10.0f));
}

}  // namespace

MatchRecorder::MatchRecorder() = default;
MatchRecorder::~MatchRecorder() = default;

double MatchRecorder::Now(MatchSimulation& match) const {
    return match.runner().now() - startTime_;
}

void MatchRecorder::Begin(MatchSimulation& match) {
    recording_ = MatchRecording{};
    recording_.sampleInterval = kSampleInterval;
    startTime_ = match.runner().now();
    recording_.startedAt = startTime_;
    trackOf_.clear();
    aliveOf_.clear();
    watched_.clear();
    watchedOf_.clear();
    watchedOn_ = nullptr;
    samplesToScan_ = 0;
    samplesToFullScan_ = 0;
    objectsAtScan_ = 0;
    deaths_.clear();
    roomClosed_ = false;
    watches_.clear();  // a recording begun again: the earlier match's watches end first
    match_ = &match;
    phones_.assign(match.size(), PhoneState{});
    for (size_t i = 0; i < match.size(); ++i) {
        Device& d = match.device(i);
        DeviceScope scope(d);
        PhoneState& phone = phones_[i];
        const PlayerRef me{NetworkClient::Of(d).localActor()};
        for (std::string_view key : kKillKeys)
            phone.kills[std::string(key)] = PlayerProperties::GetKills(me, key);
        const PickupTally& taken = PickupTally::Current();
        phone.pickupWeapons = taken.weapons;
        phone.pickupItems = taken.items;
        phone.pickupAmmo = taken.ammo;
        phone.quests = Constants::run().questCompletedCount;
        phone.coins = Constants::Coins();
        recording_.coins.push_back({d.name(), {{0.0, phone.coins}}});
        watches_.push_back(std::make_unique<PurchaseWatch>(
            [this, i](const std::string& item) { AddPurchase(i, item); }));
    }
    Sample(match);
}

void MatchRecorder::Sample(MatchSimulation& match) {
    if (phones_.size() != match.size()) return;  // not begun on this match
    const double t = Now(match);
    recording_.duration = t;
    ++recording_.samples;
    for (ReplayTrack& track : recording_.tracks) {
        track.points.push_back(ReplayTrack::kAbsent);
        track.points.push_back(ReplayTrack::kAbsent);
    }
    SampleMaster(match, t);
    for (size_t i = 0; i < match.size(); ++i)
        SamplePhone(match, i, t);
}

void MatchRecorder::Place(const std::string& key, const std::string& kind, const std::string& label,
                          float x, float z) {
    auto [it, added] = trackOf_.try_emplace(key, recording_.tracks.size());
    if (added) {
        ReplayTrack track;
        track.kind = kind;
        track.label = label;
        track.firstSample = recording_.samples - 1;
        track.points = {0, 0};
        recording_.tracks.push_back(std::move(track));
    }
    ReplayTrack& track = recording_.tracks[it->second];
    const size_t at = static_cast<size_t>(recording_.samples - 1 - track.firstSample) * 2;
    track.points[at] = Decimetres(x);
    track.points[at + 1] = Decimetres(z);
}

void MatchRecorder::ScanMaster(Device& master) {
    World& world = master.world();
    const NetworkClient& client = NetworkClient::Of(master);
    auto watch = [&](Watched w) {
        auto [it, added] = watchedOf_.try_emplace(w.key, watched_.size());
        if (added) {
            watched_.push_back(std::move(w));
            return;
        }
        // The same hunter on a new avatar (a revive), or a view id given to a new object.
        Watched& known = watched_[it->second];
        if (known.thing.get() != w.thing.get()) known = std::move(w);
    };
    // Every hunter, bot and creature is a networked object: one pass over the views finds
    // them all (a pass reads every object of the world, whatever type it looks for).
    for (NetworkView* view : world.FindObjectsOfType<NetworkView>()) {
        GameObject& object = view->gameObject();
        const std::string id = std::to_string(view->viewId());
        if (NetworkPlayer* hunter = object.GetComponent<NetworkPlayer>()) {
            const std::optional<PlayerRef> owner = hunter->owner();
            if (!owner) continue;
            // The avatar's object is renamed on its owner's phone; the room has the nick name.
            const NetPlayer* player =
                client.room() != nullptr ? client.room()->GetPlayer(owner->actorNumber) : nullptr;
            watch({Watched::Kind::Hunter, "hunter:" + std::to_string(owner->actorNumber),
                   player != nullptr ? player->nickName : object.name(), PropertiesKeys::KillPlayer,
                   Ref<Component>(hunter), nullptr});
        } else if (AI* bot = object.GetComponent<AI>()) {
            watch({Watched::Kind::Bot, "bot:" + id, bot->AIName(), PropertiesKeys::KillPlayer,
                   Ref<Component>(bot), Ref<Component>(object.GetComponent<SoldierHealth>())});
        } else if (CreatureAI* creature = object.GetComponent<CreatureAI>()) {
            watch({Watched::Kind::Creature, "creature:" + id, creature->AIName,
                   KillKeyOf(creature->AIName), Ref<Component>(creature), nullptr});
        }
    }
}

void MatchRecorder::SampleMaster(MatchSimulation& match, double t) {
    Device* master = nullptr;
    for (size_t i = 0; i < match.size() && master == nullptr; ++i) {
        Device& d = match.device(i);
        DeviceScope scope(d);
        const NetworkClient& client = NetworkClient::Of(d);
        if (client.inRoom() && client.isMasterClient()) master = &d;
    }
    if (master == nullptr) return;
    DeviceScope scope(*master);
    if (master != watchedOn_) {
        // Another phone became the master: its world holds other copies.
        watched_.clear();
        watchedOf_.clear();
        watchedOn_ = master;
        samplesToFullScan_ = 0;  // scan now
    }
    // A new hunter, bot or creature is a new object, so a second with the same number of
    // objects as at the last scan most likely brought none (a destroyed thing reads as
    // gone through its ref); one that came as another went is found by the scan that
    // runs every kSamplesPerFullScan whatever the count.
    --samplesToScan_;
    --samplesToFullScan_;
    if (samplesToFullScan_ <= 0 ||
        (samplesToScan_ <= 0 && master->world().objectCount() != objectsAtScan_)) {
        ScanMaster(*master);
        objectsAtScan_ = master->world().objectCount();
        samplesToScan_ = kSamplesPerScan;
        samplesToFullScan_ = kSamplesPerFullScan;
    }
    // A thing that falls between two samples: its death, where the master saw it fall.
    auto seeAlive = [&](const std::string& key, bool alive, std::string_view victim, float x,
                        float z) {
        auto [it, added] = aliveOf_.try_emplace(key, alive);
        if (!added && it->second && !alive && !victim.empty()) {
            deaths_.push_back({t, std::string(victim), x, z});
        }
        it->second = alive;
    };
    for (const Watched& w : watched_) {
        Component* thing = w.thing.get();
        // Gone, or hidden (a fallen hunter behind its game-over panel): not on the map now.
        if (thing == nullptr || thing->destroyRequested() ||
            !thing->gameObject().activeInHierarchy()) {
            continue;
        }
        const Vector3 p = thing->transform().position();
        bool alive = true;
        switch (w.kind) {
            case Watched::Kind::Hunter:
                alive = static_cast<NetworkPlayer*>(thing)->isDead == 0;
                break;
            case Watched::Kind::Bot: {
                const auto* health = static_cast<SoldierHealth*>(w.health.get());
                alive = health == nullptr || !health->isDead();
                break;
            }
            case Watched::Kind::Creature:
                alive = !static_cast<CreatureAI*>(thing)->isDead();
                break;
        }
        Place(w.key,
              w.kind == Watched::Kind::Hunter ? "hunter"
              : w.kind == Watched::Kind::Bot  ? "bot"
                                              : "creature",
              w.label, p.x, p.z);
        seeAlive(w.key, alive, w.victim, p.x, p.z);
    }
    const NetworkClient& client = NetworkClient::Of(*master);
    if (!roomClosed_ && client.room() != nullptr && !client.room()->isOpen()) {
        roomClosed_ = true;
        AddEvent({t, "roomClosed", "", "", 0, 0});
    }
}

void MatchRecorder::SamplePhone(MatchSimulation& match, size_t i, double t) {
    Device& d = match.device(i);
    DeviceScope scope(d);
    PhoneState& phone = phones_[i];
    NetworkClient& client = NetworkClient::Of(d);
    NetworkPlayer* local = GameManager::myNetworkPlayer();
    const Vector3 here = local != nullptr ? local->transform().position() : Vector3(0);

    const int64_t coins = Constants::Coins();
    if (coins != phone.coins) {
        recording_.coins[i].points.emplace_back(t, coins);
        phone.coins = coins;
    }
    if (!client.inRoom()) return;

    const PlayerRef me{client.localActor()};
    for (std::string_view key : kKillKeys) {
        const int now = PlayerProperties::GetKills(me, key);
        int& seen = phone.kills[std::string(key)];
        for (; seen < now; ++seen) {
            // The victim: the earliest unclaimed death of its kind seen on the master just
            // before; else (a death between two samples that the master missed) the hunter's
            // own place and time.
            ReplayEvent kill{t, "kill", d.name(), std::string(key), here.x, here.z};
            for (Death& death : deaths_) {
                if (death.claimed || death.victim != key || death.time < t - kKillMatchWindow) {
                    continue;
                }
                death.claimed = true;
                kill.time = death.time;
                kill.x = death.x;
                kill.z = death.z;
                break;
            }
            AddEvent(std::move(kill));
        }
    }
    const bool dead = local != nullptr && local->body() != nullptr && local->body()->isDead();
    if (dead != phone.dead) AddEvent({t, dead ? "death" : "revive", d.name(), "", here.x, here.z});
    phone.dead = dead;

    const int quests = Constants::run().questCompletedCount;
    for (; phone.quests < quests; ++phone.quests)
        AddEvent({t, "quest", d.name(), std::to_string(phone.quests + 1), here.x, here.z});

    const PickupTally& taken = PickupTally::Current();
    auto pickups = [&](int& seen, int32_t now, const char* what) {
        for (; seen < now; ++seen)
            AddEvent({t, "pickup", d.name(), what, here.x, here.z});
    };
    pickups(phone.pickupWeapons, taken.weapons, "weapon");
    pickups(phone.pickupItems, taken.items, "item");
    pickups(phone.pickupAmmo, taken.ammo, "ammo");
}

void MatchRecorder::AddPurchase(size_t phone, const std::string& item) {
    // Told by the phone's watch inside its frame, with its device current: the time is the
    // frame's, the place where its hunter stands.
    if (match_ == nullptr || phone >= match_->size()) return;
    NetworkPlayer* local = GameManager::myNetworkPlayer();
    const Vector3 here = local != nullptr ? local->transform().position() : Vector3(0);
    AddEvent({Now(*match_), "purchase", match_->device(phone).name(), item, here.x, here.z});
}

void MatchRecorder::AddEvent(ReplayEvent event) {
    // A kill takes the earlier time of its victim's fall; keep the list in time order.
    auto at = recording_.events.end();
    while (at != recording_.events.begin() && std::prev(at)->time > event.time)
        --at;
    recording_.events.insert(at, std::move(event));
}

void MatchRecorder::End(MatchSimulation& match) {
    if (phones_.size() != match.size()) return;
    const double t = Now(match);
    for (size_t i = 0; i < match.size() && i < phones_.size(); ++i) {
        DeviceScope scope(match.device(i));
        const int64_t coins = Constants::Coins();
        auto& points = recording_.coins[i].points;
        if (coins != phones_[i].coins || points.back().first < recording_.duration) {
            points.emplace_back(std::max(t, recording_.duration), coins);
        }
        phones_[i].coins = coins;
    }
    watches_.clear();
    match_ = nullptr;
}

std::string MatchRecording::ToJson() const {
    using Json = nlohmann::ordered_json;
    Json j;
    j["sampleInterval"] = sampleInterval;
    j["duration"] = std::round(duration * 100) / 100;
    j["samples"] = samples;
    Json& list = j["tracks"] = Json::array();
    for (const ReplayTrack& track : tracks) {
        Json points = Json::array();
        for (int32_t v : track.points) {
            if (v == ReplayTrack::kAbsent) {
                points.push_back(nullptr);
            } else {
                points.push_back(v);
            }
        }
        list.push_back({{"kind", track.kind},
                        {"label", track.label},
                        {"first", track.firstSample},
                        {"xz", std::move(points)}});
    }
    Json& events = j["events"] = Json::array();
    for (const ReplayEvent& e : this->events) {
        events.push_back({std::round(e.time * 100) / 100, e.kind, e.who, e.what, Decimetres(e.x),
                          Decimetres(e.z)});
    }
    Json& phones = j["coins"] = Json::array();
    for (const ReplayCoins& c : coins) {
        Json points = Json::array();
        for (const auto& [time, balance] : c.points)
            points.push_back({std::round(time * 100) / 100, balance});
        phones.push_back({{"device", c.device}, {"points", std::move(points)}});
    }
    return j.dump();
}

}  // namespace pinehunt
