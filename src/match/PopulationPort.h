#pragma once
// What the match asks of the creature and bot population (the population manager, which
// lives on the match scene and is inert when the match is not connected). The population
// manager binds it for itself while it is enabled; with none bound, every call is skipped
// and the absence is logged once per device.
//
// Calls run on the main loop with the device current. A call may destroy or re-initialise
// creatures and bots, but never calls back into the match manager.

#include "platform/engine/Port.h"
#include "platform/net/NetTypes.h"

namespace pinehunt {

class CreatureAI;

class PopulationPort {
  public:
    virtual ~PopulationPort() = default;

    // The creature in population slot `slot` (0 to 3 are the monsters), or null.
    virtual CreatureAI* CreatureInSlot(int slot) const = 0;
    // Creature slot `slot` runs away (it has just hit a hunter).
    virtual void RunAwayInSlot(int slot) = 0;
    // The four monsters' health sent to a newcomer.
    virtual void SendDataToBeSynced(PlayerRef newcomer) = 0;
    // Re-initialises every object tagged "Flesh" that has a bot behaviour (its Init).
    virtual void ResetBots() = 0;
    // After a master hand-over: every bot gets back its waypoint group and its Init.
    virtual void RestartBots() = 0;
};

class NullPopulationPort final : public PopulationPort {
  public:
    CreatureAI* CreatureInSlot(int) const override { return nullptr; }
    void RunAwayInSlot(int) override {}
    void SendDataToBeSynced(PlayerRef) override {}
    void ResetBots() override {}
    void RestartBots() override {}
};

inline const Port<PopulationPort, NullPopulationPort> populationPort{"creature population"};

}  // namespace pinehunt
