#pragma once
// What the main menu's start button asks of matchmaking: one operation per game mode of
// the menu (`MainMenuCntrollor.modeSelected` 0..5; mode 6 asks nothing). The connection
// manager of the "Menu" scene provides it; the scene builder binds it. With none bound the
// start button logs the absence once and does nothing.
//
// Calls run on the main loop with the device current. A provider may load a scene or
// start a routine but must not call back into the main menu from inside a call.

#include "platform/engine/Port.h"

namespace pinehunt {

class MatchmakingPort {
  public:
    virtual ~MatchmakingPort() = default;
    // modeSelected 0: the single-player game in offline mode.
    virtual void PlaySinglePlayerModeDisconnected() = 0;
    // modeSelected 1 (gameMode 0, co-op) and 2 (gameMode 1, "I am Bigfoot"); `gameMode` is
    // a position in the game settings' GameModes.
    virtual void AutoMatch(int gameMode) = 0;
    // modeSelected 3: create a friend room protected by a password.
    virtual void CreateRoomPlayWithFriend() = 0;
    // modeSelected 4: join a friend room by name and password.
    virtual void JoinFriendRoom() = 0;
    // modeSelected 5: create a custom room.
    virtual void CreateRoomCUstom() = 0;
};

class NullMatchmakingPort final : public MatchmakingPort {
  public:
    void PlaySinglePlayerModeDisconnected() override {}
    void AutoMatch(int) override {}
    void CreateRoomPlayWithFriend() override {}
    void JoinFriendRoom() override {}
    void CreateRoomCUstom() override {}
};

inline const Port<MatchmakingPort, NullMatchmakingPort> matchmakingPort{"matchmaking"};

}  // namespace pinehunt
