#pragma once
// The navigation of one device (a per-device service): its crowd of agents on the shared
// navmesh, and the path queries bots and creatures ask.
//
// OnAfterUpdate (after Update and the routines, before LateUpdate): every enabled NavAgent
// whose object was moved by someone else is re-placed there; then the crowd takes one step
// of fixedDeltaTime for every fixed step the device ran in this frame (OnFixedStep counts
// them), so a creature walks the same way at any frame rate, and a frame without a fixed
// step moves no agent.
// In each step the agents steered in full move by one fixed step; the coarse agents (far
// from every detail centre) are split in kCoarseStepEvery groups, and one group moves by
// kCoarseStepEvery fixed steps at once, so each coarse agent moves as far as before but is
// stepped a fraction as often. Each agent the step moved then moves its object (on the
// ground) and, when it updates rotation, turns it toward where it walks.
//
// Without a navmesh (SetNavMesh not called yet) every agent is off the mesh and every path
// query fails; setting the mesh places the enabled agents where their objects stand.

#include <functional>
#include <memory>
#include <optional>

#include "platform/engine/Device.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavPath.h"

namespace pinehunt {

class NavAgent;

class NavWorld final : public DeviceService {
  public:
    NavWorld();
    ~NavWorld() override;

    // Level of detail (see NavDetailPort.h): agents farther than this from every detail
    // centre steer without avoidance; the agents are looked at every kDetailInterval
    // seconds of crowd time.
    static constexpr float kFullDetailRadius = 60.0f;
    static constexpr float kDetailInterval = 0.5f;
    // A coarse agent is stepped at every kCoarseStepEvery-th fixed step of the crowd.
    static constexpr int kCoarseStepEvery = 5;

    void SetNavMesh(std::shared_ptr<const NavMesh> mesh);
    const NavMesh* navMesh() const { return mesh_.get(); }

    // Ground under agents: given x, z, the height to stand at (the terrain). Without one,
    // agents stand on the navmesh's own approximate surface.
    using GroundHeight = std::function<std::optional<float>(float x, float z)>;
    void SetGroundHeight(GroundHeight ground) { ground_ = std::move(ground); }

    void OnFixedStep() override;
    void OnAfterUpdate() override;
    int order() const override { return 100; }

    // The path an agent would walk from `from` to `to` (each mapped to the mesh within a
    // few units).
    NavPath CalculatePath(Vector3 from, Vector3 to);
    // The nearest point of the mesh within `maxDistance`.
    std::optional<Vector3> SamplePosition(Vector3 position, float maxDistance);
    // Walks a straight line along the mesh surface from `from` toward `to` (horizontally).
    NavRaycastHit Raycast(Vector3 from, Vector3 to);

    int agentCount() const;

  private:
    friend class NavAgent;
    struct Impl;
    void Add(NavAgent& agent);
    void Remove(NavAgent& agent);

    std::shared_ptr<const NavMesh> mesh_;
    GroundHeight ground_;
    std::unique_ptr<Impl> impl_;
};

namespace Navigation {
// The current device's navigation world, for game code.
NavWorld& World();
}  // namespace Navigation

}  // namespace pinehunt
