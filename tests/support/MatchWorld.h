#pragma once
// A room service and N phones in one process on virtual time, each with the match content
// registered (the "GamePlay" scene, the avatar, spectator and drop templates, a bare
// "Menu"), joined into one room (device 0 creates it and is master) and playing the match
// scene, whose match manager carries the authored quest content (data/quests.json) as in
// a real match. Each device's optional providers (ad manager, analytics, population,
// camouflages, notifications, ...) are stood in for by a ProviderRecorder that records what
// the match asked of them, so a test sees exactly what the game would have shown or
// logged.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/GamePlayScene.h"
#include "content/MatchContent.h"
#include "content/MatchTemplates.h"
#include "match/GameManager.h"
#include "match/LobbyPorts.h"
#include "match/NetworkPlayer.h"
#include "match/PopulationPort.h"
#include "match/PropertiesKeys.h"
#include "match/UIManager.h"
#include "match/WeaponPorts.h"
#include "platform/engine/Engine.h"
#include "platform/kits/creature/CreatureAI.h"
#include "platform/kits/player/FirstPersonBody.h"
#include "platform/kits/player/ShotRay.h"
#include "platform/kits/player/WeaponSet.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkView.h"
#include "platform/net/RoomService.h"
#include "platform/physics/PhysicsWorld.h"
#include "profile/Constants.h"
#include "quests/QuestData.h"
#include "services/AdsPort.h"
#include "services/AnalyticsPort.h"

namespace pinehunt::testing {

// What one device's stand-in providers were asked, and what they answer. Bound to the
// device's ports when the device is added (the ad manager and analytics only with
// `adManager`), for as long as the world lives.
struct ProviderRecorder final : Object,
                                AdsPort,
                                AnalyticsPort,
                                PopulationPort,
                                WeaponTestOfferPort,
                                CamouflagePort,
                                NotificationsPort,
                                KickedFlagPort {
    bool adManager = true;       // the ad manager exists (read when the device is added)
    bool loadout = false;        // the scene's loadout serves camouflages and the trial
    bool rewardedReady = false;  // a rewarded ad is ready
    std::vector<std::string> analytics;
    std::vector<std::pair<std::string, std::string>> notifications;
    std::vector<std::pair<std::string, int>> rewardedAds;
    int interstitials = 0;
    std::vector<int> ranAway;
    bool kicked = false;
    std::optional<TestWeapon> testWeapon;
    std::map<const Weapon*, int> camo;         // applied camouflage per weapon
    int storedCamo = 0;                        // what ApplyCamoWeapon() applies
    std::map<int, Ref<CreatureAI>> creatures;  // population slots

    void BindPorts() {
        if (adManager) {
            adsPort.Bind(*this, *this);
            analyticsPort.Bind(*this, *this);
        }
        populationPort.Bind(*this, *this);
        if (!loadout) {
            weaponTestOfferPort.Bind(*this, *this);
            camouflagePort.Bind(*this, *this);
        }
        notificationsPort.Bind(*this, *this);
        kickedFlagPort.Bind(*this, *this);
    }

    void ShowAds(bool) override { ++interstitials; }
    bool ShowRewardedAd(const std::string& type, int amount) override {
        rewardedAds.emplace_back(type, amount);
        return rewardedReady;
    }
    bool IsRewardedAd(bool) override { return rewardedReady; }
    void LogEvent(const std::string& event) override { analytics.push_back(event); }
    CreatureAI* CreatureInSlot(int slot) const override {
        auto it = creatures.find(slot);
        return it == creatures.end() ? nullptr : it->second.get();
    }
    void RunAwayInSlot(int slot) override { ranAway.push_back(slot); }
    void SendDataToBeSynced(PlayerRef) override {}
    void ResetBots() override {}
    void RestartBots() override {}
    std::optional<TestWeapon> TestingWeapon() override { return testWeapon; }
    std::optional<int> AppliedCamo(Weapon& w) override {
        auto it = camo.find(&w);
        if (it == camo.end()) return std::nullopt;
        return it->second;
    }
    void ApplyStoredCamo(Weapon& w) override { camo[&w] = storedCamo; }
    void ApplyCamo(Weapon& w, int c) override { camo[&w] = c; }
    void AddNoticification(const std::string& h, const std::string& d) override {
        notifications.emplace_back(h, d);
    }
    void MarkKicked() override { kicked = true; }
};

// Loads the match scene when the room is joined, as the menu does: the scene load holds
// back the room's messages (other players' avatars) until the match scene is there.
class MatchSceneLoader : public NetworkBehaviour {
  public:
    std::function<void()> beforeLoad;
    void OnJoinedRoom() override {
        if (beforeLoad) beforeLoad();
        NetworkClient::Current().LoadLevel(GamePlayScene::kName);
    }
};

struct MatchWorldOptions {
    static MatchWorldOptions With(int devices, bool tutorialComplete = true) {
        MatchWorldOptions o;
        o.devices = devices;
        o.tutorialComplete = tutorialComplete;
        return o;
    }
    int devices = 2;
    bool tutorialComplete = true;
    std::string gameMode = "COOPS";
    int coins = Constants::defaultCoins;
    int characterEquipped = 3;
    int weaponEquipped = 1;  // match slot
    // The real population manager in the scene; the match's own tests put in the creatures
    // they need instead (MakeCreature).
    bool population = false;
    // The real loadout in the scene instead of the stand-in camouflages and trial offer.
    bool loadout = false;
    // Called per device (current) before it loads the match scene.
    std::function<void(Device&, int index)> beforeMatch;
};

class MatchWorld {
  public:
    explicit MatchWorld(MatchWorldOptions options = {}) : options_(std::move(options)) {
        DeviceRunner::Options o;
        o.echoLevel = LogLevel::Off;
        runner = std::make_unique<DeviceRunner>(o);
        service.AttachTo(*runner);
        for (int i = 0; i < options_.devices; ++i)
            AddDevice();
    }

