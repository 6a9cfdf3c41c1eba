#pragma once
// Several phones in one room playing a small match on a flat floor: the room service and
// its devices (NetTestWorld), a match scene "CreatureMatch" with the HUD, the match manager
// and the population manager, the real creature templates of data/creatures.json, hunter
// avatars ("Player1") that creatures can target, stand-in bot hunters ("FPSBot") and item
// pickups. Device 0 creates the room and is master; the others join and load the room's
// level, so buffered creations and calls reach their scene as in the game.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/BaitContent.h"
#include "content/CreatureContent.h"
#include "content/GamePlayScene.h"
#include "creatures/BigfootHandler.h"
#include "creatures/HunterTarget.h"
#include "lobby/zr_GameData.h"
#include "match/AIManager.h"
#include "match/GameManager.h"
#include "match/NetworkPlayer.h"
#include "match/UIManager.h"
#include "platform/engine/Engine.h"
#include "platform/kits/creature/CreatureAI.h"
#include "platform/kits/player/FirstPersonBody.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshGeometry.h"
#include "platform/nav/NavWorld.h"
#include "platform/net/NetTestWorld.h"
#include "platform/net/TransformSync.h"
#include "profile/Constants.h"
#include "support/FlatFloor.h"

namespace pinehunt::testing {

// A bot hunter as the population sees it.
class StandInBot final : public Component, public PopulationBot {
  public:
    Ref<WaypointGroup> route;
    int32_t slot = -1;
    std::string name;
    int inits = 0;

    void Awake() override {
        if (AIManager* population = AIManager::Instance()) population->AddBot(*this);
    }
    void SetUpFromPopulation(WaypointGroup* r, int32_t id, const std::string& n) override {
        route = Ref<WaypointGroup>(r);
        slot = id;
        name = n;
    }
    void Init() override { ++inits; }
    int32_t PopulationSlot() const override { return slot; }
    std::string PopulationName() const override { return name; }
};

// A networked pickup: only its name matters here.
class StandInItem final : public Component {};

inline std::shared_ptr<const NavMesh> WideFloor() {
    static std::shared_ptr<const NavMesh> mesh = FlatFloorMesh(150);
    return mesh;
}

// What the match scene holds; tests change it before StartMatch.
struct MatchSetup {
    bool tutorialComplete = true;
    bool tutorialHuntOnline = false;
    int32_t bearCount = 0;
    int32_t wolfCount = 0;
    int32_t dearCount = 0;
    std::vector<Vector3> hunterSpawns{{0, 0, 0}, {3, 0, 0}, {-3, 0, 0}, {0, 0, 3}};
    // Monster slots: Bigfoot, Golem, Ware Wolf, Demon Loard.
    std::vector<Vector3> monsterSpawns{{0, 0, 80}, {-80, 0, 0}, {80, 0, 0}, {0, 0, -80}};
    std::vector<Vector3> bearSpawns{{-40, 0, 40}};
    std::vector<Vector3> wolfSpawns{{40, 0, 40}};
    std::vector<Vector3> dearSpawns{{40, 0, -40}};
    int routes = 5;
    std::vector<ItemSpawnPosition> itemSpots{{{10, 0, 10}, Math::Identity()},
                                             {{-10, 0, 10}, Math::Identity()}};
};

inline constexpr const char* kCreatureMatchScene = "CreatureMatch";

class CreatureWorld {
  public:
    explicit CreatureWorld(int devices = 2) : net_(0) {
        for (int i = 0; i < devices; ++i)
            AddPhone();
    }

    Device& AddPhone() {
        Device& d = net_.Add();
        DeviceScope scope(d);
        d.Service<NavWorld>().SetNavMesh(WideFloor());
        NetworkClient::Of(d).automaticallySyncScene = true;
        RegisterCreatureTemplates(d, *CreatureContent::Shared());
        RegisterBaitTemplate(d);
        RegisterHunterAvatar(d);
        RegisterStandIns(d);
        d.scenes().Register(kCreatureMatchScene, 5, [this](World& w) { BuildMatch(w); });
        return d;
    }

