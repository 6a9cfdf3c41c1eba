#pragma once
// A match of one or more phones for the bot hunter tests: a room (online through the room
// service, or the offline room of a single-player game), and on every phone the match's
// HUD, match manager (so every phone has its real hunter avatar) and population manager,
// the "NPC Manager", the bot templates of data/bots.json, a flat navigation floor and
// patrol routes. Bots are created through the population manager exactly as a match does.
//
// The tutorial is left incomplete while the population starts, so the population creates
// nothing by itself; SpawnBot then brings a bot from the "FPSBot" template at the first
// waypoint of its route. CompleteTutorial() switches to the finished-tutorial rules
// (respawns, random start waypoints) afterwards.

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/BotContent.h"
#include "content/GamePlayScene.h"
#include "content/MatchContent.h"
#include "creatures/AI.h"
#include "creatures/AI_Health.h"
#include "match/AIManager.h"
#include "match/GameManager.h"
#include "match/NetworkPlayer.h"
#include "match/UIManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/media/Animator.h"
#include "platform/kits/player/FirstPersonBody.h"
#include "platform/kits/player/NpcRegistry.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavWorld.h"
#include "platform/net/NetTestWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "profile/Constants.h"
#include "support/FlatFloor.h"
#include "profile/StoredKeys.h"

namespace pinehunt::testing {

// A match that could not be set up as a test asked; thrown so GoogleTest fails that test
// and runs the ones after it.
struct SetUpFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A flat floor from -100 to 100 in x and z, built once for the test program.
inline std::shared_ptr<const NavMesh> BotFloor() {
    static std::once_flag once;
    static std::shared_ptr<const NavMesh> mesh;
    std::call_once(once, [] {
        NavMeshSettings settings;
        settings.tileSize = 128;
        mesh = FlatFloorMesh(100, settings);
    });
    return mesh;
}

// The floor with a closed pen around (0, 0, 25): walls 3 high, inside 22 < x, z - 3 < 28.
inline constexpr Vector3 kPenCentre{0, 0, 25};
inline void AddPenWalls(const std::function<void(Vector3 base, Vector3 size)>& add) {
    add(kPenCentre + Vector3(0, 0, -4), Vector3(9, 3, 1));
    add(kPenCentre + Vector3(0, 0, 4), Vector3(9, 3, 1));
    add(kPenCentre + Vector3(-4, 0, 0), Vector3(1, 3, 9));
    add(kPenCentre + Vector3(4, 0, 0), Vector3(1, 3, 9));
}
inline std::shared_ptr<const NavMesh> BotFloorWithPen() {
    static std::once_flag once;
    static std::shared_ptr<const NavMesh> mesh;
    std::call_once(once, [] {
        NavMeshGeometry g;
        AddFlatSquare(g, 100);
        AddPenWalls([&](Vector3 base, Vector3 size) { g.AddBox(base, size); });
        NavMeshSettings settings;
        settings.tileSize = 128;
        mesh = BuildNavMeshOrFail(g, settings);
    });
    return mesh;
}

struct BotMatchOptions {
    int phones = 1;
    bool pen = false;     // the floor and walls of the pen around kPenCentre
    bool online = false;  // false: the single-player offline room (one phone)
    Vector3 hunterSpawn{0, 0, -60};
    // Patrol routes of the population (WayPoints), in order.
    std::vector<std::vector<Vector3>> routes = {
        {{0, 0, 0}, {0, 0, 10}, {0, 0, 20}}, {{20, 0, 0}, {20, 0, 10}},
        {{-20, 0, 0}, {-20, 0, 10}},         {{40, 0, 0}, {40, 0, 10}},
        {{150, 0, 150}, {150, 0, 160}},  // off the floor
    };
};

// `phones` phones in one online room; phone 0 creates it and is the master client.
inline BotMatchOptions Online(int phones) {
    BotMatchOptions options;
    options.phones = phones;
    options.online = true;
    return options;
}

class BotMatch {
  public:
    explicit BotMatch(BotMatchOptions options = {}) : options_(std::move(options)), net(0) {
        for (int i = 0; i < options_.phones; ++i) {
            net.Add();
            RegisterContent(static_cast<size_t>(i));
        }
        JoinRoom();
        for (int i = 0; i < options_.phones; ++i)
            BuildScene(static_cast<size_t>(i));
        net.Settle(0.5);
    }

