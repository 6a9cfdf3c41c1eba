#pragma once
// What the match asks of the lobby and the menu, which outlive the match scene and may be
// missing (a test, a match opened on its own): the pop-in notifications, the connection
// manager's kicked flag, the touch-control layout and the main menu's single-player flag.
// Each is bound by its component (or by the scene builder that wires it); with none bound
// the step is skipped and the absence logged once per device.
//
// Calls run on the main loop with the device current and never call back into the match.

#include <string>

#include "platform/engine/Port.h"

namespace pinehunt {

class NotificationsPort {
  public:
    virtual ~NotificationsPort() = default;
    // NoticificationManager.AddNoticification(heading, description): a queued pop-in.
    virtual void AddNoticification(const std::string& heading, const std::string& description) = 0;
};

class NullNotificationsPort final : public NotificationsPort {
  public:
    void AddNoticification(const std::string&, const std::string&) override {}
};

inline const Port<NotificationsPort, NullNotificationsPort> notificationsPort{
    "notification manager"};

class KickedFlagPort {
  public:
    virtual ~KickedFlagPort() = default;
    // Sets NetworkConnectionManager.iskicked: the room was lost without the leave button.
    virtual void MarkKicked() = 0;
};

class NullKickedFlagPort final : public KickedFlagPort {
  public:
    void MarkKicked() override {}
};

inline const Port<KickedFlagPort, NullKickedFlagPort> kickedFlagPort{"connection manager"};

class ControlLayoutPort {
  public:
    virtual ~ControlLayoutPort() = default;
    // Shows or hides control button `button` of the layout manager's uiButtons.
    virtual void SetLayoutButtonVisible(int button, bool visible) = 0;
};

class NullControlLayoutPort final : public ControlLayoutPort {
  public:
    void SetLayoutButtonVisible(int, bool) override {}
};

inline const Port<ControlLayoutPort, NullControlLayoutPort> controlLayoutPort{
    "control layout manager"};

// Read with Find(): while no menu is bound the HUD decides from the room itself.
class MainMenuPort {
  public:
    virtual ~MainMenuPort() = default;
    // The main menu's isPLayingSinglePlayer: the match is the single-player game.
    virtual bool IsPlayingSinglePlayer() = 0;
};

class NullMainMenuPort final : public MainMenuPort {
  public:
    bool IsPlayingSinglePlayer() override { return false; }
};

inline const Port<MainMenuPort, NullMainMenuPort> mainMenuPort{"main menu"};

}  // namespace pinehunt
