#pragma once
// The name a character model carries above it for the other players. It keeps the name
// and whether it is switched on; drawing it on screen belongs to the name-tag overlay,
// which reads these.

#include <string>

#include "match/NameTagDisplay.h"
#include "platform/engine/Component.h"

namespace pinehunt {

class PlayerNameTag : public Component, public NameTagDisplay {
  public:
    std::string nickName;
    void ShowNickName(const std::string& name) override { nickName = name; }
};

}  // namespace pinehunt
