// The bot's set-up, registration, arming and small operations.

#include "creatures/AI.h"

#include <algorithm>

#include "creatures/AI_Health.h"
#include "creatures/AI_QuestMarkerSeam.h"
#include "match/MatchRules.h"
#include "match/NetworkPlayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/media/Animator.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/kits/player/BodyWalker.h"
#include "platform/kits/player/FirstPersonBody.h"
#include "platform/kits/player/NpcRegistry.h"
#include "platform/kits/player/SoldierHealth.h"
#include "platform/kits/player/SoldierWeaponFire.h"
#include "platform/nav/NavAgent.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/Collider.h"

namespace pinehunt {

namespace {

// Fully 3D, no Doppler, no effects, linear fall-off to 10 units, silent until asked.
AudioSource& AddBotSoundSource(GameObject& object, float volume) {
    // Each call adds a new component, so the caller must check that it has no source yet.
    AudioSource& source = object.AddComponent<AudioSource>();
    source.playOnAwake = false;
    source.setSpatialBlend(1);
    source.pitch = 1;
    source.dopplerLevel = 0;
    source.bypassEffects = true;
    source.bypassListenerEffects = true;
    source.bypassReverbZones = true;
    source.rolloffMode = AudioRolloffMode::Linear;
    source.maxDistance = AI::kSoundMaxDistance;
    source.setVolume(volume);
    return source;
}

}  // namespace

// --- Engine hooks ------------------------------------------------------------------------

void AI::Awake() {
    // A bot without a network view simply has no team message to receive.
    if (NetworkView* view = GetComponent<NetworkView>()) {
        view->RegisterRpc("SyncTeam", this, &AI::SyncTeam);
    }
}

// Runs at each enabling, so it resets the timers and looks up its components again. The model is
// found before the last step, since SetAnimState does nothing without an animator.
void AI::OnEnable() {
    // Home and timers.
    startPosition = transform().position();
    timeout = 0;
    attackedTime = -16;
    collisionsIgnored_ = false;
    // Footsteps and voice, once per bot (enabling again keeps the sources).
    if (!footstepSource_) footstepSource_ = AddBotSoundSource(gameObject(), footStepVol);
    if (!voiceSource_) voiceSource_ = AddBotSoundSource(gameObject(), vocalVol);
    // What the sight ray tests.
    searchMask = kSearchMask;
    // The animated model.
    if (!objectWithAnims) objectWithAnims = gameObject();
    animator_ = objectWithAnims->GetComponent<Animator>();
    // Falls back to the first animator anywhere below the bot, inactive children included.
    if (!animator_) animator_ = GetComponentInChildren<Animator>(true);
    // The local hunter, the bot's own gun, health and colliders.
    FindLocalHunter();
    weaponFire_ = GetComponent<SoldierWeaponFire>();
    soldierHealth_ = GetComponent<SoldierHealth>();
    // Emptied first, or a second enabling would list each collider twice.
    colliders.clear();
    for (Collider* c : gameObject().GetComponentsInChildren<Collider>(true))
        colliders.emplace_back(c);
    // Full attack range, standing idle.
    attackRangeAmt = attackRange;
    SetAnimState(Idle);
}

void AI::Start() {
    // Makes a repeated call harmless: the bot registers, announces its id and joins the population
    // once.
    if (registered_) return;
    registered_ = true;
    if (NpcRegistry* registry = NpcRegistry::Find(gameObject().world())) {
        registry->Register(gameObject(), NpcFaction::Hunters);
    } else {
        Log::Warning("{}: there is no \"{}\" to register with", name(), NpcRegistry::kObjectName);
    }
    agent = GetComponent<NavAgent>();
    NetworkView* view = GetComponent<NetworkView>();
    // Only the owner announces the id; the other phones take it in through SyncTeam. It goes out
    // as it stands now, and a later SetUpFromPopulation does not send it again.
    if (view != nullptr && view->networked() && view->IsMine()) {
        view->RPC("SyncTeam", RpcTarget::OthersBuffered, RpcBuffering::State, AIid);
    }
    RegisterWithPopulation();
}

void AI::Update() {
    // A copy of the master's bot moves with the stream: its agent stays out of this
    // phone's crowd (where the stream's moves would re-place it every frame). The bot's
    // spawn routine turns it on again if this phone takes the bots over.
    NavAgent* nav = agent.get();
    if (nav != nullptr && nav->enabled() && !DrivesBots()) nav->setEnabled(false);
}

void AI::RegisterWithPopulation() {
    if (AIManager* population = AIManager::Instance()) {
        population->AddBot(*this);
    } else {
        Log::Warning("{}: no bot population to join", name());
    }
}

// Also clears out entries whose bot is already gone. Does nothing when there is no population.
void AI::LeavePopulation() {
    AIManager* population = AIManager::Instance();
    if (population == nullptr) return;
    auto& list = population->AIPlayerBots;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [this](const Ref<Component>& r) { return !r || r.get() == this; }),
               list.end());
}