    // Runs fn with device i current.
    template <typename Fn>
    auto On(size_t i, Fn&& fn) {
        DeviceScope scope(device(i));
        return fn(client(i));
    }

    Device& device(size_t i) { return runner->device(i); }
    NetworkClient& client(size_t i) { return NetworkClient::Of(device(i)); }

    // A phone with the content, the profile prepared, connected; not yet in the room.
    Device& AddDevice() {
        const size_t index = runner->devices().size();
        const std::string name(1, static_cast<char>('a' + index));
        Device& d = runner->AddDevice(name);
        DeviceScope scope(d);
        NetworkClient& c = NetworkClient::Of(d);
        c.SetRoomService(&service);
        c.settings().fixedRegion = "eu";
        c.SetNickName("player-" + name);
        RegisterMatchContent(d);
        RegisterGamePlayScene(
            d, MatchManagerOptions{.population = options_.population, .loadout = options_.loadout});
        d.scenes().Register("Menu", 1, [](World&) {});
        Constants::IsGameplayTutorialComplete(options_.tutorialComplete);
        Constants::Coins(options_.coins);
        Constants::CharacterEquipped(options_.characterEquipped);
        Constants::CurrentWeaponEquipped(options_.weaponEquipped);
        recorders_.push_back(std::make_unique<ProviderRecorder>());
        recorders_.back()->loadout = options_.loadout;
        recorders_.back()->BindPorts();
        return d;
    }

    // Device 0 creates the room; every device joins and loads the match scene.
    void StartMatch() {
        for (size_t i = 0; i < size(); ++i)
            JoinAndPlay(i);
    }

    void JoinAndPlay(size_t i) {
        NetworkClient& c = client(i);
        On(i, [&](NetworkClient& cl) {
            GameObject& loader = device(i).world().Create("match-loader");
            device(i).world().DontDestroyOnLoad(loader);
            loader.AddComponent<MatchSceneLoader>().beforeLoad = [this, i] {
                if (options_.beforeMatch) options_.beforeMatch(device(i), static_cast<int>(i));
            };
            return cl.ConnectUsingSettings();
        });
        ASSERT_TRUE(AdvanceUntil([&] { return c.isConnectedAndReady(); })) << "connect " << i;
        if (i == 0) {
            RoomOptions room;
            room.maxPlayers = 4;
            room.customRoomProperties.Set(Value(PropertiesKeys::GameModeKey),
                                          Value(options_.gameMode));
            ASSERT_TRUE(On(i, [&](NetworkClient& cl) { return cl.CreateRoom(kRoom, room); }));
        } else {
            ASSERT_TRUE(On(i, [&](NetworkClient& cl) { return cl.JoinRoom(kRoom); }));
        }
        ASSERT_TRUE(AdvanceUntil([&] { return c.inRoom(); })) << "join " << i;
        ASSERT_TRUE(AdvanceUntil([&] { return manager(i) != nullptr && local(i) != nullptr; }))
            << "device " << i << " has no match";
        Advance(0.3);  // the others hear of the newcomer
    }

    size_t size() const { return runner->devices().size(); }
    ProviderRecorder& providers(size_t i) { return *recorders_.at(i); }
    int actor(size_t i) { return client(i).localActor(); }

    GameManager* manager(size_t i) {
        DeviceScope scope(device(i));
        return GameManager::instance();
    }
    UIManager* hud(size_t i) {
        DeviceScope scope(device(i));
        return UIManager::instance();
    }
    NetworkPlayer* local(size_t i) {
        DeviceScope scope(device(i));
        return GameManager::myNetworkPlayer();
    }
    // Device `viewer`'s copy of device `owner`'s avatar.
    NetworkPlayer* avatarOf(size_t viewer, size_t owner) {
        DeviceScope scope(device(viewer));
        return GameManager::GetNetWorkPlayer(PlayerRef{actor(owner)});
    }
    FirstPersonBody* body(size_t i) {
        NetworkPlayer* p = local(i);
        return p != nullptr ? p->body() : nullptr;
    }
    WeaponSet* weapons(size_t i) {
        NetworkPlayer* p = local(i);
        return p != nullptr ? p->weapons() : nullptr;
    }

