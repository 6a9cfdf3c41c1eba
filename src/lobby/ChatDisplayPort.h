#pragma once
// Where the chat shows its lines: the match HUD's message display (UIManager.ShowMessage),
// which is in a layer above the lobby. The match scene's builder binds it to the HUD.
// With none bound a line is not shown (the absence logged once per device).
//
// The line and the sender's name arrive made safe (one line, no control characters, at
// most 120 and 20 characters) but may hold "<" and ">": the display shows them as plain
// text, never as rich-text tags.
//
// Calls run on the main loop with the device current; a provider must not call back into
// the chat from inside a call.

#include <string>

#include "platform/engine/Port.h"

namespace pinehunt {

class ChatDisplayPort {
  public:
    virtual ~ChatDisplayPort() = default;
    virtual void ShowMessage(const std::string& message, const std::string& senderName) = 0;
};

class NullChatDisplayPort final : public ChatDisplayPort {
  public:
    void ShowMessage(const std::string&, const std::string&) override {}
};

inline const Port<ChatDisplayPort, NullChatDisplayPort> chatDisplayPort{"chat display (match HUD)"};

}  // namespace pinehunt
