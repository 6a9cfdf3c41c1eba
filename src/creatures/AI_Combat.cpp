// Attacking a visible target: voice, chase, turn, the shot sequence and its one shot.

#include <cmath>

#include "creatures/AI.h"
#include "platform/engine/Engine.h"
#include "platform/engine/media/Animator.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/kits/player/SoldierWeaponFire.h"
#include "platform/nav/NavAgent.h"

namespace pinehunt {

namespace {

const AudioClip& Draw(const std::vector<AudioClip>& clips) {
    return clips[static_cast<size_t>(
        Device::current().random().Range(0, static_cast<int>(clips.size())))];
}

}  // namespace

Routine AI::AttackTarget() {
    // Right after the level loaded the hunters are still being placed.
    if (Time::timeSinceLevelLoad() < 1) co_await WaitForSeconds{1};
    for (;;) {
        // No target (a disabled bot target counts as none unless hunting): forget the
        // alarm and leave the attack.
        const bool disabledBotTarget =
            TargetAIComponent && !TargetAIComponent->isActiveAndEnabled() && !huntPlayer;
        if (!target || disabledBotTarget) {
            TargetAIComponent.reset();
            timeout = 0;
            heardPlayer = false;
            heardTarget = false;
            damaged = false;
            co_return;
        }
        // Taunt or alert while engaged.
        PlayVoice();
        // Out of reach: drop the target and walk on.
        const float d = Math::Distance(transform().position(), target->transform().position());
        if (d > attackRangeAmt) {
            target.reset();
            speedAmt = walkSpeed;
            co_return;
        }
        // Remember where the target was last seen, then look again.
        lastVisibleTargetPosition = EyePointOf(*target);
        CanSeeTarget();
        if (target) lastVisibleTargetPosition = EyePointOf(*target);
        if (targetVisible) {
            // Seen: chase from afar, turn and shoot from near.
            timeout = Now() + kPursuitSeconds;
            if (d > shootRange) {
                if (!huntPlayer) SearchTarget(lastVisibleTargetPosition);
            } else {
                if (!turning) {
                    StopCoroutine(turnRoutine_);
                    turnRoutine_ =
                        StartCoroutine(RotateTowards(lastVisibleTargetPosition, 20, 2, true));
                }
                speedAmt = 0;
                SetSpeed(0);
                if (agent) agent->setSpeed(0);
            }
            InitializeAnim();
            speedAmt = runSpeed;
            const float a = AimAngleTo(lastVisibleTargetPosition);
            if (d < shootRange && a < shootAngle) {
                if (attackFinished) {
                    co_await StartCoroutine(Shoot());
                } else {
                    StopMoving();
                }
            }
        } else if (attackFinished || huntPlayer) {
            // Lost: pursue until the timeout, then give up.
            if (Now() < timeout) {
                InitializeAnim();
                speedAmt = runSpeed;
                SetSpeed(runSpeed);
                SearchTarget(lastVisibleTargetPosition);
            } else {
                heardPlayer = false;
                heardTarget = false;
                alertTaunt = false;
                StopMoving();
                target.reset();
                co_return;
            }
        }
        // Next pass: every frame while animating, otherwise at the bots' pass rate.
        if (animInit) {
            co_await NextFrame{};
        } else {
            co_await WaitForSeconds{kPassSeconds};
        }
    }
}

void AI::SearchTarget(Vector3 /*position*/) {
    if (!attackFinished) return;
    if (target) {
        if (huntPlayer) return;
        speedAmt = runSpeed;
        TravelToPoint(target->transform().position());
    } else {
        timeout = 0;
        damaged = false;
    }
}

float AI::AimAngleTo(Vector3 point) const {
    Vector3 forward = transform().forward();
    Vector3 toPoint = point - EyePosition();
    forward.y = 0;
    toPoint.y = 0;
    if (Math::Magnitude(forward) < 1e-6f || Math::Magnitude(toPoint) < 1e-6f) return 0;
    return Math::Angle(forward, toPoint);
}

void AI::PlayVoice() {
    AudioSource* voice = voiceSource_.get();
    if (voice == nullptr) return;
    Random& random = Device::current().random();
    if (Now() - lastTauntTime > tauntDelay && random.value() < tauntChance &&
        (alertTaunt || alertSnds.empty()) && !tauntSnds.empty()) {
        voice->clip = Draw(tauntSnds);
        voice->setVolume(tauntVol);
        voice->pitch = random.Range(0.94f, 1.0f);
        voice->setSpatialBlend(1);
        voice->Play();
        lastTauntTime = Now();
    }
    if (!alertTaunt && !alertSnds.empty()) {
        voice->clip = Draw(alertSnds);
        voice->setVolume(alertVol);
        voice->pitch = random.Range(0.94f, 1.0f);
        voice->setSpatialBlend(1);
        voice->Play();
        lastTauntTime = Now();
        alertTaunt = true;
    }
}

Routine AI::Shoot() {
    // Stand still, play the attack and wait for the aim delay.
    attackFinished = false;
    speedAmt = 0;
    SetSpeed(0);
    if (agent) agent->setIsStopped(true);
    SetAnimState(Shooting);
    if (Animator* a = animator_.get(); a != nullptr && a->HasParameter(kAttackTrigger)) {
        a->SetTrigger(kAttackTrigger);
    }
    co_await WaitForSeconds{delayShootTime};
    // Fire, then hold the pose for the shot's duration (with a little jitter).
    FireOneShot();
    if (cancelAttackTaunt && voiceSource_) voiceSource_->Stop();
    attackTime = Now() + kPostShotPause;
    const float hold = Device::current().random().Range(shotDuration, shotDuration + kShotJitter);
    co_await WaitForSeconds{delayShootTime + hold};
    // Ready for the next shot.
    attackFinished = true;
    SetAnimState(Idle);
}

void AI::FireOneShot() {
    SoldierWeaponFire* gun = weaponFire_.get();
    if (gun == nullptr) {
        Log::Warning("{}: a bot without a gun cannot shoot", name());
        return;
    }
    ++shotSequences_;
    // Every copy of a hunter's avatar takes shots itself (NetworkPlayer is their receiver):
    // the shot reaches the hunter's owner with no player and no creature credited.
    gun->FireAt(lastVisibleTargetPosition);
}

Routine AI::RotateTowards(Vector3 position, float rotationSpeed, float turnTimer, bool attacking) {
    const float started = Now();
    SetSpeed(0);
    if (agent) agent->setIsStopped(true);
    while (Now() - started < turnTimer && !cancelRotate) {
        turning = true;
        const Vector3 look = target && attacking ? EyePointOf(*target) : position;
        lastVisibleTargetPosition = look;
        const Vector3 here = transform().position();
        if (look.x == here.x || look.z == here.z) break;
        const Vector3 flat(look.x - here.x, 0, look.z - here.z);
        const Quaternion wanted = Math::LookRotation(flat);
        const Quaternion turned =
            Math::Slerp(transform().rotation(), wanted, rotationSpeed * Time::deltaTime());
        transform().setRotation(Math::Euler(0, Math::EulerAngles(turned).y, 0));
        co_await NextFrame{};
    }
    turning = false;
    cancelRotate = false;
}

}  // namespace pinehunt