    // A phone that joins the running match later, with its scene (built once in the room,
    // so the objects the room replays at the join find their templates but not yet the
    // population manager).
    size_t AddPhone() {
        net.Add();
        const size_t i = net.size() - 1;
        RegisterContent(i);
        net.JoinRoom(i, "hunt");
        BuildScene(i);
        net.Settle(0.5);
        return i;
    }

    Device& device(size_t i) { return net.device(i); }
    template <typename Fn>
    auto On(size_t i, Fn&& fn) {
        DeviceScope scope(device(i));
        return fn();
    }
    void Advance(double seconds) { net.Advance(seconds); }
    bool AdvanceUntil(const std::function<bool()>& predicate, double maxSeconds) {
        return net.AdvanceUntil(predicate, maxSeconds);
    }

    // The master creates a bot on route `route` through the population manager.
    AI& SpawnBot(int route, size_t master = 0) {
        AI* bot = On(master, [&]() -> AI* {
            AIManager* population = AIManager::Instance();
            if (population == nullptr) return nullptr;
            GameObject* object = population->SpawnBot(nullptr, Team::FPS, route);
            return object != nullptr ? object->GetComponent<AI>() : nullptr;
        });
        // Thrown, not aborted: GoogleTest fails this test and goes on with the next one.
        if (bot == nullptr)
            throw SetUpFailure("no bot could be spawned on route " + std::to_string(route));
        return *bot;
    }
    // The copy of `bot` on phone i (same view id).
    AI* CopyOn(size_t i, const AI& bot) {
        const NetworkView* view = bot.GetComponent<NetworkView>();
        return On(i, [&]() -> AI* {
            NetworkView* copy = NetworkClient::Current().FindView(view->viewId());
            return copy != nullptr ? copy->GetComponent<AI>() : nullptr;
        });
    }

    // Phone i's own hunter: its avatar and first-person body.
    NetworkPlayer& Hunter(size_t i) {
        NetworkPlayer* local = On(i, [] { return GameManager::myNetworkPlayer(); });
        if (local == nullptr)
            throw SetUpFailure("phone " + std::to_string(i) + " has no hunter avatar");
        return *local;
    }
    FirstPersonBody& Body(size_t i) { return *Hunter(i).body(); }
    // Places phone i's own hunter (its body) at `at`, vulnerable.
    void PlaceHunter(size_t i, Vector3 at) {
        On(i, [&] {
            FirstPersonBody& body = Body(i);
            body.transform().setPosition(at);
            body.invulnerable = false;
            Physics::World().SyncTransforms();
            return 0;
        });
    }
    // Moves phone i's whole avatar (body, character models and their hit colliders) to
    // `at`, its spawn protection lifted, and waits until every phone's copy stands there.
    void PlaceAvatar(size_t i, Vector3 at) {
        On(i, [&] {
            NetworkPlayer& avatar = Hunter(i);
            avatar.resetfpsPlayer();
            avatar.transform().setPosition(at);
            return 0;
        });
        const int actor = NetworkClient::Of(device(i)).localActor();
        const bool followed = AdvanceUntil(
            [&] {
                for (size_t viewer = 0; viewer < net.size(); ++viewer) {
                    const NetworkPlayer* copy =
                        On(viewer, [&] { return GameManager::GetNetWorkPlayer(PlayerRef{actor}); });
                    if (copy == nullptr ||
                        Math::Distance(copy->transform().position(), at) > 0.05f) {
                        return false;
                    }
                }
                return true;
            },
            3);
        EXPECT_TRUE(followed) << "the copies of phone " << i << "'s avatar did not follow";
    }
    // On phone `viewer`, the body the bots there aim at for phone `owner`'s hunter.
    GameObject* HunterBodyOn(size_t viewer, size_t owner) {
        const int actor = NetworkClient::Of(device(owner)).localActor();
        return On(viewer, [&]() -> GameObject* {
            NetworkPlayer* avatar = GameManager::GetNetWorkPlayer(PlayerRef{actor});
            if (avatar == nullptr) return nullptr;
            if (avatar->IsMine()) return avatar->fpsPlayer.get();
            return avatar->SelectedModel();
        });
    }

    // A static wall (scenery layer) on phone i, `size` wide, standing at `base`.
    void Wall(size_t i, Vector3 base, Vector3 size) {
        On(i, [&] {
            GameObject& wall = device(i).world().Create("Wall");
            wall.transform().setPosition(base + Vector3(0, size.y / 2, 0));
            BoxCollider& box = wall.AddComponent<BoxCollider>();
            box.setSize(size);
            box.setStatic(true);
            return 0;
        });
    }

