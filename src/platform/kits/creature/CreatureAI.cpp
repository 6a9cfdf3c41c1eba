/*
 * Carries a creature through setup, the check of who thinks for it, death and resets. Awake fixes
 * its health and weapon distances, Start its spawn point and first timers, and Update hands the
 * clock to Think only while the creature is alive and thought for here. The mover is optional, so
 * each direct use of it is guarded by a null test. Once dead_ is set nothing here clears it, and
 * both kinds of reset leave such a creature as it is.
 */
#include "platform/kits/creature/CreatureAI.h"

#include <algorithm>

#include "platform/engine/Clock.h"
#include "platform/engine/Device.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/kits/creature/NavAgentMover.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Collider.h"

namespace pinehunt {

CreatureAI::~CreatureAI() = default;

// The early return avoids a division by zero; otherwise 25 health of 100 gives 0.25. The result is
// not clamped, so it exceeds 1 if currentHealth is above startingHealth.
float CreatureAI::healthFraction() const {
    if (startingHealth <= 0) return 0.0f;
    return static_cast<float>(currentHealth) / static_cast<float>(startingHealth);
}

void CreatureAI::Awake() {
    // A mover installed earlier through setMover is kept.
    if (!mover_) {
        if (auto* agent = GetComponent<NavAgent>())
            mover_ = std::make_unique<NavAgentMover>(*agent);
    }
    animation_.Bind(GetComponent<Animator>());
    // Corrected before the copy to currentHealth below, so the creature does not begin with zero
    // or negative health.
    if (startingHealth <= 0) {
        Log::Error("Creature '{}' has a starting health of {}; it is set to 1", AIName,
                   startingHealth);
        startingHealth = 1;
    }
    currentHealth = startingHealth;
    attackDistance = ReachOf(weaponType);
    tooCloseDistance = TooCloseOf(weaponType);
}

void CreatureAI::Start() {
    // A navigation agent added after this component woke is picked up here.
    if (!mover_) {
        if (auto* agent = GetComponent<NavAgent>())
            mover_ = std::make_unique<NavAgentMover>(*agent);
    }
    // A point given through setSpawnPoint before Start wins over the object's position.
    if (!spawnPointSet_) spawnPoint_ = transform().position();
    const double now = Time::time();
    Random& random = Device::current().random();
    // Spread the searches of creatures made in the same frame over the interval.
    nextDetection_ = now + random.Range(0.0f, std::max(detectionInterval, 0.0f));
    // The first pause is drawn from zero up to the maximum, ignoring wanderWaitMin: with 5
    // seconds, a creature started at 10 idles until some moment between 10 and 15. A negative
    // setting counts as 0.
    idleUntil_ = now + random.Range(0.0f, std::max(wanderWaitMax, 0.0f));
    if (mover_) {
        mover_->setSpeed(walkSpeed);
        mover_->setStoppingDistance(stoppingDistance);
    }
}

void CreatureAI::setAuthority(std::function<bool()> check, const uint64_t* changes) {
    authorityCheck_ = std::move(check);
    authorityChanges_ = changes;
    // Forgets the old check's answer, which would otherwise survive whenever the new count happens
    // to equal the one last seen.
    authorityKept_ = false;
}

bool CreatureAI::thinksHere() const {
    if (!authorityCheck_) return true;
    if (authorityChanges_ == nullptr) return authorityCheck_();
    if (!authorityKept_ || *authorityChanges_ != authoritySeen_) {
        // The count is noted before the check runs, so a change made during the check is noticed
        // at the next call.
        authoritySeen_ = *authorityChanges_;
        authorityAnswer_ = authorityCheck_();
        authorityKept_ = true;
    }
    return authorityAnswer_;
}

void CreatureAI::Update() {
    const bool here = thinksHere();
    if (here != thoughtHere_) {
        // A copy that mirrors another phone's creature moves with the stream, not by its
        // agent: the agent leaves this phone's crowd until the creature is thought for
        // here (after a hand-over of the master client).
        thoughtHere_ = here;
        // A dead creature's mover was switched off by EnterDeadState and must not come back on
        // when authority moves here.
        if (mover_ && !dead_) mover_->SetActive(here);
    }
    if (dead_ || !here) return;
    Think(Time::time(), Time::deltaTime());
}

NavAgent* CreatureAI::navAgent() const {
    if (auto* nav = dynamic_cast<NavAgentMover*>(mover_.get())) return nav->agent();
    return nullptr;
}

void CreatureAI::setSpawnPoint(Vector3 point) {
    spawnPoint_ = point;
    spawnPointSet_ = true;
}

void CreatureAI::EnterDeadState() {
    if (dead_) return;
    // Set before anything else, so a listener of onDeadStateEntered that calls this again returns
    // at once.
    dead_ = true;
    state_ = CreatureState::Dead;
    detectionOn_ = false;
    swing_.reset();
    impacts_.clear();
    if (mover_) mover_->SetActive(false);
    for (Collider* collider : gameObject().GetComponents<Collider>()) {
        collider->setEnabled(false);
    }
    animation_.SetSpeed(0);
    animation_.SetCombatActive(false);
    if (deathType == CreatureDeathType::Animation) {
        animation_.ResetTrigger(CreatureAnimatorParameters::Hit);
        animation_.ResetTrigger(CreatureAnimatorParameters::Attack);
        animation_.Trigger(CreatureAnimatorParameters::Dead);
        animation_.SetBool(CreatureAnimatorParameters::IsDead, true);
    }
    if (Image* icon = HealthIcon.get()) icon->color = Color{0.5f, 0.5f, 0.5f, icon->color.a};
    onDeadStateEntered.Invoke();
}

void CreatureAI::PlayDeathSound() {
    if (deathSound.empty()) return;
    if (auto* source = GetComponent<AudioSource>()) source->PlayOneShot(deathSound);
}

void CreatureAI::ResetToDefaultState() {
    if (dead_) return;
    state_ = CreatureState::Idle;
    swing_.reset();
    impacts_.clear();
    hitUntil_ = 0;
    hasDestination_ = false;
    nextFleePlan_ = 0;
    idleUntil_ = Time::time();
    if (mover_) {
        mover_->ResetPath();
        mover_->setIsStopped(false);
        mover_->setStoppingDistance(stoppingDistance);
    }
    animation_.SetCombatActive(false);
}

void CreatureAI::ResetToSpawn(Vector3 point) {
    if (dead_) {
        Log::Warning("Creature '{}' is dead and cannot be reset", AIName);
        return;
    }
    // The order matters: ResetToDefaultState sets Idle and clears the path, so the Return state
    // and the walk home have to be set after it.
    ClearTarget();
    ResetToDefaultState();
    currentHealth = startingHealth;
    RefreshHealthBar();
    returnPoint_ = point;
    state_ = CreatureState::Return;
    MoveTo(point, runSpeed, stoppingDistance);
}

void CreatureAI::ResetToSpawn() {
    ResetToSpawn(spawnPoint_);
}

void CreatureAI::ResumeMovement() {
    if (mover_) mover_->setIsStopped(false);
}

}  // namespace pinehunt
