#pragma once
// The values of the "Menu" scene that a designer sets, read from data/menu.json: the
// connection manager's scene values (scene names, name and room formats, the default
// region, room sizes, the name field's limit), the fade curve, the region list's labels
// (which must follow the list's position table), the lobby windows (entry 0 the name entry,
// entry 9 the reserved-name window), the fixed texts and the room row's sprites. Parsed once
// per process and shared read-only; a malformed file stops the program with a message
// naming the file and the field.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lobby/FadeCurve.h"
#include "lobby/SeverRegionCode.h"

namespace pinehunt {

struct MenuContent {
    struct Window {
        std::string name;
        std::string heading;
    };
    std::string gameplaySceneName;
    std::string RoomNamePrefix;
    std::string PlayerNamePrefix;
    SeverRegionCode DefaultServer = SeverRegionCode::us;
    int PendingRegion = 1;
    std::vector<int> maxPlayers;
    int nameCharacterLimit = 20;
    int publicRoomNameRetries = 3;
    FadeCurve fadeCurve;
    std::vector<std::string> regionList;
    std::vector<Window> windows;
    std::string noRoomsText, roomJoinFailedText, disconnectedText, kickedText, enterPasswordText,
        autoRegionText;
    std::string lockSprite, unlockSprite;

    static constexpr size_t kNameWindow = 0;
    static constexpr size_t kReservedNameWindow = 9;

    static std::shared_ptr<const MenuContent> Shared();
};

struct MenuContentLoad {
    std::shared_ptr<const MenuContent> content;
    std::string error;
    explicit operator bool() const { return content != nullptr; }
};
// `source` names the text in messages.
MenuContentLoad ParseMenuContent(std::string_view text, std::string_view source);

}  // namespace pinehunt