// Builds a new list at each call, leaving out entries that are gone or are not an AI. The pointers
// own nothing, so use them at once and do not keep them.
std::vector<AI*> AI::PopulationBots() {
    std::vector<AI*> out;
    if (AIManager* population = AIManager::Instance()) {
        for (const Ref<Component>& entry : population->AIPlayerBots) {
            if (auto* bot = dynamic_cast<AI*>(entry.get())) out.push_back(bot);
        }
    }
    return out;
}

void AI::SetUpFromPopulation(WaypointGroup* route, int32_t id, const std::string& name) {
    waypointGroup = route;
    AIid = id;
    AIName(name);
}

// On a route of 4 points the indices 0 to 3 give a position; -1, 4 or a missing route give
// nothing.
std::optional<Vector3> AI::WaypointPosition(int index) const {
    const WaypointGroup* route = waypointGroup.get();
    if (route == nullptr || index < 0 || index >= static_cast<int>(route->wayPoints.size())) {
        return std::nullopt;
    }
    return route->wayPoints[static_cast<size_t>(index)];
}

int AI::RouteLength() const {
    const WaypointGroup* route = waypointGroup.get();
    return route != nullptr ? static_cast<int>(route->wayPoints.size()) : 0;
}

void AI::OnDestroy() {
    if (NpcRegistry* registry = NpcRegistry::Find(gameObject().world())) {
        registry->Unregister(gameObject());
    }
    // At this point the bot is still in the population list; LeavePopulation takes it out
    // afterwards.
    if (BotHealth* health = GetComponent<BotHealth>()) BotQuestMarkerSeam::HandOn(*health);
    LeavePopulation();
}

// --- Arming ------------------------------------------------------------------------------

void AI::Init() {
    turning = false;
    FindLocalHunter();
    TargetAIComponent.reset();
    playerAttacked = true;
    // Needs FindLocalHunter to have run first. Without a local hunter the capsule height is 0, and
    // so is the eye height.
    targetEyeHeight = kEyeHeightFactor * LocalCapsuleHeight();
    damaged = true;
    // Only the phone that drives the bots starts the spawn routine, and only for a bot that has
    // not spawned. The fields above are reset in either case.
    if (DrivesBots() && !spawned) {
        // A second Init before the bot has spawned ends the earlier routine, so two spawn routines
        // never run side by side.
        StopAllCoroutines();
        // A shot sequence or a turn cut off by the restart would otherwise block travel
        // and turning for good.
        attackFinished = true;
        cancelRotate = false;
        turnRoutine_ = {};
        spawnedOnMesh_ = false;
        StartCoroutine(SpawnRoutine());
    }
}

