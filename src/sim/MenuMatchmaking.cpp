/*
 * Takes the current phone from the menu into a match by working the menu's own fields and buttons.
 * FriendRoomFor derives the friend room from a seed, ReadyToStart tells whether the lobby can
 * serve the path, and PressStart fills the friend fields and then clicks through to Start.
 * MenuFailure reads the menu's warning panels when a start leads nowhere. Nothing is stored here
 * between calls: the state lives in the menu's singletons and the current NetworkClient.
 */
#include "sim/MenuMatchmaking.h"

#include <fmt/format.h>

#include <vector>

#include "content/MenuScene.h"
#include "lobby/NetworkConnectionManager.h"
#include "lobby/zr_RoomInfo.h"
#include "menu/CustomSelectionManager.h"
#include "menu/MainMenuCntrollor.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/World.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Text.h"
#include "platform/net/NetworkClient.h"

namespace pinehunt {

namespace {

// Types into a field as the player would: it takes focus and the characters.
void Type(InputField* field, const std::string& text) {
    if (field == nullptr) return;
    // Emptied first, so that text left in the field does not end up in front of the new name or
    // password.
    field->setText("");
    field->Type(text);
}

// The entry whose label is `label`.
InputField* EntryOf(Text* label) {
    if (label == nullptr) return nullptr;
    // The label sits directly under its input field, so one step up reaches it; when that finds no
    // field, Type gets null and does nothing.
    Transform* parent = label->gameObject().transform().parent();
    return parent != nullptr ? parent->gameObject().GetComponent<InputField>() : nullptr;
}

bool Listed(const NetworkConnectionManager& m, const std::string& name) {
    for (const Ref<zr_RoomInfo>& row : m.newRooms) {
        if (row && row->cacheInfo.name == name) return true;
    }
    return false;
}

}  // namespace

std::string_view MatchPathName(MatchPath path) {
    switch (path) {
        case MatchPath::Coop:
            return "coop";
        case MatchPath::Bigfoot:
            return "bigfoot";
        case MatchPath::Single:
            return "single";
        case MatchPath::Friends:
            return "friends";
    }
    return "coop";
}

std::optional<MatchPath> MatchPathFromName(std::string_view name) {
    // Searching through MatchPathName keeps one spelling for both directions; a new path must join
    // this list as well as that switch, or its name reads back as none.
    for (MatchPath p :
         {MatchPath::Coop, MatchPath::Bigfoot, MatchPath::Single, MatchPath::Friends}) {
        if (MatchPathName(p) == name) return p;
    }
    return std::nullopt;
}

FriendRoom FriendRoomFor(uint64_t seed) {
    // The same seed gives the same room, so phones that share it agree on name and password
    // without exchanging them. Both come from one generator, so reordering the draws changes the
    // room.
    Random random(seed ^ 0xF81E4D5ull);
    FriendRoom room;
    room.name = fmt::format("Friends {}", random.Range(100, 1000));
    // Leaves out i, l, o, 0 and 1, which are easily mistaken for one another; 31 characters
    // remain, so each draw must be an index from 0 to 30.
    static constexpr std::string_view kLetters = "abcdefghjkmnpqrstuvwxyz23456789";
    for (int i = 0; i < 8; ++i)
        room.password +=
            kLetters[static_cast<size_t>(random.Range(0, static_cast<int>(kLetters.size())))];
    return room;
}

bool ReadyToStart(MatchPath path, bool firstPhone, const FriendRoom& room) {
    NetworkConnectionManager* m = NetworkConnectionManager::instance();
    if (m == nullptr || !NetworkClient::Current().inLobby()) return false;
    // Only a joining phone waits for the listing: the first phone creates the room, so it would
    // wait for something that its own start must bring about.
    if (path == MatchPath::Friends && !firstPhone) return Listed(*m, room.name);
    return true;
}

namespace {

// The main menu's mode for the path: 0 single player, 1 co-op, 2 "I am Bigfoot", 3 create
// a friend room, 4 join one.
int MenuModeFor(MatchPath path, bool firstPhone) {
    switch (path) {
        case MatchPath::Single:
            return MainMenuCntrollor::kModeSinglePlayer;
        case MatchPath::Coop:
            return MainMenuCntrollor::kModeCoop;
        case MatchPath::Bigfoot:
            return MainMenuCntrollor::kModeIAmBigfoot;
        case MatchPath::Friends:
            return firstPhone ? MainMenuCntrollor::kModeFriendRoom
                              : MainMenuCntrollor::kModeJoinFriend;
    }
    return MainMenuCntrollor::kModeCoop;
}

// The player's way: the mode's button on the main panel, then Start on the selection
// panel that it opens. False when the menu has no such buttons to press.
bool PressMenuButtons(int mode) {
    MainMenuCntrollor* menu = MainMenuCntrollor::instance();
    if (menu == nullptr) return false;
    World& world = menu->gameObject().world();
    // Mode 1, for example, looks for the object btnMode1, so the scene's button names and the mode
    // numbers must change together.
    GameObject* modeButton = world.Find("btnMode" + std::to_string(mode));
    Button* choose = modeButton != nullptr ? modeButton->GetComponent<Button>() : nullptr;
    if (choose == nullptr || !choose->Click()) return false;
    GameObject* panel = menu->SelectionPanel.get();
    CustomSelectionManager* selection =
        panel != nullptr ? panel->GetComponent<CustomSelectionManager>() : nullptr;
    GameObject* startObject = selection != nullptr ? selection->StartButton.get() : nullptr;
    Button* start = startObject != nullptr ? startObject->GetComponent<Button>() : nullptr;
    return start != nullptr && start->Click();
}

}  // namespace

bool PressStart(MatchPath path, bool firstPhone, const FriendRoom& room) {
    if (path == MatchPath::Friends) {
        if (NetworkConnectionManager* m = NetworkConnectionManager::instance()) {
            // The play-with-friend panel opens its windows: the room's name (1) and
            // password (2) to create, the friend's room (3) to join.
            for (size_t window : firstPhone ? std::vector<size_t>{1, 2} : std::vector<size_t>{3}) {
                if (window < m->MenusUI.size() && m->MenusUI[window])
                    m->MenusUI[window]->SetActive(true);
            }
            if (firstPhone) {
                Type(m->RoomNameField.get(), room.name);
                Type(m->PassWordField.get(), room.password);
            } else {
                // The manager holds the label of this name field rather than the field, while the
                // password field is held directly.
                Type(EntryOf(m->friendsRoomName.get()), room.name);
                Type(m->frienRoomPassword.get(), room.password);
            }
        }
    }
    return PressMenuButtons(MenuModeFor(path, firstPhone));
}

std::string MenuFailure() {
    NetworkConnectionManager* m = NetworkConnectionManager::instance();
    if (m == nullptr) return std::string();
    // Checked before the disconnect panel, so a failed join is the reason given when both are on.
    if (m->RoomJoinginFailed && m->RoomJoinginFailed->activeSelf())
        return "the room could not be joined";
    if (m->DisconnectCauseUI && m->DisconnectCauseUI->activeSelf()) {
        const std::optional<DisconnectCause> cause = NetworkClient::Current().lastDisconnectCause();
        // An empty cause compares unequal here and falls through to the plain message below.
        if (cause == DisconnectCause::ExceptionOnConnect)
            return "the menu could not connect (the server refused or did not answer)";
        return cause ? fmt::format("the menu lost its connection ({})", DisconnectCauseName(*cause))
                     : std::string("the menu lost its connection");
    }
    return std::string();
}

}  // namespace pinehunt
