#pragma once
// The in-match text chat. A line goes to every client (the sender included) as the remote
// call "RecieveMessage" with two texts, the line and the sender's nickname, on the
// NetworkView of the chat's object (a scene view: the same id on every phone).
//
// Sending (SendBtton): only in a room, with the line made safe (one line, no control
// characters, trimmed, at most 120 characters) and not empty after that, and at most
// kSendLines lines per kRateWindow seconds from this phone (more are dropped, logged).
// The text-input form empties the field after a send.
//
// Receiving (RecieveMessage): the name shown is the nickname the room knows for the
// call's sender, made safe; the name inside the call is not trusted. The line is made
// safe again; an empty line, a sender not in the room, and more than kReceiveLines lines
// per kRateWindow from one sender are dropped (logged). Lines go to chatDisplayPort.
//
// Awake: nickName = the service nickname; registers "RecieveMessage" on the view (the view
// must be on the same object). Tabs: SelectHistoryPannel / SelecMessagesPannel colour the
// tab images and show one panel. Main loop only.

#include <cstddef>
#include <map>
#include <string>

#include "lobby/LineRateLimit.h"
#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/Object.h"
#include "platform/net/TypedArgs.h"

namespace pinehunt {

class GameObject;
class Image;
class InputField;
class Text;

class ChatManager : public Component {
  public:
    static constexpr const char* kRemoteCall = "RecieveMessage";
    static constexpr size_t kSendLines = 3;
    static constexpr size_t kReceiveLines = 6;  // room for a sender's lines bunched in transit
    static constexpr double kRateWindow = 1.0;

    std::string nickName;
    Ref<Image> chatHitory;
    Ref<Image> messages;
    Color selectedColor = Color::white();
    Color normalColor = Color::white();
    Ref<GameObject> chatHistoryPanel;
    Ref<GameObject> messagesPanel;

    static ChatManager* instance();

    void Awake() override;
    void OnDestroy() override;

    // True when the line was sent.
    bool SendBtton(const std::string& message);
    bool SendBtton(InputField& input);
    bool SendBtton(const Text& label);
    void RecieveMessage(const std::string& message, const std::string& senderName,
                        const RpcInfo& info);

    void SelectHistoryPannel();
    void SelecMessagesPannel();

    // Lines this phone sent, and lines it showed.
    int linesSent() const { return linesSent_; }
    int linesShown() const { return linesShown_; }

  private:
    LineRateLimit sendLimit_{kSendLines, kRateWindow};
    std::map<int, LineRateLimit> receiveLimits_;  // by sender actor
    int linesSent_ = 0;
    int linesShown_ = 0;
};

}  // namespace pinehunt
