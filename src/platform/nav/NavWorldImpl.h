#pragma once
// Inside the navigation library only: a device's crowd, its query and the steps that keep
// agents and crowd entries in step.

#include <cstdint>
#include <vector>

#include "platform/engine/Transform.h"
#include "platform/nav/NavDetour.h"
#include "platform/nav/NavWorld.h"

namespace pinehunt {

struct NavWorld::Impl {
    // How the crowd's current step moves an agent (set at the start of each step).
    enum class Stepping : uint8_t { Rests, Full, Coarse };
    // Watches a placed agent's transform, so the re-place check reads only the transforms
    // someone may have moved since the crowd last wrote or checked them.
    struct MoveWatch final : PoseWatch {
        Impl* owner = nullptr;
        int index = -1;
        bool moved = false;
        void PoseMayHaveChanged() override;
    };

    const NavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    int capacity = 0;
    // One past the highest crowd index placed since the crowd was made: the step's walks
    // over the slots stop there.
    int used = 0;
    dtQueryFilter filter;
    std::vector<NavAgent*> agents;  // enabled agents, in the order they were enabled
    // By crowd index, sized to the crowd's capacity: the placed agent (null for a free
    // slot), its level of detail and stepping, and its transform's watch. The crowd's step
    // walks these in index order instead of visiting every agent's component.
    std::vector<NavAgent*> byIndex;
    std::vector<uint8_t> coarseAt;
    std::vector<Stepping> steppingAt;
    std::vector<MoveWatch> watchAt;
    // Crowd indices whose watch fired since the last re-place check (a slot may be listed
    // with its flag already cleared), and the list being checked (storage kept).
    std::vector<int> movedList;
    std::vector<int> checking;
    // An agent's crowd entry changes only in a crowd update it takes part in, or by a
    // placement or a request: each of these gives it a new stamp. Its remaining distance is
    // kept with the stamp it was worked out at and stands while that stamp does.
    struct RemainingMemo {
        uint64_t stamp = ~uint64_t{0};
        float value = 0;
    };
    std::vector<uint64_t> stampAt;
    // The velocity of each placed agent's crowd entry, kept in a dense array so that an
    // agent asked every frame does not read a line of its 624-byte entry for it. The crowd
    // changes an entry's velocity only in an update the agent is active in, and every agent
    // active in one is stepped: the copy is taken for each stepped agent after the step's
    // updates, and at placement (where the crowd starts the entry at rest).
    std::vector<Vector3> velocityAt;
    void KeepVelocity(int index) {
        velocityAt[static_cast<size_t>(index)] = nav::ToVec(crowd->getAgent(index)->vel);
    }
    mutable std::vector<RemainingMemo> remainingAt;
    uint64_t stamps = 0;
    void Changed(int index) { stampAt[static_cast<size_t>(index)] = ++stamps; }
    // The crowd indices the current step moves, in index order (storage kept).
    std::vector<int> stepped;
    // The crowd index whose object the crowd is writing: its watch stays quiet.
    int writing = -1;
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
    // Puts the object at the mesh point and reads its pose back (so a later change by
    // anyone else is told to the agent's watch).
    void WriteObject(NavAgent& agent, Vector3 meshPoint, NavWorld& world);
    // Re-places the agents someone else moved where they now stand, keeping their requests.
    void ReplaceMoved(NavWorld& world);
    void Replace(NavAgent& agent, Vector3 at, NavWorld& world);
    dtCrowdAgentParams ParamsOf(const NavAgent& agent) const;
    // Marks each agent coarse when it is far from every detail centre (none: no agent is).
    void UpdateDetail();
    // One fixed step: the full agents by `seconds`, one coarse group by
    // kCoarseStepEvery x `seconds`; then the stepped agents' objects follow.
    void FixedStep(float seconds, NavWorld& world);
    // Makes each placed agent's crowd entry active as `want` says for its stepping, given
    // that it is as `was` says (only the entries that change are written). An inactive
    // agent sits out a crowd update: the crowd neither moves it nor sees it as a neighbour.
    // Every agent is active again between steps, so no addAgent takes a resting one's slot.
    template <typename Want, typename Was>
    void Activate(Want want, Was was);
    void Follow(NavAgent& agent, float seconds, NavWorld& world);
    // Asks the memory for what Follow will read of the agent at `index`: its component and
    // crowd entry, or (`object`, once the component is near) its object's transform.
    void Prefetch(int index, bool object) const;
    float Remaining(const NavAgent& agent) const;
    float WalkRemaining(const dtCrowdAgent& ag) const;
};

}  // namespace pinehunt
