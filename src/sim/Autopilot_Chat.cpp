// The autopilot's chat: a rare line from a short list, sent through the match's chat.

#include <array>

#include "lobby/ChatManager.h"
#include "platform/engine/Device.h"
#include "sim/Autopilot.h"

namespace pinehunt {

namespace {

// One line in about two minutes of play at four decisions a second.
constexpr float kChancePerDecision = 0.002f;
// Keeps the chat's draws apart from every other stream of the run.
constexpr uint64_t kChatStream = 0x63686174;  // "chat"

constexpr std::array<const char*, 6> kLines = {
    "Bear by the river!", "Need ammo here",      "Follow me",
    "Nice shot!",         "Watch out, Bigfoot!", "Trap set at the cabin",
};

}  // namespace

void Autopilot::ChatNowAndThen() {
    if (!chatRandom_) {
        const DeviceConfig& config = Device::current().config();
        chatRandom_.emplace(Random::DeviceSeed(config.runSeed ^ kChatStream, config.index));
    }
    if (chatRandom_->value() >= kChancePerDecision) return;
    const char* line =
        kLines[static_cast<size_t>(chatRandom_->Range(0, static_cast<int>(kLines.size())))];
    ChatManager* chat = ChatManager::instance();
    if (chat != nullptr && chat->SendBtton(line)) ++DeviceStats().chatLines;
}

}  // namespace pinehunt
