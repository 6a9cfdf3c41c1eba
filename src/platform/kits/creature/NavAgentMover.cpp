/*
 * Passes a creature's movement orders and queries on to its navigation agent. Each call fetches
 * the agent again from the Ref and tests it, so no pointer is kept between calls. With the agent
 * gone, orders are dropped and queries return neutral values, which makes ready() the call that
 * tells a real answer from a default.
 */
#include "platform/kits/creature/NavAgentMover.h"

namespace pinehunt {

bool NavAgentMover::SetDestination(Vector3 destination) {
    NavAgent* a = agent_.get();
    return a != nullptr && a->isActiveAndEnabled() && a->SetDestination(destination);
}

void NavAgentMover::ResetPath() {
    if (NavAgent* a = agent_.get()) a->ResetPath();
}

float NavAgentMover::speed() const {
    NavAgent* a = agent_.get();
    return a != nullptr ? a->speed() : 0.0f;
}

void NavAgentMover::setSpeed(float speed) {
    NavAgent* a = agent_.get();
    // Writes only on a change, so a caller may set the same speed repeatedly without touching the
    // agent.
    if (a != nullptr && a->speed() != speed) a->setSpeed(speed);
}

float NavAgentMover::stoppingDistance() const {
    NavAgent* a = agent_.get();
    return a != nullptr ? a->stoppingDistance() : 0.0f;
}

void NavAgentMover::setStoppingDistance(float distance) {
    if (NavAgent* a = agent_.get()) a->setStoppingDistance(distance);
}

bool NavAgentMover::isStopped() const {
    NavAgent* a = agent_.get();
    // A missing agent counts as stopped, the one query here whose fallback is true.
    return a == nullptr || a->isStopped();
}

void NavAgentMover::setIsStopped(bool stopped) {
    NavAgent* a = agent_.get();
    if (a != nullptr && a->isStopped() != stopped) a->setIsStopped(stopped);
}

void NavAgentMover::setUpdateRotation(bool update) {
    if (NavAgent* a = agent_.get()) a->setUpdateRotation(update);
}

bool NavAgentMover::hasPath() const {
    NavAgent* a = agent_.get();
    return a != nullptr && a->hasPath();
}

bool NavAgentMover::pathPending() const {
    NavAgent* a = agent_.get();
    return a != nullptr && a->pathPending();
}

float NavAgentMover::remainingDistance() const {
    NavAgent* a = agent_.get();
    // The fallback 0 reads the same as having arrived, so check ready() before trusting it.
    return a != nullptr ? a->remainingDistance() : 0.0f;
}

Vector3 NavAgentMover::velocity() const {
    NavAgent* a = agent_.get();
    return a != nullptr ? a->velocity() : Vector3(0);
}

bool NavAgentMover::Warp(Vector3 position) {
    NavAgent* a = agent_.get();
    return a != nullptr && a->Warp(position);
}

void NavAgentMover::SetActive(bool active) {
    NavAgent* a = agent_.get();
    if (a == nullptr) return;
    // Path and motion are cleared while the agent is still enabled; an agent that is already off
    // is left untouched.
    if (!active && a->isActiveAndEnabled()) {
        a->ResetPath();
        a->setIsStopped(true);
    }
    // Switching on does not lift the stop set above; that takes setIsStopped(false).
    a->setEnabled(active);
}

bool NavAgentMover::ready() const {
    NavAgent* a = agent_.get();
    return a != nullptr && a->isActiveAndEnabled() && a->isOnNavMesh();
}

}  // namespace pinehunt
