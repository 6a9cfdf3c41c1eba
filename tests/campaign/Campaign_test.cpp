// Whole seeded matches under faults: lossy links, a master that leaves, a phone that joins
// late. Long: label "slow", for a Release build. PINEHUNT_FULL_CAMPAIGN runs every seed.
#include <gtest/gtest.h>

#include <map>

#include <memory>

#include "match/AIManager.h"
#include "match/GameManager.h"
#include "match/NetworkPlayer.h"
#include "match/PlayerProperties.h"
#include "match/PopulationPort.h"
#include "match/PropertiesKeys.h"
#include "platform/engine/Engine.h"
#include "platform/kits/creature/CreatureAI.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkView.h"
#include "platform/net/RoomService.h"
#include "sim/MatchSimulation.h"

namespace pinehunt {
namespace {

constexpr bool kFull = PINEHUNT_FULL_CAMPAIGN;
constexpr const char* kKillKeys[] = {"Kills",        "KillBigfoot",  "KillDeamonLoard",
                                     "KillGolem",    "KillWareWolf", "KillBear",
                                     "KillFeralPig", "KillWolf",     "KillPlayer"};

SimulationOptions Lossy(uint64_t seed, int players, double minutes) {
    SimulationOptions o;
    o.players = players;
    o.minutes = minutes;
    o.seed = seed;
    o.latencyMs = 200;
    o.jitterMs = 100;
    o.lossPercent = 10;
    return o;
}

// Every phone's view of every player's kill values, checked never to fall.
class KillWatch {
  public:
    void Check(MatchSimulation& match) {
        for (size_t i = 0; i < match.size(); ++i) {
            Device& d = match.device(i);
            DeviceScope scope(d);
            const NetRoom* room = NetworkClient::Of(d).room();
            if (room == nullptr) continue;
            for (const auto& [actor, player] : room->players()) {
                for (const char* key : kKillKeys) {
                    const int32_t now = PlayerProperties::GetKills(player.ref(), key);
                    int32_t& seen = seen_[{i, actor, key}];
                    if (now < seen) {
                        ADD_FAILURE() << d.name() << ": " << key << " of #" << actor
                                      << " fell from " << seen << " to " << now;
                    }
                    seen = now;
                }
            }
        }
    }

