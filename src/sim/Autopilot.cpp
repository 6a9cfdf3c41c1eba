#include "sim/Autopilot.h"

#include "match/GameManager.h"
#include "match/NetworkPlayer.h"
#include "platform/engine/Engine.h"
#include "platform/kits/creature/CreatureAI.h"
#include "platform/kits/player/FirstPersonBody.h"
#include "platform/kits/player/Weapon.h"
#include "platform/kits/player/WeaponSet.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Layers.h"
#include "platform/physics/PhysicsWorld.h"
#include "profile/Constants.h"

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

void Autopilot::Start() {
    NavAgent* agent = gameObject().GetComponent<NavAgent>();
    if (agent == nullptr) {
        agent = &gameObject().AddComponent<NavAgent>();
        agent->setSpeed(4.5f);
        agent->setStoppingDistance(2);
    }
    agent_ = agent;
    if (!agent->isOnNavMesh()) agent->Warp(transform().position());
    nextThinkAt_ = Time::time() + RandomRange::Range(0.0f, thinkInterval);
}

void Autopilot::Update() {
    if (Time::time() < nextThinkAt_) return;
    nextThinkAt_ = Time::time() + thinkInterval;
    Think();
}

void Autopilot::LateUpdate() {
    // After the agent moved this frame: aim from where the body now stands.
    AimAndFire();
}

void Autopilot::Think() {
    LookAfterItself();
    NetworkPlayer* p = player();
    if (p == nullptr || p->body() == nullptr || p->body()->isDead()) return;
    ChooseTarget();
    Move();
}

void Autopilot::ChooseTarget() {
    if (target_ && !target_->isDead() &&
        Math::Distance(target_->transform().position(), BodyPosition()) <= searchRadius) {
        return;
    }
    target_.reset();
    float best = searchRadius;
    for (CreatureAI* c : CurrentWorld().FindObjectsOfType<CreatureAI>()) {
        if (c->isDead()) continue;
        const float d = Math::Distance(c->transform().position(), BodyPosition());
        if (d < best) {
            best = d;
            target_ = c;
        }
    }
}

void Autopilot::Move() {
    NavAgent* agent = agent_.get();
    if (agent == nullptr) return;
    if (!agent->isOnNavMesh() && !agent->Warp(BodyPosition())) return;
    if (CreatureAI* t = target_.get()) {
        wanderPoint_.reset();
        const Vector3 to = t->transform().position();
        if (Math::Distance(to, BodyPosition()) > engageDistance) {
            agent->setIsStopped(false);
            agent->SetDestination(to);
        } else {
            agent->setIsStopped(true);
        }
        return;
    }
    // Nothing to hunt: walk between the hunter spawn points.
    GameManager* manager = GameManager::instance();
    if (manager == nullptr || manager->FPSSpawnPoint.empty()) return;
    if (!wanderPoint_ || Math::Distance(*wanderPoint_, BodyPosition()) < 4) {
        const auto& points = manager->FPSSpawnPoint;
        wanderPoint_ =
            points[static_cast<size_t>(RandomRange::Range(0, static_cast<int>(points.size())))];
    }
    agent->setIsStopped(false);
    agent->SetDestination(*wanderPoint_);
}

void Autopilot::AimAndFire() {
    NetworkPlayer* p = player();
    CreatureAI* t = target_.get();
    if (p == nullptr || t == nullptr || t->isDead() || p->body() == nullptr ||
        p->body()->isDead()) {
        return;
    }
    WeaponSet* weapons = p->weapons();
    GameObject* camera = p->fpsCamera.get();
    if (weapons == nullptr || camera == nullptr) return;
    Weapon* weapon = weapons->currentWeaponBehaviour();
    if (weapon == nullptr || weapon->unarmed()) return;
    // Between two shots there is nothing to decide (and no sight ray to pay for).
    if (Time::time() - weapon->lastFireTime < weapon->fireRate()) return;

    const Vector3 eye = BodyPosition() + Vector3(0, kEyeHeight, 0);
    const Vector3 aimAt = t->transform().position() + Vector3(0, kAimHeight, 0);
    const float distance = Math::Distance(eye, aimAt);
    if (distance > weapon->range()) return;
    const Vector3 direction = Math::Normalize(aimAt - eye);
    camera->transform().setRotation(Math::LookRotation(direction));
    // Only at what it can see: a tree or a house in between saves the ammunition.
    const LayerMask sight = LayerMask::Of({Layers::Default, Layers::Buildings, Layers::Animals,
                                           Layers::AnimalInterface, Layers::Monsters});
    if (auto hit = Physics::Raycast(eye, direction, distance, sight)) {
        if (hit->root.get() != &t->gameObject() && hit->gameObject.get() != &t->gameObject()) {
            return;
        }
    }
    if (weapons->FireCurrent() == FireOutcome::Fired) ++DeviceStats().shots;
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