// Only records the order and moves nothing itself. The goal replaces startPosition, the home that
// OnEnable stored, and a walking order leaves orderedMove false.
void AI::GoToPosition(Vector3 position, bool runToPos) {
    orderedMove = runToPos;
    cancelRotate = true;
    startPosition = position;
}

void AI::AIName(const std::string& name) {
    aiName_ = name;
    gameObject().setName(name);
}

void AI::SyncTeam(int id) {
    AIid = id;
}

// animInit is true after the first call and false after each later one, while animInitialized
// stays true.
void AI::InitializeAnim() {
    if (!animInitialized) {
        animInitialized = true;
        animInit = true;
    } else {
        animInit = false;
    }
}

// --- The local hunter --------------------------------------------------------------------

void AI::FindLocalHunter() {
    // Cleared first, so a search that fails leaves both empty and not pointing at an earlier
    // hunter.
    localFPSPlayerObj.reset();
    FPSWalker.reset();
    const NetworkPlayer* local = MatchRules::LocalAvatar();
    if (local == nullptr) return;
    GameObject* body = local->fpsPlayer.get();
    // The avatar's first-person object is preferred; its body serves when that is not set.
    if (body == nullptr && local->body() != nullptr) body = &local->body()->gameObject();
    if (body == nullptr) return;
    localFPSPlayerObj = body;
    FPSWalker = body->GetComponent<BodyWalker>();
}

// Asks the walker first and then the body object; null when neither has a capsule.
CapsuleCollider* AI::LocalCapsule() const {
    if (BodyWalker* walker = FPSWalker.get(); walker != nullptr && walker->capsule() != nullptr) {
        return walker->capsule();
    }
    if (GameObject* body = localFPSPlayerObj.get()) return body->GetComponent<CapsuleCollider>();
    return nullptr;
}

// Falls back from the walker's height to the capsule's, and to 0 with no hunter, so callers need
// no null check.
float AI::LocalCapsuleHeight() const {
    if (BodyWalker* walker = FPSWalker.get()) return walker->capsuleHeight();
    if (CapsuleCollider* capsule = LocalCapsule()) return capsule->height();
    return 0;
}

// This phone's own hunter is represented by the first-person body, another player's by the
// selected model. The result can be null.
GameObject* AI::HunterBodyOf(const NetworkPlayer& avatar) {
    if (avatar.IsMine()) {
        if (GameObject* body = avatar.fpsPlayer.get()) return body;
        return avatar.body() != nullptr ? &avatar.body()->gameObject() : nullptr;
    }
    return avatar.SelectedModel();
}

// --- Small helpers -----------------------------------------------------------------------

bool AI::DrivesBots() {
    const NetworkClient& client = NetworkClient::Current();
    // Outside a room or in offline mode there is nobody to share with, so this phone drives. In an
    // online room only the master does.
    return !client.inRoom() || client.offlineMode() || client.isMasterClient();
}

float AI::Now() const {
    return static_cast<float>(Time::time());
}

bool AI::InPostShotPause() const {
    // With attackTime at 12 the pause holds at 11.5 and is over at 12.
    return attackTime > Now();
}

void AI::SetAnimState(int state) {
    // A model without this parameter is left alone, so bots with other animators can share the
    // code.
    if (Animator* a = animator_.get(); a != nullptr && a->HasParameter(kAnimState)) {
        a->SetInteger(kAnimState, state);
    }
}

Vector3 AI::EyePosition() const {
    return transform().position() + Math::Up() * eyeHeight;
}

Vector3 AI::EyePointOf(const GameObject& body) const {
    // Follows the body's own up direction, so the point leans with a tilted body, while
    // EyePosition goes straight up in the world.
    return body.transform().position() + body.transform().up() * targetEyeHeight;
}

// Clears the target together with both signs of it, sight and hearing, so no flag outlives the
// target it spoke of.
void AI::ForgetTarget() {
    target.reset();
    TargetAIComponent.reset();
    targetVisible = false;
    heardTarget = false;
}

}  // namespace pinehunt
