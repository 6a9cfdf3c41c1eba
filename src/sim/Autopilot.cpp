#include "sim/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "combat/HunterControls.h"
#include "content/ControlsContent.h"
#include "content/ForestMap.h"
#include "match/GameManager.h"
#include "match/NetworkPlayer.h"
#include "platform/engine/Engine.h"
#include "platform/kits/creature/CreatureAI.h"
#include "platform/kits/player/BodyWalker.h"
#include "platform/kits/player/FirstPersonBody.h"
#include "platform/kits/player/ShotRay.h"
#include "platform/kits/player/GroundProbe.h"
#include "platform/kits/player/LookControl.h"
#include "platform/kits/player/Weapon.h"
#include "platform/kits/player/WeaponSet.h"
#include "platform/nav/NavWorld.h"
#include "platform/net/NetworkClient.h"
#include "platform/physics/Layers.h"
#include "profile/Constants.h"
#include "sim/GunReach.h"

namespace pinehunt {

namespace {
// Where a shot at a creature aims: its body, not its feet.
constexpr float kAimHeight = 1.0f;
constexpr float kEyeHeight = 1.6f;
const DeviceLocal<AutopilotStats> g_stats;
}  // namespace

AutopilotStats& Autopilot::DeviceStats() {
    return g_stats.get();
}

void Autopilot::Buy(const char* purchase) {
    GameManager* manager = GameManager::instance();
    if (manager == nullptr) return;
    const int before = Constants::Coins();
    manager->coinPurchase(purchase);
    const int spent = before - Constants::Coins();
    DeviceStats().coinsSpent += spent;
    if (spent > 0) ++DeviceStats().purchasesByItem[purchase];
}

NetworkPlayer* Autopilot::player() const {
    return GetComponent<NetworkPlayer>();
}

Vector3 Autopilot::BodyPosition() const {
    return transform().position();
}

namespace {
// The touch controls of the match HUD it plays.
struct Controls {
    std::string stick, lookPad, fire, reload;
    float lookPixelsToInput = 0.1f;
};

const Controls& HudControls() {
    // Immutable content, read once per process.
    static const Controls controls = [] {
        const ControlsContent& content = ControlsContent::Shared();
        Controls c;
        c.lookPad = content.lookPad;
        c.lookPixelsToInput = content.lookSensitivity;
        for (const ControlLayoutEntry& entry : content.controls) {
            if (entry.stick && c.stick.empty()) c.stick = entry.name;
            if (entry.button == HunterControls::kFire) c.fire = entry.name;
            if (entry.button == HunterControls::kReload) c.reload = entry.name;
        }
        return c;
    }();
    return controls;
}

// How close to a route corner counts as there.
constexpr float kCornerReached = 1.5f;
// A new route when the goal has moved this far.
constexpr float kReplanDistance = 3.0f;
}  // namespace

LookControl* Autopilot::look() const {
    NetworkPlayer* p = player();
    GameObject* camera = p != nullptr ? p->fpsCamera.get() : nullptr;
    return camera != nullptr ? camera->GetComponent<LookControl>() : nullptr;
}

Vector3 Autopilot::Eye() const {
    NetworkPlayer* p = player();
    GameObject* camera = p != nullptr ? p->fpsCamera.get() : nullptr;
    return camera != nullptr ? camera->transform().position()
                             : BodyPosition() + Vector3(0, kEyeHeight, 0);
}

void Autopilot::Start() {
    // The walker stands on the forest's terrain while it walks.
    BodyWalker* walker = GetComponent<BodyWalker>();
    if (walker != nullptr && !walker->ground) {
        if (auto terrain = ForestMap::Shared().terrain(); terrain && terrain->Valid())
            walker->ground = std::make_shared<HeightGridGround>(terrain);
    }
    if (NetworkPlayer* p = player()) {
        if (WeaponSet* weapons = p->weapons())
            weapons->fired.AddListener([](Weapon&) { ++DeviceStats().shots; });
    }
    nextThinkAt_ = Time::time() + RandomRange::Range(0.0f, thinkInterval);
}

void Autopilot::OnDisable() {
    touch_.ReleaseAll();
}

void Autopilot::Update() {
    if (Time::time() >= nextThinkAt_) {
        nextThinkAt_ = Time::time() + thinkInterval;
        Think();
    }
    NetworkPlayer* p = player();
    if (p == nullptr || p->body() == nullptr || p->body()->isDead()) {
        touch_.ReleaseAll();
        return;
    }
    Steer();
    AimAndFire();
}

void Autopilot::Think() {
    sightBlocked_ = false;  // look again
    LookAfterItself();
    UseItems();
    ChatNowAndThen();
    VisitShop();
    NetworkPlayer* p = player();
    if (p == nullptr || p->body() == nullptr || p->body()->isDead()) return;
    ChooseTarget();
    PlanRoute();
}

void Autopilot::ChooseTarget() {
    // A lone hunter takes on only what the gun in hand can finish with the shots it carries
    // (a player with a double barrel hunts animals, not a monster of thousands of hit
    // points); the nearest of those, else the nearest of all. With others in the room the
    // nearest creature: a monster falls to the team. A creature it has started on (hurt)
    // is followed up.
    const float carried = CarriedDamage();
    const bool alone = Alone();
    if (target_ && !target_->isDead() &&
        Math::Distance(target_->transform().position(), BodyPosition()) <= searchRadius &&
        (!alone || static_cast<float>(target_->currentHealth) <= carried ||
         target_->currentHealth < target_->startingHealth)) {
        return;
    }
    target_.reset();
    float best = searchRadius;
    bool bestFinishable = false;
    for (CreatureAI* c : CurrentWorld().FindObjectsOfType<CreatureAI>()) {
        if (c->isDead()) continue;
        const float d = Math::Distance(c->transform().position(), BodyPosition());
        if (d > searchRadius) continue;
        const bool finishable = alone && static_cast<float>(c->currentHealth) <= carried;
        if (finishable != bestFinishable ? finishable : d < best) {
            best = d;
            bestFinishable = finishable;
            target_ = c;
        }
    }
}

bool Autopilot::Alone() const {
    const NetRoom* room = NetworkClient::Current().room();
    return room == nullptr || room->players().size() <= 1;
}

float Autopilot::CarriedDamage() const {
    NetworkPlayer* p = player();
    WeaponSet* weapons = p != nullptr ? p->weapons() : nullptr;
    Weapon* weapon = weapons != nullptr ? weapons->currentWeaponBehaviour() : nullptr;
    if (weapon == nullptr || weapon->unarmed()) return 0;
    const float shots = static_cast<float>(std::max(weapon->bulletsLeft, 0)) +
                        static_cast<float>(std::max(weapon->ammo, 0));
    return shots * weapon->damage();
}

void Autopilot::PlanRoute() {
    std::optional<Vector3> goal = PickupGoal();
    if (goal) {
        wanderPoint_.reset();
    } else if (CreatureAI* t = target_.get()) {
        wanderPoint_.reset();
        const Vector3 to = t->transform().position();
        if (Math::Distance(to, BodyPosition()) > Reach().closeIn) goal = to;
    } else if (GameManager* manager = GameManager::instance();
               manager != nullptr && !manager->FPSSpawnPoint.empty()) {
        // Nothing to hunt: walk between the hunter spawn points.
        if (!wanderPoint_ || Math::Distance(*wanderPoint_, BodyPosition()) < 4) {
            const auto& points = manager->FPSSpawnPoint;
            wanderPoint_ =
                points[static_cast<size_t>(RandomRange::Range(0, static_cast<int>(points.size())))];
        }
        goal = wanderPoint_;
    }
    if (!goal) {
        route_ = NavPath{};
        routeGoal_.reset();
        return;
    }
    if (routeGoal_ && Math::Distance(*routeGoal_, *goal) < kReplanDistance &&
        nextCorner_ < route_.corners.size()) {
        return;
    }
    routeGoal_ = goal;
    route_ = Navigation::World().CalculatePath(BodyPosition(), *goal);
    nextCorner_ = 1;
    if (route_.status == NavPathStatus::Invalid) {
        // Off the mesh: straight at the goal.
        route_.corners = {BodyPosition(), *goal};
    }
}

GunReach Autopilot::Reach() const {
    NetworkPlayer* p = player();
    WeaponSet* weapons = p != nullptr ? p->weapons() : nullptr;
    Weapon* weapon = weapons != nullptr ? weapons->currentWeaponBehaviour() : nullptr;
    if (weapon == nullptr || weapon->unarmed()) return GunReach{engageDistance, 0};
    // A monster is kept at the engage distance whatever the gun: walking up to one that
    // strikes for tens of points is how a hunter dies. In a team the hunters keep their
    // distance too and shoot together from it (closing in there cost the team kills).
    const CreatureAI* t = target_.get();
    if (!Alone() || (t != nullptr && t->bigFootType != bigFootType::Animal)) {
        return GunReach{engageDistance, weapon->range()};
    }
    return ReachOf(weapon->range(), engageDistance);
}

void Autopilot::TurnTowards(Vector3 point, bool level) {
    LookControl* l = look();
    if (l == nullptr || l->sensitivity <= 0) return;
    const Vector3 to = point - Eye();
    const float flat = glm::length(Vector2(to.x, to.z));
    if (flat < 0.01f) return;
    const float yaw = glm::degrees(std::atan2(to.x, to.z));
    const float pitch = level ? 0.0f : glm::degrees(std::atan2(to.y, flat));
    const float turnYaw = Math::Clamp(Math::DeltaAngle(l->yaw(), yaw), -turnPerFrame, turnPerFrame);
    const float turnPitch =
        Math::Clamp(pitch - (l->pitch() + l->recoil()), -turnPerFrame, turnPerFrame);
    if (std::abs(turnYaw) < 0.05f && std::abs(turnPitch) < 0.05f) return;
    const float pixelsPerDegree = 1.0f / (HudControls().lookPixelsToInput * l->sensitivity);
    touch_.Swipe(HudControls().lookPad, Vector2(turnYaw, turnPitch) * pixelsPerDegree);
}

void Autopilot::Steer() {
    const Controls& controls = HudControls();
    if (ReachPickup()) {
        touch_.PushStick(controls.stick, {0, 0}, ControlsContent::Shared().stickRadius);
        return;
    }
    CreatureAI* t = target_.get();
    const bool aiming = t != nullptr && !t->isDead();
    if (aiming) TurnTowards(t->transform().position() + Vector3(0, kAimHeight, 0), false);

    // Along the route: past the corners already reached, towards the next one.
    while (nextCorner_ < route_.corners.size() &&
           Math::Distance(route_.corners[nextCorner_], BodyPosition()) < kCornerReached) {
        ++nextCorner_;
    }
    if (nextCorner_ >= route_.corners.size()) {
        touch_.PushStick(controls.stick, {0, 0}, ControlsContent::Shared().stickRadius);
        return;
    }
    const Vector3 corner = route_.corners[nextCorner_];
    if (!aiming) TurnTowards(corner + Vector3(0, kEyeHeight, 0), true);
    // The stick is pushed where the corner lies, seen from the way the body faces.
    const Vector3 local = transform().InverseTransformDirection(corner - BodyPosition());
    Vector2 push(local.x, local.z);
    const float length = glm::length(push);
    if (length < 0.01f) return;
    push /= length;
    touch_.PushStick(controls.stick, push, ControlsContent::Shared().stickRadius);
}

void Autopilot::AimAndFire() {
    const Controls& controls = HudControls();
    NetworkPlayer* p = player();
    CreatureAI* t = target_.get();
    WeaponSet* weapons = p != nullptr ? p->weapons() : nullptr;
    Weapon* weapon = weapons != nullptr ? weapons->currentWeaponBehaviour() : nullptr;
    GameObject* camera = p != nullptr ? p->fpsCamera.get() : nullptr;
    bool fire = false;
    if (t != nullptr && !t->isDead() && weapon != nullptr && !weapon->unarmed() &&
        camera != nullptr) {
        if (weapon->bulletsLeft <= 0 && weapon->ammo > 0 && !weapon->nonReloadWeapon() &&
            !weapon->doReload()) {
            touch_.Tap(controls.reload);
        }
        const Vector3 eye = Eye();
        const Vector3 aimAt = t->transform().position() + Vector3(0, kAimHeight, 0);
        const float distance = Math::Distance(eye, aimAt);
        const Vector3 direction = Math::Normalize(aimAt - eye);
        // Under the crosshair: within about a body's width at that distance.
        const float offAim = Math::Angle(camera->transform().forward(), direction);
        const float tolerance = glm::degrees(std::atan2(0.8f, std::max(distance, 1.0f)));
        if (distance <= Reach().fireWithin && offAim <= tolerance) {
            // Only at what it can see: a tree or a house in between saves the ammunition, and a
            // hunter in the line of fire (every copy of an avatar can be shot) is not shot. A
            // blocked view is looked at again at the next decision, not every frame.
            fire = !sightBlocked_;
            const LayerMask sight =
                LayerMask::Of({Layers::Default, Layers::Buildings, Layers::Animals,
                               Layers::AnimalInterface, Layers::Monsters, Layers::Players});
            if (fire) {
                if (auto hit = NearestHitExcept(eye, direction, distance, sight, &p->gameObject())) {
                    if (hit->root.get() != &t->gameObject() &&
                        hit->gameObject.get() != &t->gameObject()) {
                        fire = false;
                        sightBlocked_ = true;
                    }
                }
            }
        }
    }
    if (fire) {
        touch_.Hold(controls.fire);
    } else {
        touch_.Release(controls.fire);
    }
}

void Autopilot::LookAfterItself() {
    NetworkPlayer* p = player();
    GameManager* manager = GameManager::instance();
    if (p == nullptr || manager == nullptr || p->body() == nullptr) return;
    FirstPersonBody& body = *p->body();
    if (body.isDead()) {
        if (diedAt_ < 0) diedAt_ = Time::time();
        if (Time::time() - diedAt_ >= reviveDelay &&
            Constants::Coins() >= GameManager::kCoinPurchasePrice) {
            diedAt_ = -1;
            ++DeviceStats().revives;
            Buy("Revive");  // the avatar is replaced; this one goes
        }
        return;
    }
    diedAt_ = -1;
    const int spare = Constants::Coins() - coinReserve;
    if (spare < GameManager::kCoinPurchasePrice ||
        Time::time() - lastPurchaseAt_ < purchaseInterval) {
        return;
    }
    WeaponSet* weapons = p->weapons();
    Weapon* weapon = weapons != nullptr ? weapons->currentWeaponBehaviour() : nullptr;
    const char* purchase = nullptr;
    if (body.hitPoints < healBelow) {
        purchase = "Health";
    } else if (weapon != nullptr && !weapon->unarmed() && weapon->IsEmpty()) {
        purchase = "Ammo";
    }
    if (purchase == nullptr) return;
    lastPurchaseAt_ = Time::time();
    ++DeviceStats().purchases;
    Buy(purchase);
}

}  // namespace pinehunt
