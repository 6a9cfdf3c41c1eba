#pragma once
// CreatureMover over the navigation agent of the creature's object. Holds the agent by a
// Ref, so a destroyed agent only makes the mover not ready.

#include "platform/engine/Object.h"
#include "platform/kits/creature/CreatureMover.h"
#include "platform/nav/NavAgent.h"

namespace pinehunt {

class NavAgentMover final : public CreatureMover {
  public:
    explicit NavAgentMover(NavAgent& agent) : agent_(agent) {}

    NavAgent* agent() const { return agent_.get(); }

    bool SetDestination(Vector3 destination) override;
    void ResetPath() override;
    float speed() const override;
    void setSpeed(float speed) override;
    float stoppingDistance() const override;
    void setStoppingDistance(float distance) override;
    bool isStopped() const override;
    void setIsStopped(bool stopped) override;
    void setUpdateRotation(bool update) override;
    bool hasPath() const override;
    bool pathPending() const override;
    float remainingDistance() const override;
    Vector3 velocity() const override;
    bool Warp(Vector3 position) override;
    void SetActive(bool active) override;
    bool ready() const override;

  private:
    Ref<NavAgent> agent_;
};

}  // namespace pinehunt
