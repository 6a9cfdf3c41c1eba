#pragma once
// One row of the player list: the player and the nickname shown (made safe: one line,
// no control characters, at most 20 characters). Main loop only.

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/net/NetTypes.h"

namespace pinehunt {

class Text;

class PlayerListingItem : public Component {
  public:
    Ref<Text> playerName;
    NetPlayer player;

    void SetPlayerInfo(const NetPlayer& p);
};

}  // namespace pinehunt