  private:
    std::map<std::tuple<size_t, int, std::string>, int32_t> seen_;
};

struct CreatureState {
    int32_t health;
    bool dead;
};
std::map<int32_t, CreatureState> CreaturesOn(Device& d) {
    std::map<int32_t, CreatureState> out;
    for (CreatureAI* c : d.world().FindObjectsOfType<CreatureAI>()) {
        NetworkView* view = c->GetComponent<NetworkView>();
        if (view == nullptr || !view->networked()) continue;
        out[view->viewId()] = CreatureState{c->currentHealth, c->isDead()};
    }
    return out;
}

// Creatures alive on the master are alive on every phone with the same health; a dead one
// is dead or gone everywhere.
void ExpectCreaturesAgree(MatchSimulation& match, size_t master) {
    const auto reference = CreaturesOn(match.device(master));
    EXPECT_FALSE(reference.empty());
    for (size_t i = 0; i < match.size(); ++i) {
        if (i == master || !NetworkClient::Of(match.device(i)).inRoom()) continue;
        const auto here = CreaturesOn(match.device(i));
        for (const auto& [id, state] : reference) {
            auto it = here.find(id);
            if (state.dead) {
                EXPECT_TRUE(it == here.end() || it->second.dead) << "view " << id << " on " << i;
                continue;
            }
            ASSERT_NE(it, here.end()) << "living creature " << id << " missing on phone " << i;
            EXPECT_FALSE(it->second.dead) << "view " << id << " on " << i;
            EXPECT_EQ(it->second.health, state.health) << "view " << id << " on " << i;
        }
    }
}

// Plays until the links are quiet, so that what is on the way has arrived everywhere. The
// hunting stops first (every phone's autopilot, which lets go of the controls, and
// automatic fire): while hunters still shoot, the "SyncHealth" of the latest hit is always
// on its way to some phone (a one-way trip is 200 to 300 ms here, more when a packet is
// lost), and a comparison of creature health catches it half-way.
void Settle(MatchSimulation& match) {
    match.StopHunting();
    match.runner().Advance(3);
}

class LossyMatch : public ::testing::TestWithParam<uint64_t> {};

TEST_P(LossyMatch, SummariesAddUpKillCountsNeverFallAndCreaturesAgree) {
    SimulationOptions options = Lossy(GetParam(), 4, 10);
    KillWatch watch;
    MatchSimulation* running = nullptr;
    options.onProgress = [&](double) { watch.Check(*running); };  // every simulated second
    MatchSimulation match(options);
    running = &match;
    ASSERT_TRUE(match.Start()) << match.error();
    match.Run();
    Settle(match);
    watch.Check(match);
    ExpectCreaturesAgree(match, 0);
    const SimulationSummary summary = match.Finish();
    for (const DeviceSummary& d : summary.devices) {
        SCOPED_TRACE(d.device);
        EXPECT_TRUE(d.summaryAddsUp());
        EXPECT_EQ(d.summaryWolfCoins,
                  500 * (d.kills.count("KillWolf") ? d.kills.at("KillWolf") : 0));
    }
    EXPECT_GE(summary.monstersKilled + summary.animalsKilled, 1);
}

std::vector<uint64_t> Seeds(int full, int quick) {
    std::vector<uint64_t> seeds;
    for (int s = 1; s <= (kFull ? full : quick); ++s)
        seeds.push_back(static_cast<uint64_t>(s) * 101);
    return seeds;
}

INSTANTIATE_TEST_SUITE_P(Seeds, LossyMatch, ::testing::ValuesIn(Seeds(5, 1)),
                         [](const auto& info) { return "seed" + std::to_string(info.param); });

// Stands between the match and a phone's population manager and counts the bot restarts.
struct RestartCounter final : Object, PopulationPort {
    explicit RestartCounter(PopulationPort& population) : inner(population) {}
    CreatureAI* CreatureInSlot(int slot) const override { return inner.CreatureInSlot(slot); }
    void RunAwayInSlot(int slot) override { inner.RunAwayInSlot(slot); }
    void SendDataToBeSynced(PlayerRef newcomer) override { inner.SendDataToBeSynced(newcomer); }
    void ResetBots() override { inner.ResetBots(); }
    void RestartBots() override {
        ++restarts;
        inner.RestartBots();
    }
    PopulationPort& inner;
    int restarts = 0;
};

class MasterLeaves : public ::testing::TestWithParam<uint64_t> {};

TEST_P(MasterLeaves, TheNewMasterRestartsTheBotsOnceAndEveryRoomObjectHasAnOwner) {
    SimulationOptions options = Lossy(GetParam(), 3, 2);
    MatchSimulation* running = nullptr;
    bool left = false;
    options.onProgress = [&](double played) {
        if (played < 0.4 || left) return;
        left = true;  // the master leaves after 48 s
        DeviceScope scope(running->device(0));
        NetworkClient::Current().Disconnect();
    };
    MatchSimulation match(options);
    running = &match;
    ASSERT_TRUE(match.Start()) << match.error();
    // Count the bot restarts on the phones that stay.
    std::vector<std::unique_ptr<RestartCounter>> counters(match.size());
    for (size_t i = 1; i < match.size(); ++i) {
        DeviceScope scope(match.device(i));
        PopulationPort* population = populationPort.Find();
        ASSERT_NE(population, nullptr) << "phone " << i << " has a population manager";
        counters[i] = std::make_unique<RestartCounter>(*population);
        populationPort.Bind(*counters[i], *counters[i]);
    }
    match.Run();
    ASSERT_TRUE(left);
    Settle(match);
    const int newMaster = 2;  // actor 2, phone2: the lowest remaining actor number
    for (size_t i = 1; i < match.size(); ++i) {
        Device& d = match.device(i);
        DeviceScope scope(d);
        NetworkClient& client = NetworkClient::Of(d);
        ASSERT_TRUE(client.inRoom()) << d.name();
        EXPECT_EQ(client.room()->masterClientId(), newMaster) << d.name();
        EXPECT_EQ(counters[i]->restarts, client.isMasterClient() ? 1 : 0) << d.name();
        for (NetworkView* view : d.world().FindObjectsOfType<NetworkView>()) {
            if (!view->networked()) continue;
            const int controller = view->controllerActorNumber();
            EXPECT_NE(client.room()->GetPlayer(controller), nullptr)
                << d.name() << ": '" << view->gameObject().name() << "' (view " << view->viewId()
                << ") is run by #" << controller << ", who is not in the room";
        }
    }
    match.Finish();
}

// The new master keeps the health its copies had and sends every later change; the other
// phones agree with it once the last hit's health has arrived.
TEST_P(MasterLeaves, CreatureHealthAgreesAfterTheHandOver) {
    SimulationOptions options = Lossy(GetParam(), 3, 2);
    MatchSimulation* running = nullptr;
    bool left = false;
    options.onProgress = [&](double played) {
        if (played < 0.4 || left) return;
        left = true;
        DeviceScope scope(running->device(0));
        NetworkClient::Current().Disconnect();
    };
    MatchSimulation match(options);
    running = &match;
    ASSERT_TRUE(match.Start()) << match.error();
    match.Run();
    Settle(match);
    ExpectCreaturesAgree(match, 1);
    match.Finish();
}

INSTANTIATE_TEST_SUITE_P(Seeds, MasterLeaves, ::testing::ValuesIn(Seeds(20, 2)),
                         [](const auto& info) { return "seed" + std::to_string(info.param); });

TEST(LongMatch, TheBufferDependsOnTheObjectsAliveAndALateJoinerSeesTheirStates) {
    SimulationOptions options;
    options.players = 2;
    options.minutes = 30;
    options.seed = 24;
    MatchSimulation match(options);
    std::vector<size_t> buffered;
    int seconds = 0;
    ASSERT_TRUE(match.Start()) << match.error();
    const std::string room = NetworkClient::Of(match.device(0)).room()->name();
    while (seconds < 30 * 60) {
        match.runner().Advance(60);
        seconds += 60;
        buffered.push_back(match.service().FindRoom(room)->bufferedEvents);
    }
    // Once the population is in place the buffer holds about one entry per object and
    // state: it moves with deaths and respawns, it does not grow with time.
    const size_t early = buffered[4];
    const size_t late = buffered.back();
    for (size_t m : {0, 4, 9, 19, 29})
        RecordProperty("bufferedAfterMinute" + std::to_string(m + 1),
                       static_cast<int>(buffered[m]));
    EXPECT_LT(late, early + early / 4 + 10) << "after 5 min " << early << ", after 30 " << late;
    {
        // The room closes (and leaves the lobby) after two main monsters; the master opens
        // and lists it again, so the newcomer's automatic match finds it.
        DeviceScope scope(match.device(0));
        NetworkClient::Current().SetRoomOpen(true);
        NetworkClient::Current().SetRoomVisible(true);
    }
    match.runner().Advance(1);
    ASSERT_TRUE(match.JoinLate()) << match.error();
    ASSERT_EQ(NetworkClient::Of(match.device(2)).room()->name(), room) << "the same room";
    Settle(match);
    ExpectCreaturesAgree(match, 0);
    // Teams and models of every player as their owners have them.
    Device& joiner = match.device(2);
    std::map<int, NetworkPlayer*> copies;
    for (NetworkPlayer* p : joiner.world().FindObjectsOfType<NetworkPlayer>(true)) {
        if (NetworkView* view = p->GetComponent<NetworkView>())
            copies[view->ownerActorNumber()] = p;
    }
    for (size_t i = 0; i < 2; ++i) {
        DeviceScope scope(match.device(i));
        NetworkPlayer* mine = GameManager::myNetworkPlayer();
        ASSERT_NE(mine, nullptr);
        const int actor = NetworkClient::Current().localActor();
        ASSERT_EQ(copies.count(actor), 1u) << "phone" << i + 1;
        EXPECT_EQ(copies[actor]->myTeam, mine->myTeam) << "phone" << i + 1;
        EXPECT_EQ(copies[actor]->selectedModelIndex, mine->selectedModelIndex) << "phone" << i + 1;
    }
    match.Finish();
}

}  // namespace
}  // namespace pinehunt
