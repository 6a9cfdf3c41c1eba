#pragma once
// Name and team of a population member, handed to the population's spawn operation as an
// optional argument (which ignores it).

#include <string>

#include "match/Team.h"
#include "platform/engine/Component.h"

namespace pinehunt {

class AIMultiplayerStats : public Component {
  public:
    std::string AIName;
    Team AITeam = Team::None;
};

}  // namespace pinehunt
