/*
 * Checks the room panel's input and passes a valid request on to the connection manager through
 * roomOperationsPort. createRoom runs its checks one after another and stops at the first failure,
 * so the player sees one reason at a time. Refuse shows that reason and returns false, which lets
 * each check end in a single return.
 */
#include "lobby/CreateCustomRoom.h"

#include <charconv>
#include <string>
#include <string_view>

#include "lobby/RoomOperationsPort.h"
#include "lobby/SafeText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/ui/Dropdown.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Text.h"
#include "platform/net/NetworkClient.h"

namespace pinehunt {

namespace {

std::string_view TrimSpaces(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

}  // namespace

void CreateCustomRoom::OnEnable() {
    if (Text* error = ErrorMessage.get()) error->gameObject().SetActive(false);
}

bool CreateCustomRoom::Refuse(const char* why) {
    Log::Warning("room panel: {}", why);
    if (Text* error = ErrorMessage.get()) {
        error->text = why;
        error->gameObject().SetActive(true);
    }
    return false;
}

std::optional<int> CreateCustomRoom::SelectedSize() const {
    const Dropdown* list = maxPlayer.get();
    if (list == nullptr || list->options().empty()) return std::nullopt;
    // A negative value, meaning no selection, turns into a huge index here and fails the range
    // test below.
    const auto index = static_cast<size_t>(list->value());
    if (index >= list->options().size()) return std::nullopt;
    const std::string_view text = TrimSpaces(list->options()[index].text);
    int size = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), size);
    // The whole text has to be the number: " 8 " is trimmed and gives 8, while "8 players" stops
    // parsing at the space and gives none. A number too large for int is reported in ec.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (size < kMinSize || size > kMaxSize) return std::nullopt;
    return size;
}

bool CreateCustomRoom::createRoom() {
    const std::string typed = roomName.get() != nullptr ? roomName->text() : std::string();
    const std::string name = SafeText::CleanLine(typed, SafeText::kRoomNameChars);
    if (name.empty()) return Refuse(kBlankName);
    if (SafeText::HasMarkup(name)) return Refuse(kBadName);
    const std::optional<int> size = SelectedSize();
    if (!size) return Refuse(kBadSize);
    if (!NetworkClient::Current().isConnected()) return Refuse(kNotConnected);
    // Clears the reason left by an earlier refused attempt before the room is asked for.
    if (Text* error = ErrorMessage.get()) error->gameObject().SetActive(false);
    roomOperationsPort.Get().CreateNamedRoom(name, *size);
    return true;
}

}  // namespace pinehunt
