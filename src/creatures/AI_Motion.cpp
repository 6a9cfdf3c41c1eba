// Movement with the navigation agent, the movement animation, footsteps and model yaw.

#include "creatures/AI.h"
#include "platform/engine/Engine.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/nav/NavAgent.h"

namespace pinehunt {

// An unfinished attack holds the bot: the call returns before touching the agent, so callers may
// simply ask again on a later pass. The agent's speed and the animation both come from speedAmt,
// so a caller that wants another gait sets it before calling.
void AI::TravelToPoint(Vector3 position) {
    if (!attackFinished) return;
    NavAgent* nav = agent.get();
    if (nav == nullptr) return;
    nav->SetDestination(position);
    nav->setIsStopped(false);
    nav->setSpeed(speedAmt);
    SetSpeed(speedAmt);
}

void AI::SetSpeed(float speed) {
    // A path still being computed counts too, because TravelToPoint calls this straight after
    // setting the destination.
    const bool hasPath = agent && (agent->hasPath() || agent->pathPending());
    if (speed > walkSpeed && hasPath) {
        SetAnimState(Run);
        stepInterval = runStepTime;
    } else if (speed > 0 && hasPath) {
        SetAnimState(Walk);
        stepInterval = walkStepTime;
    } else {
        // The negative interval silences PlayFootSteps and makes UpdateModelYaw turn the model
        // towards idleYaw.
        stepInterval = -1;
        if (attackFinished && !InPostShotPause()) SetAnimState(Idle);
    }
}

void AI::StopMoving() {
    speedAmt = 0;
    if (agent) agent->setIsStopped(true);
    SetSpeed(0);
    if (attackFinished && !InPostShotPause()) SetAnimState(Idle);
}

Routine AI::PlayFootSteps() {
    for (;;) {
        if (!footSteps.empty() && stepInterval > 0 && footstepSource_) {
            const int pick =
                Device::current().random().Range(0, static_cast<int>(footSteps.size()));
            footstepSource_->pitch = 1;
            footstepSource_->setVolume(footStepVol);
            footstepSource_->PlayOneShot(footSteps[static_cast<size_t>(pick)]);
        }
        if (stepInterval > 0) {
            co_await WaitForSeconds{stepInterval};
        } else {
            // With no interval to wait for, the loop must still yield each frame, or it would spin
            // forever.
            co_await NextFrame{};
        }
    }
}

Routine AI::UpdateModelYaw() {
    for (;;) {
        GameObject* model = objectWithAnims.get();
        // A model that is the bot's own object is left alone, as setting its yaw would turn the
        // bot itself.
        if (model != nullptr && model != &gameObject()) {
            const float wanted = stepInterval > 0 ? movingYaw : idleYaw;
            yawAmt = Math::MoveTowards(yawAmt, wanted, kModelYawSpeed * Time::deltaTime());
            model->transform().setLocalRotation(Math::Euler(0, yawAmt, 0));
        }
        co_await NextFrame{};
    }
}

}  // namespace pinehunt