    void CompleteTutorial() {
        for (size_t i = 0; i < net.size(); ++i) {
            On(i, [] {
                Constants::IsGameplayTutorialComplete(true);
                return 0;
            });
        }
    }

    // Places a bot and faces it along +z (or `yaw` degrees), without waiting for crowd steps.
    void Place(AI& bot, Vector3 at, float yaw = 0) {
        On(OwnerPhone(bot), [&] {
            if (bot.agent) {
                bot.agent->Warp(at);
            } else {
                bot.transform().setPosition(at);
            }
            bot.transform().setRotation(Math::Euler(0, yaw, 0));
            Physics::World().SyncTransforms();
            return 0;
        });
    }
    size_t OwnerPhone(const AI& bot) {
        for (size_t i = 0; i < net.size(); ++i) {
            if (&bot.gameObject().world() == &device(i).world()) return i;
        }
        return 0;
    }
    double Now(size_t i = 0) { return device(i).time().time; }
    int AnimState(const AI& bot) {
        return bot.animator() != nullptr ? bot.animator()->GetInteger(AI::kAnimState) : -1;
    }
    bool Logged(size_t i, const std::string& fragment) {
        return device(i).log().Contains(fragment);
    }

    BotMatchOptions options_;
    NetTestWorld net;

  private:
    void JoinRoom() {
        if (!options_.online) {
            ASSERT_EQ(options_.phones, 1) << "the offline room has one phone";
            On(0, [&] {
                NetworkClient& client = NetworkClient::Current();
                EXPECT_TRUE(client.SetOfflineMode(true));
                EXPECT_TRUE(client.CreateRoom("solo"));
                return 0;
            });
            return;
        }
        RoomOptions room;
        room.maxPlayers = 4;
        net.CreateRoom(0, "hunt", room);
        for (int i = 1; i < options_.phones; ++i)
            net.JoinRoom(static_cast<size_t>(i), "hunt");
        net.Settle();
    }

    void RegisterContent(size_t i) {
        On(i, [&] {
            Device& d = device(i);
            Constants::IsGameplayTutorialComplete(false);
            Constants::PlayTutorialHuntOnline(true);
            // The phones' hunters stand still and hold fire: automatic fire (on by default)
            // would shoot the bots that walk under their crosshairs.
            ProfileKeys::AutoShoot.Write(false);
            RegisterMatchContent(d);
            RegisterBotTemplates(d);
            return 0;
        });
    }

    void BuildScene(size_t i) {
        On(i, [&] {
            Device& d = device(i);
            NavWorld& nav = d.Service<NavWorld>();
            nav.SetNavMesh(options_.pen ? BotFloorWithPen() : BotFloor());
            World& world = d.world();
            if (options_.pen) {
                AddPenWalls([&](Vector3 base, Vector3 size) {
                    GameObject& wall = world.Create("PenWall");
                    wall.transform().setPosition(base + Vector3(0, size.y / 2, 0));
                    BoxCollider& box = wall.AddComponent<BoxCollider>();
                    box.setSize(size);
                    box.setStatic(true);
                });
            }
            GameObject& npcManager = world.Create(NpcRegistry::kObjectName);
            npcManager.AddComponent<NpcRegistry>();
            BuildScope build(world);
            UIManager& hud = BuildMatchHud(world);
            hud.ItemSpawnPositions = {ItemSpawnPosition{Vector3(50, 0, 50), Math::Euler(0, 90, 0)}};
            GameObject& managerObject = world.Create("GameManager");
            managerObject.AddComponent<NetworkView>().SetSceneViewId(kMatchManagerViewId);
            GameManager& manager = managerObject.AddComponent<GameManager>();
            manager.FPSSpawnPoint = {options_.hunterSpawn};
            WireMatchNotifications(manager, hud);
            AIManager& population = managerObject.AddComponent<AIManager>();
            population.tutorialBotTemplate = "FPSBot";
            for (size_t r = 0; r < options_.routes.size(); ++r) {
                GameObject& routeObject = world.Create("Route" + std::to_string(r));
                WaypointGroup& group = routeObject.AddComponent<WaypointGroup>();
                group.wayPoints = options_.routes[r];
                population.WayPoints.emplace_back(group);
            }
            return 0;
        });
    }
};

}  // namespace pinehunt::testing
