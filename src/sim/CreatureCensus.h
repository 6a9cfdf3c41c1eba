#pragma once
// Every creature's health and death as one phone sees them, taken on every phone of a
// match at the same point of the room's message order, so that phones in several
// processes can be compared: the master client takes its census and sets the room's
// marker property; each other phone takes its own when the marker reaches it. Creature
// health comes from the master client, and the room delivers the master's messages in the
// order it sent them, so a phone has by then applied exactly what the master had.
//
// One per phone, on an object kept across scenes. Call Take on the master client only.

#include <cstdint>
#include <map>

#include "platform/net/NetworkCallbacks.h"
#include "sim/SimulationSummary.h"

namespace pinehunt {

class CreatureCensus : public NetworkBehaviour {
  public:
    static constexpr const char* kMarkerKey = "pinehunt.sim.census";

    // On the master client: records this phone's creatures and tells the others.
    void Take();
    bool taken() const { return taken_; }
    const std::map<int32_t, CreatureAtCensus>& creatures() const { return creatures_; }

    void OnRoomPropertiesUpdate(const PropertyTable& changed) override;

  private:
    void Record();
    bool taken_ = false;
    std::map<int32_t, CreatureAtCensus> creatures_;
};

}  // namespace pinehunt
