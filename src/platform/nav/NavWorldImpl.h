#pragma once
// Inside the navigation library only: a device's crowd, its query and the steps that keep
// agents and crowd entries in step.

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
    float Remaining(const NavAgent& agent) const;
};

}  // namespace pinehunt
