#pragma once
// A scoreboard row: name, score and position, and the bar that marks the local player.
// Filled by scene bindings. Main loop only.

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace pinehunt {

class GameObject;
class Text;

class PlayerState : public Component {
  public:
    Ref<Text> playerName;
    Ref<Text> playerScore;
    Ref<Text> playerPosition;
    Ref<GameObject> LocalPlayerBar;

    // The three texts (the name made safe); LocalPlayerBar shown exactly when isLocalPlayer.
    void SetPlayerStates(const std::string& name, const std::string& score,
                         const std::string& position, bool isLocalPlayer);
};

}  // namespace pinehunt
