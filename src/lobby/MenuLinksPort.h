#pragma once
// What the connection manager asks of the menu around it, which is a layer above the lobby
// and may be missing (a test, a menu built without its main menu): start the tutorial's
// match as the start button would, tell the main menu that the single-player game is on,
// and switch the selection panel's cameras for a loading screen. The "Menu" scene builder
// binds it; with none bound each step is skipped and the absence logged once.
//
// Calls run on the main loop with the device current. A provider may call the
// connection manager's matchmaking operations from StartTutorialMatch (the start button
// does); it must not destroy the manager from inside a call.

#include "platform/engine/Port.h"

namespace pinehunt {

class MenuLinksPort {
  public:
    virtual ~MenuLinksPort() = default;
    // The main menu selects the co-op automatic match (modeSelected 1), hides its
    // selection and main panels and presses start: before the tutorial is complete this
    // leads into the tutorial's single-player room.
    virtual void StartTutorialMatch() = 0;
    // MainMenuCntrollor.isPLayingSinglePlayer = playing.
    virtual void SetPlayingSinglePlayer(bool playing) = 0;
    // The selection panel's cameras for a loading screen (true) or for the menu (false).
    virtual void SwitchLoadingCamera(bool loading) = 0;
};

class NullMenuLinksPort final : public MenuLinksPort {
  public:
    void StartTutorialMatch() override {}
    void SetPlayingSinglePlayer(bool) override {}
    void SwitchLoadingCamera(bool) override {}
};

inline const Port<MenuLinksPort, NullMenuLinksPort> menuLinksPort{"menu links"};

}  // namespace pinehunt