    // The forest floor under (x, z) on device i (the terrain and scenery of the map).
    float GroundAt(size_t i, float x, float z) {
        DeviceScope scope(device(i));
        auto hit = Physics::Raycast(Vector3(x, 1000, z), Vector3(0, -1, 0), 2000,
                                    LayerMask::Of({Layers::Default}));
        return hit ? hit->point.y : 0.0f;
    }
    // Device i's own avatar stands at `at`, facing `yaw` degrees; returns once every other
    // device's copy stands there too (they follow the owner's state stream).
    void PlaceAvatar(size_t i, Vector3 at, float yaw = 0) {
        On(i, [&](NetworkClient&) {
            NetworkPlayer& avatar = *local(i);
            avatar.transform().setPosition(at);
            avatar.transform().setRotation(Math::Euler(0, yaw, 0));
        });
        const bool followed = AdvanceUntil([&] {
            for (size_t viewer = 0; viewer < size(); ++viewer) {
                const NetworkPlayer* copy = avatarOf(viewer, i);
                if (copy == nullptr || Math::Distance(copy->transform().position(), at) > 0.05f)
                    return false;
            }
            return true;
        });
        EXPECT_TRUE(followed) << "the copies of device " << i << "'s avatar did not follow";
        Advance(0.1);  // the colliders moved with them at the next fixed step
    }
    // Device i's hunter turns its camera to `point` and pulls the trigger of the weapon in
    // hand once; what the shot landed on (nothing when no shot left).
    ShotResult FireAt(size_t i, Vector3 point) {
        ShotResult landed;
        On(i, [&](NetworkClient&) {
            GameObject& camera = *local(i)->fpsCamera;
            camera.transform().setRotation(
                Math::LookRotation(point - camera.transform().position()));
            WeaponSet& set = *weapons(i);
            const auto listener =
                set.shotLanded.AddListener([&](const ShotResult& r) { landed = r; });
            const FireOutcome outcome = set.FireCurrent();
            set.shotLanded.RemoveListener(listener);
            EXPECT_EQ(outcome, FireOutcome::Fired) << FireOutcomeName(outcome);
        });
        return landed;
    }

    // A creature on device i (not networked), put into population slot `slot` (-1: none).
    CreatureAI& MakeCreature(size_t i, const std::string& name, bigFootType kind, int slot,
                             int health = 100) {
        DeviceScope scope(device(i));
        GameObject& o = device(i).world().Create(name);
        o.setTag("Flesh");
        CreatureAI& c = o.AddComponent<CreatureAI>();
        c.AIName = name;
        c.AITitle = name + "Title";
        c.bigFootType = kind;
        c.myIndex = slot;
        c.startingHealth = health;
        c.currentHealth = health;
        if (slot >= 0) providers(i).creatures[slot] = Ref<CreatureAI>(c);
        return c;
    }

    int Coins(size_t i) {
        DeviceScope scope(device(i));
        return Constants::Coins();
    }
    Constants::RunValues& Run(size_t i) {
        DeviceScope scope(device(i));
        return Constants::run();
    }
    // Device `viewer`'s cached integer property of device `owner`'s player (0 when absent).
    int Property(size_t viewer, size_t owner, std::string_view key) {
        const NetRoom* room = client(viewer).room();
        const NetPlayer* p = room != nullptr ? room->GetPlayer(actor(owner)) : nullptr;
        if (p == nullptr) return 0;
        const Value* v = p->customProperties.Find(Value(key));
        return v != nullptr ? v->get<int32_t>(0) : 0;
    }
    // Device i's in-game quest number (stored; drawn 5 s after its match started).
    int InGameQuest(size_t i) {
        DeviceScope scope(device(i));
        return QuestData::QuestIndexInGame();
    }
    // Sets device i's in-game quest and the day's two daily quests, as stored.
    void SetQuests(size_t i, int inGame, int daily0, int daily1) {
        DeviceScope scope(device(i));
        QuestData::QuestIndexInGame(inGame);
        QuestData::DailyQuestIndex0(daily0);
        QuestData::DailyQuestIndex1(daily1);
    }
    bool LogHas(size_t i, std::string_view fragment, LogLevel level = LogLevel::Info) {
        return device(i).log().Contains(fragment, level);
    }
    // How many entries of exactly `level` on device i hold `fragment`.
    int LogCount(size_t i, std::string_view fragment, LogLevel level) {
        int n = 0;
        for (const LogEntry& e : device(i).log().entries())
            if (e.level == level && e.message.find(fragment) != std::string::npos) ++n;
        return n;
    }

    void Advance(double seconds) { runner->Advance(seconds); }
    bool AdvanceUntil(const std::function<bool()>& predicate, double maxSeconds = 5) {
        return runner->AdvanceUntil(predicate, maxSeconds);
    }

    static constexpr const char* kRoom = "hunt";
    RoomService service;
    std::unique_ptr<DeviceRunner> runner;

  private:
    MatchWorldOptions options_;
    std::vector<std::unique_ptr<ProviderRecorder>> recorders_;
};

}  // namespace pinehunt::testing
