#pragma once
// The floating name above a remote avatar's character model, as the avatar drives it: the
// name-tag component of the population's name tags derives from this and sits on (or
// under) each character model. An avatar whose model has none shows only its text label.

#include <string>

namespace pinehunt {

class NameTagDisplay {
  public:
    virtual ~NameTagDisplay() = default;
    // The name shown ("RPC_SetTeam" passes the announcing player's nick name).
    virtual void ShowNickName(const std::string& nickName) = 0;
};

}  // namespace pinehunt