    // Device 0 creates the room and loads the match; every other device joins.
    void StartMatch() {
        for (size_t i = 0; i < net_.size(); ++i)
            ApplyProfile(i);
        net_.CreateRoom(0, "hunt", RoomOptionsForMatch());
        net_.On(0, [](NetworkClient& c) {
            c.LoadLevel(kCreatureMatchScene);
            return 0;
        });
        net_.Settle(0.1);
        for (size_t i = 1; i < net_.size(); ++i)
            Join(i);
        net_.Settle(0.5);
    }
    void Join(size_t i, double settle = 0.3) {
        ApplyProfile(i);
        net_.JoinRoom(i, "hunt");
        net_.Settle(settle);
    }

    // --- Access -------------------------------------------------------------------------
    Device& device(size_t i) { return net_.device(i); }
    NetTestWorld& net() { return net_; }
    template <typename Fn>
    auto On(size_t i, Fn&& fn) {
        DeviceScope scope(device(i));
        return fn();
    }
    void Advance(double seconds) { net_.Advance(seconds); }
    bool AdvanceUntil(const std::function<bool()>& predicate, double maxSeconds) {
        return net_.AdvanceUntil(predicate, maxSeconds);
    }
    int actor(size_t i) { return net_.client(i).localActor(); }

    AIManager* population(size_t i) {
        return On(i, [] { return AIManager::Instance(); });
    }
    UIManager* hud(size_t i) {
        return On(i, [] { return UIManager::instance(); });
    }
    GameManager* manager(size_t i) {
        return On(i, [] { return GameManager::instance(); });
    }
    // The creature named `AIName` on device i (the first one, dead ones too).
    CreatureAI* Creature(size_t i, const std::string& AIName) {
        return On(i, [&]() -> CreatureAI* {
            for (CreatureAI* c : device(i).world().FindObjectsOfType<CreatureAI>(true)) {
                if (c->AIName == AIName) return c;
            }
            return nullptr;
        });
    }
    std::vector<CreatureAI*> Creatures(size_t i, const std::string& AIName) {
        return On(i, [&] {
            std::vector<CreatureAI*> out;
            for (CreatureAI* c : device(i).world().FindObjectsOfType<CreatureAI>(true)) {
                if (c->AIName == AIName) out.push_back(c);
            }
            return out;
        });
    }
    // A new bear from the master's population manager, a fifth of a second after its spawn.
    // Throws (failing the calling test) when none can be spawned.
    CreatureAI& SpawnBear() {
        GameObject* bear =
            On(0, [] { return AIManager::Instance()->SpawnAnimal(AIManager::kBear); });
        if (bear == nullptr) throw std::runtime_error("the population manager spawned no bear");
        Advance(0.2);
        return *bear->GetComponent<CreatureAI>();
    }
    static BigfootHandler& Handler(CreatureAI& creature) {
        return *creature.GetComponent<BigfootHandler>();
    }
    // Device i's copy of the avatar of the player of device `owner`.
    NetworkPlayer* Avatar(size_t i, size_t owner) {
        const int ownerActor = actor(owner);
        return On(i, [&] { return GameManager::GetNetWorkPlayer(PlayerRef{ownerActor}); });
    }
    // A hit of the local player of device i on `creature` (device i's copy).
    void Hit(size_t i, CreatureAI& creature, int32_t damage) {
        const int shooter = actor(i);
        On(i, [&] {
            Handler(creature).SendDamage(damage, PlayerRef{shooter});
            return 0;
        });
    }
    // Moves device i's own avatar to `at` and waits until every device's copy stands there
    // (the copies follow the owner's state stream).
    void PlaceAvatar(size_t i, Vector3 at) {
        On(i, [&] {
            GameManager::myNetworkPlayer()->transform().setPosition(at);
            return 0;
        });
        const bool followed = AdvanceUntil(
            [&] {
                for (size_t viewer = 0; viewer < net_.size(); ++viewer) {
                    const NetworkPlayer* copy = Avatar(viewer, i);
                    if (copy == nullptr ||
                        Math::Distance(copy->transform().position(), at) > 0.05f) {
                        return false;
                    }
                }
                return true;
            },
            3);
        EXPECT_TRUE(followed) << "the copies of device " << i << "'s avatar did not follow";
    }
    // Puts a creature (on the device that thinks for it) at `at` on the floor.
    void PlaceCreature(size_t i, CreatureAI& creature, Vector3 at) {
        On(i, [&] {
            if (NavAgent* agent = creature.GetComponent<NavAgent>()) {
                agent->Warp(at);
            } else {
                creature.transform().setPosition(at);
            }
            return 0;
        });
    }
    // The networked view id of a creature, to find its copy on another device.
    static int32_t ViewId(const CreatureAI& creature) {
        return creature.GetComponent<NetworkView>()->viewId();
    }
    CreatureAI* CopyOf(size_t i, const CreatureAI& creature) {
        NetworkView* view = net_.client(i).FindView(ViewId(creature));
        return view != nullptr ? view->GetComponent<CreatureAI>() : nullptr;
    }
    std::vector<std::string> ItemNames(size_t i) {
        return On(i, [&] {
            std::vector<std::string> out;
            for (StandInItem* item : device(i).world().FindObjectsOfType<StandInItem>(true)) {
                out.push_back(item->gameObject().name());
            }
            return out;
        });
    }

