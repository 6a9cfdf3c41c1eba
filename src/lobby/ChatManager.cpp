/*
 * Carries typed chat lines to the clients in the room and puts arriving ones on the chat display.
 * The input-field and label forms of SendBtton both end in the string form, which cleans, counts
 * and sends the line but does not show it; the sender's own line appears through RecieveMessage
 * like anyone else's. Each client therefore applies its own cleaning and limits, whatever the
 * sending side did. Awake has to run first, because it registers the remote call and reads the
 * nickname sent with the lines.
 */
#include "lobby/ChatManager.h"

#include "lobby/ChatDisplayPort.h"
#include "lobby/SafeText.h"
#include "platform/engine/Clock.h"
#include "platform/engine/DeviceLocal.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Text.h"
#include "platform/net/NetRoom.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkView.h"

namespace pinehunt {

namespace {

const DeviceLocal<Ref<ChatManager>> g_chatManager;

void Tint(const Ref<Image>& image, Color color) {
    if (Image* i = image.get()) i->color = color;
}

void Show(const Ref<GameObject>& object, bool visible) {
    if (GameObject* o = object.get()) o->SetActive(visible);
}

}  // namespace

ChatManager* ChatManager::instance() {
    ChatManager* chat = g_chatManager.get().get();
    // A chat already marked for destruction counts as absent, so a new chat waking before the old
    // one is gone can still take the slot in Awake.
    return chat != nullptr && !chat->destroyRequested() ? chat : nullptr;
}

void ChatManager::Awake() {
    if (instance() == nullptr) g_chatManager.get() = Ref<ChatManager>(this);
    nickName = NetworkClient::Current().nickName();
    NetworkView* view = GetComponent<NetworkView>();
    if (view == nullptr) {
        Log::Error("chat on '{}' has no network view: lines cannot travel", gameObject().name());
        return;
    }
    view->RegisterRpc(kRemoteCall, this, &ChatManager::RecieveMessage);
}

void ChatManager::OnDestroy() {
    // Only the registered chat clears the slot; an old chat destroyed late must not remove its
    // successor.
    if (g_chatManager.get().get() == this) g_chatManager.get().reset();
}

bool ChatManager::SendBtton(const std::string& message) {
    NetworkClient& client = NetworkClient::Current();
    if (!client.isConnected() || !client.inRoom()) return false;
    const std::string line = SafeText::CleanLine(message, SafeText::kChatLineChars);
    if (line.empty()) return false;
    NetworkView* view = GetComponent<NetworkView>();
    if (view == nullptr) return false;
    // Asked last because Allow counts the line: a blank line uses up no allowance. With 3 lines
    // per second, sends at 0.0, 0.4 and 0.8 pass, one at 0.9 is dropped, and one at 1.0 passes
    // because the first has left the window.
    if (!sendLimit_.Allow(Time::unscaledTime())) {
        Log::Warning("chat: more than {} lines a second; the line is dropped", kSendLines);
        return false;
    }
    ++linesSent_;
    view->RPC(kRemoteCall, RpcTarget::All, line, nickName);
    return true;
}

bool ChatManager::SendBtton(InputField& input) {
    const bool sent = SendBtton(input.text());
    // The field is emptied even when the line was refused, so a dropped line has to be typed
    // again.
    input.setText("");
    return sent;
}

bool ChatManager::SendBtton(const Text& label) {
    return SendBtton(label.text);
}

void ChatManager::RecieveMessage(const std::string& message, const std::string& /*senderName*/,
                                 const RpcInfo& info) {
    const NetRoom* room = NetworkClient::Current().room();
    const NetPlayer* sender = room != nullptr ? room->GetPlayer(info.sender.actorNumber) : nullptr;
    if (sender == nullptr) {
        Log::Warning("chat: a line from actor {}, who is not in the room, is dropped",
                     info.sender.actorNumber);
        return;
    }
    const std::string line = SafeText::CleanLine(message, SafeText::kChatLineChars);
    if (line.empty()) return;
    // try_emplace builds a limiter for an actor's first line and afterwards returns the existing
    // one with its history. The sender check above comes first, so actors outside the room add no
    // entries.
    auto limit = receiveLimits_.try_emplace(sender->actorNumber, kReceiveLines, kRateWindow).first;
    if (!limit->second.Allow(Time::unscaledTime())) {
        Log::Warning("chat: actor {} sends too many lines; one is dropped", sender->actorNumber);
        return;
    }
    std::string name = SafeText::Name(sender->nickName);
    if (name.empty()) name = "Player " + std::to_string(sender->actorNumber);
    ++linesShown_;
    chatDisplayPort.Get().ShowMessage(line, name);
}

void ChatManager::SelectHistoryPannel() {
    Tint(chatHitory, selectedColor);
    Tint(messages, normalColor);
    Show(chatHistoryPanel, true);
    Show(messagesPanel, false);
}

void ChatManager::SelecMessagesPannel() {
    Tint(chatHitory, normalColor);
    Tint(messages, selectedColor);
    Show(chatHistoryPanel, false);
    Show(messagesPanel, true);
}

}  // namespace pinehunt
