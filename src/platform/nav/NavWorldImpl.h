#pragma once
// Inside the navigation library only: a device's crowd, its query and the steps that keep
// agents and crowd entries in step.

#include <cstdint>
#include <vector>

#include "platform/nav/NavDetour.h"
#include "platform/nav/NavWorld.h"

namespace pinehunt {

struct NavWorld::Impl {
    const NavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    int capacity = 0;
    dtQueryFilter filter;
    std::vector<NavAgent*> agents;   // enabled agents, in the order they were enabled
    std::vector<NavAgent*> byIndex;  // crowd index -> agent
    // Level of detail: crowd time until the agents' detail is looked at again, and the
    // points of full detail (storage kept between looks).
    float detailDue = 0;
    std::vector<Vector3> detailCentres;
    // The device's fixed steps of this frame not yet taken by the crowd, and the steps the
    // crowd has taken so far (which coarse group moves next).
    int dueSteps = 0;
    uint64_t fixedSteps = 0;
    // Storage for a corridor's corners when the remaining distance needs them all (kept, so
    // an agent asking every frame costs no allocation).
    mutable std::vector<float> cornerScratch;

    ~Impl() { Release(); }
    void Release();
    // A crowd with room for `needed` agents; a full crowd is rebuilt larger, its agents
    // re-placed where they stand with their requests.
    void EnsureCapacity(int needed, NavWorld& world);
    // Puts the agent in the crowd at the mesh point nearest `position`, and its object
    // there. False (agent off the mesh, object unmoved) when no mesh is near.
    bool Place(NavAgent& agent, Vector3 position, NavWorld& world);
    void Unplace(NavAgent& agent);
    // Sends the agent's mapped destination to the crowd.
    void RequestTarget(NavAgent& agent);
    void AdvanceRequest(NavAgent& agent);
    // Slows an agent near the end of its path so it halts within its stopping distance,
    // and marks it arrived there.
    void Brake(NavAgent& agent);
    void WriteObject(NavAgent& agent, Vector3 meshPoint, NavWorld& world);
    dtCrowdAgentParams ParamsOf(const NavAgent& agent) const;
    // Marks each agent coarse when it is far from every detail centre (none: no agent is).
    void UpdateDetail();
    // One fixed step: the full agents by `seconds`, one coarse group by
    // kCoarseStepEvery x `seconds`; then the stepped agents' objects follow.
    void FixedStep(float seconds, NavWorld& world);
    // Updates the crowd with only the agents `take` picks active (the others sit out this
    // update: the crowd neither moves them nor sees them as neighbours); every agent is
    // active again when it returns, so no later addAgent can take a resting agent's slot.
    template <typename Take>
    void UpdateOnly(float seconds, Take take);
    void Follow(NavAgent& agent, float seconds, NavWorld& world);
    float Remaining(const NavAgent& agent) const;
};

}  // namespace pinehunt