    MatchSetup setup;

  private:
    static RoomOptions RoomOptionsForMatch() {
        RoomOptions options;
        options.maxPlayers = 4;
        options.customRoomProperties.Set(Value("GameMode"), Value("COOPS"));
        return options;
    }

    void ApplyProfile(size_t i) {
        On(i, [&] {
            Constants::IsGameplayTutorialComplete(setup.tutorialComplete);
            Constants::PlayTutorialHuntOnline(setup.tutorialHuntOnline);
            Constants::IsSinglePlayer(false);
            return 0;
        });
    }

    void BuildMatch(World& world) {
        BuildScope build(world);
        UIManager& hud = BuildMatchHud(world);
        hud.ItemSpawnPositions = setup.itemSpots;
        GameObject& object = world.Create("GameManager");
        object.AddComponent<NetworkView>().SetSceneViewId(1);
        GameManager& manager = object.AddComponent<GameManager>();
        manager.FPSSpawnPoint = setup.hunterSpawns;
        manager.bigFootSpawnPoint = setup.monsterSpawns;
        manager.bearSpawn = setup.bearSpawns;
        manager.wolfSpawn = setup.wolfSpawns;
        manager.dearSpawn = setup.dearSpawns;
        WireMatchNotifications(manager, hud);
        AIManager& population = object.AddComponent<AIManager>();
        population.bearCount = setup.bearCount;
        population.wolfCount = setup.wolfCount;
        population.dearCount = setup.dearCount;
        for (int r = 0; r < setup.routes; ++r) {
            GameObject& routeObject = world.Create("Route " + std::to_string(r));
            WaypointGroup& route = routeObject.AddComponent<WaypointGroup>();
            const float x = static_cast<float>(10 * r);
            route.wayPoints = {{x, 0, -20}, {x, 0, -30}, {x + 5, 0, -30}};
            population.WayPoints.push_back(Ref<WaypointGroup>(route));
        }
    }

    static void RegisterHunterAvatar(Device& d) {
        d.templates().Register("Player1", [](World& w) -> GameObject& {
            GameObject& root = w.Create("Player1");
            root.setTag("Player");
            root.AddComponent<NetworkView>();
            root.AddComponent<TransformSync>();
            GameObject& body = w.Create("FPSPlayer");
            body.transform().SetParent(&root.transform(), false);
            body.AddComponent<FirstPersonBody>();
            NetworkPlayer& player = root.AddComponent<NetworkPlayer>();
            player.fpsPlayer = Ref<GameObject>(body);
            root.AddComponent<HunterTarget>();
            return root;
        });
    }

    static void RegisterStandIns(Device& d) {
        d.templates().Register("FPSBot", [](World& w) -> GameObject& {
            GameObject& o = w.Create("FPSBot");
            o.setTag("Flesh");
            o.AddComponent<NetworkView>();
            o.AddComponent<StandInBot>();
            return o;
        });
        std::vector<std::string> items = GamePlayScene::ItemTemplates();
        for (const CreatureTemplate& c : CreatureContent::Shared()->creatures) {
            items.insert(items.end(), c.loot.begin(), c.loot.end());
        }
        for (const std::string& name : items) {
            d.templates().Register(name, [name](World& w) -> GameObject& {
                GameObject& o = w.Create(name);
                o.AddComponent<NetworkView>();
                o.AddComponent<StandInItem>();
                return o;
            });
        }
    }

    NetTestWorld net_;
};

}  // namespace pinehunt::testing
