// Every way into a room: the automatic match and its public room, the single-player,
// custom and friend rooms, joining a friend's room, and the room-size and mode buttons.
#include <fmt/format.h>

#include "lobby/MenuLinksPort.h"
#include "lobby/NetworkConnectionManager.h"
#include "lobby/zr_GameTexts.h"
#include "lobby/zr_RoomInfo.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/media/Animator.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Utf8.h"
#include "platform/net/JoinSecret.h"
#include "platform/net/NetworkClient.h"
#include "profile/Constants.h"

namespace pinehunt {

namespace {

// Without a game data object the size is 4, the same number SearchRoom sets for an automatic
// match.
int RoomSizeSetting() {
    zr_GameData* data = zr_GameData::m_Data();
    return data != nullptr ? data->maxPlayersInRoom : 4;
}

// The size is narrowed to one byte, so it has to stay within 0 to 255. Without game data nothing
// is stored, and RoomSizeSetting goes on answering 4.
void SetRoomSizeSetting(int size) {
    if (zr_GameData* data = zr_GameData::m_Data())
        data->maxPlayersInRoom = static_cast<uint8_t>(size);
}

}  // namespace

// A position outside the list, which includes every position while GameModes is empty, gives
// COOPS, so callers can pass CurrentGameMode unchecked.
GameMode NetworkConnectionManager::ModeAt(int position) const {
    if (position < 0 || position >= static_cast<int>(GameModes.size())) return GameMode::COOPS;
    return GameModes[static_cast<size_t>(position)].m_GameMode;
}

void NetworkConnectionManager::ShowJoiningFade() {
    if (GameObject* fade = FadeImage.get()) {
        fade->SetActive(true);
        if (Animator* anim = fade->GetComponent<Animator>()) anim->speed = 2;
    }
    EnableLoadingCamera(true);
}

// Common way out of a failed path. It lowers the flags that would block another try:
// requestPending_ stops BeginRequest, and isSeekingMatch stops AutoMatch. It also works when no
// fade was raised yet, as when JoinFriendRoom is refused.
void NetworkConnectionManager::FreeFromFailedRoom() {
    // The player is never left behind a fade: back to the menu, told why.
    requestPending_ = false;
    creatingPublicRoom_ = false;
    isSeekingMatch = false;
    if (GameObject* fade = FadeImage.get()) fade->SetActive(false);
    EnableLoadingCamera(false);
    if (GameObject* window = RoomJoinginFailed.get()) window->SetActive(true);
}

// Claims the single request slot. A caller that gets true owns the slot and must clear
// requestPending_ if the client then refuses the call, because no service event would follow to
// clear it.
bool NetworkConnectionManager::BeginRequest(const char* what) {
    if (requestPending_) {
        Log::Info("{}: a room request is already out; nothing sent", what);
        return false;
    }
    requestPending_ = true;
    return true;
}

bool NetworkConnectionManager::CreateRoomFor(RoomPath path, const std::string& name, int maxPlayer,
                                             const std::string& joinSecret) {
    // Single player takes the first offered mode whatever the mode buttons selected; the other
    // paths use the current selection.
    const GameMode mode = path == RoomPath::SinglePlayer ? ModeAt(0) : ModeAt(CurrentGameMode);
    const RoomOptions options = RoomOptionsFor(path, mode, maxPlayer);
    // The slot is claimed before the client is called. Claiming it after an offline create, which
    // finishes inside the call, would leave the flag up with no request out.
    if (!BeginRequest("CreateRoom")) return false;
    // An offline create joins inside the call: the flag is already cleared again then.
    if (!NetworkClient::Current().CreateRoom(name, options, joinSecret)) {
        requestPending_ = false;
        return false;
    }
    return true;
}

// --- automatic match -------------------------------------------------------------------------

void NetworkConnectionManager::AutoMatch(int gamemode) {
    // ModeAt would quietly turn a bad position into COOPS, so the range is checked here before a
    // search can start.
    if (gamemode < 0 || gamemode >= static_cast<int>(GameModes.size())) {
        Log::Warning("AutoMatch: game mode {} is not offered; nothing started", gamemode);
        return;
    }
    if (gamemode == 0) {
        if (!Constants::IsGameplayTutorialComplete()) {
            // Set before the room is asked for, because CreateRoomSinglePlayer may run inside the
            // next call and reads this flag to leave out its offline start event.
            Constants::PlayTutorialHuntOnline(true);
            PlaySinglePlayerModeDisconnected();
            return;
        }
        LogEvent("Coop_Mode_Started");
    }
    ShowJoiningFade();
    // A repeated press raises the fade again but starts no second search routine.
    if (isSeekingMatch) return;
    isSeekingMatch = true;
    StartCoroutine(SearchRoom(gamemode));
}

// A refusal by the client ends in FreeFromFailedRoom at once. When the service finds no fitting
// room, the answer arrives later in OnJoinRandomFailed, which creates a public room instead.
Routine NetworkConnectionManager::SearchRoom(int gamemode) {
    // Positions 0 and 1 are tied to the order of GameModes. Reordering that list would pair these
    // run modes with a different mode from ModeAt in the join filter.
    if (gamemode == 0) Constants::run().currentGameMode = Constants::GameMode::coops;
    if (gamemode == 1) Constants::run().currentGameMode = Constants::GameMode::IamBigfoot;
    // CreateRoomFor reads this if the search fails, so the public room gets the mode that was
    // searched for.
    CurrentGameMode = gamemode;
    co_await WaitForSeconds{0.1f};
    // Matches the 4 passed to JoinRandomRoom, so a public room created after a failed search has
    // the size the search asked for.
    SetRoomSizeSetting(4);
    if (!BeginRequest("AutoMatch")) co_return;
    if (!NetworkClient::Current().JoinRandomRoom(AutoMatchFilter(ModeAt(gamemode)), 4)) {
        FreeFromFailedRoom();
    }
}

void NetworkConnectionManager::OnJoinRandomFailed(NetErrorCode code, const std::string& message) {
    // Has to be cleared before CreatePublicRoom, whose own BeginRequest would otherwise refuse to
    // send the create.
    requestPending_ = false;
    Log::Info("Room not joined: {} ({})", message, static_cast<int>(code));
    // The count restarts with each failed search, so tries from an earlier search do not use up
    // this one's.
    publicRoomAttempts_ = 0;
    CreatePublicRoom();
}

void NetworkConnectionManager::CreatePublicRoom() {
    isShowAds = false;
    ++publicRoomAttempts_;
    NetworkClient& client = NetworkClient::Current();
    const std::string prefix = utf8::Truncate(client.nickName(), 2);
    // Nickname "Guest 42" and number 137 give "[PUBLIC] Gu137". Each call draws a new number, so
    // calling this method again is a try under another name.
    publicRoomName_ = fmt::format("[PUBLIC] {0}{1}", prefix, RandomRange::Range(0, 9999));
    creatingPublicRoom_ = true;
    if (!CreateRoomFor(RoomPath::Public, publicRoomName_, RoomSizeSetting())) FreeFromFailedRoom();
}

// --- single player -------------------------------------------------------------------------------

void NetworkConnectionManager::PlaySinglePlayerModeDisconnected() {
    // Raised before the state is looked at, since the room may start only after this call returns:
    // OnDisconnected reads the flag then, and ConnectToService stays out of the way while it is
    // up.
    singlePlayerRequested_ = true;
    NetworkClient& client = NetworkClient::Current();
    if (client.state() == ClientState::Disconnected || client.offlineMode()) {
        CreateRoomSinglePlayer();
        return;
    }
    // Connected or on the way: the disconnection's report starts the room.
    serverchangeRequested = false;
    // OnDisconnected tests serverchangeRequested before the single-player flag. Had it stayed up,
    // the report would lead back to a region instead of to the room.
    client.Disconnect();
}

void NetworkConnectionManager::CreateRoomSinglePlayer() {
    // The request is used up here, so a later disconnection does not start the room a second time.
    singlePlayerRequested_ = false;
    menuLinksPort.Get().SetPlayingSinglePlayer(true);
    if (!Constants::PlayTutorialHuntOnline()) LogEvent("offline_Mode_Started");
    Constants::IsSinglePlayer(true);
    Constants::run().currentGameMode = Constants::GameMode::SinglePlayer;
    NetworkClient& client = NetworkClient::Current();
    client.SetNickName(playerName);
    ShowJoiningFade();
    CurrentGameMode = 0;
    // Offline mode must be on before the create, or the room would be asked for online.
    if (!client.SetOfflineMode(true)) {
        FreeFromFailedRoom();
        return;
    }
    if (!CreateRoomFor(RoomPath::SinglePlayer, hostName, 1)) FreeFromFailedRoom();
}

// --- custom and friend rooms ---------------------------------------------------------------

void NetworkConnectionManager::CreateRoomCUstom() {
    NetworkClient& client = NetworkClient::Current();
    client.SetNickName(playerName);
    menuLinksPort.Get().SetPlayingSinglePlayer(false);
    isShowAds = false;
    ShowJoiningFade();
    // Offline mode may still be on from a single-player room and has to be off before an online
    // create.
    client.SetOfflineMode(false);
    if (!CreateRoomFor(RoomPath::Custom, hostName, RoomSizeSetting())) FreeFromFailedRoom();
}

void NetworkConnectionManager::CreateRoomPlayWithFriend() {
    isShowAds = false;
    NetworkClient& client = NetworkClient::Current();
    client.SetOfflineMode(false);
    menuLinksPort.Get().SetPlayingSinglePlayer(false);
    client.SetNickName(playerName);
    ShowJoiningFade();
    // The password becomes the room's join secret: the service keeps only a keyed hash of
    // it, and no listing, property or log ever carries it.
    std::string password = PassWordField ? PassWordField->text() : std::string();
    const bool sent = CreateRoomFor(RoomPath::Friend, hostName, RoomSizeSetting(), password);
    // The result is held in sent so that the local copy of the password is wiped on success and
    // failure alike.
    WipeSecret(password);
    if (!sent) FreeFromFailedRoom();
}

// The typed name is looked up among the listed rows, not sent to the service unseen. A name that
// is not listed opens the failure window without a request.
void NetworkConnectionManager::JoinFriendRoom() {
    NetworkClient& client = NetworkClient::Current();
    if (newRooms.empty()) {
        Log::Info("No Room Available {}", client.countOfRooms());
        if (GameObject* window = RoomJoinginFailed.get()) window->SetActive(true);
        return;
    }
    const std::string typedName = friendsRoomName ? friendsRoomName->text : std::string();
    std::string password = frienRoomPassword ? frienRoomPassword->text() : std::string();
    for (const Ref<zr_RoomInfo>& rowRef : newRooms) {
        const zr_RoomInfo* row = rowRef.get();
        // The comparison is exact, including case. The first row with the name decides, as every
        // branch after this line leaves the loop.
        if (row == nullptr || row->cacheInfo.name != typedName) continue;
        // A room without a password is joined only with none typed, as before; a
        // protected one is checked by the service, which alone knows its password.
        if (!row->cacheInfo.requiresSecret && !password.empty()) break;
        if (!BeginRequest("JoinFriendRoom")) {
            WipeSecret(password);
            return;
        }
        if (Text* status = matchText.get()) status->text = "JOINING";
        const bool sent = client.JoinRoom(typedName, password);
        WipeSecret(password);
        if (!sent) {
            FreeFromFailedRoom();
            return;
        }
        ShowJoiningFade();
        return;
    }
    // Reached when no row has the name, or when a password was typed for a room that needs none;
    // both end in the same window.
    WipeSecret(password);
    if (GameObject* window = RoomJoinginFailed.get()) window->SetActive(true);
}

void NetworkConnectionManager::CheckRoomPassword(const RoomInfo& room) {
    // Keeps a copy, so JoinCheckingRoom can still name the room after the list has changed.
    checkingRoom = room;
    if (GameObject* window = EnterPasswordUI.get()) window->SetActive(true);
}

void NetworkConnectionManager::JoinCheckingRoom(const std::string& password) {
    if (!checkingRoom) return;
    if (GameObject* window = EnterPasswordUI.get()) window->SetActive(false);
    if (!BeginRequest("JoinRoom")) return;
    ShowJoiningFade();
    if (!NetworkClient::Current().JoinRoom(checkingRoom->name, password)) FreeFromFailedRoom();
}

void NetworkConnectionManager::OnclickConnectToRoom(const std::string& roomName) {
    NetworkClient& client = NetworkClient::Current();
    if (!client.isConnected()) {
        Log::Info("player not connected, need connection ");
        return;
    }
    if (!BeginRequest("OnclickConnectToRoom")) return;
    // No fade was raised on this path, so a refusal only has to release the slot.
    if (!client.JoinRoom(roomName)) requestPending_ = false;
}

void NetworkConnectionManager::createRoom(const std::string& roomName, int maxPlayer) {
    if (!BeginRequest("createRoom")) return;
    // Only the size is set. This path does not go through RoomOptionsFor, so the selected game
    // mode has no part in it.
    RoomOptions options;
    options.maxPlayers = maxPlayer;
    if (!NetworkClient::Current().CreateRoom(roomName, options)) requestPending_ = false;
}

void NetworkConnectionManager::createRoom() {
    createRoom(fmt::format("Room: {}", RandomRange::Range(0, 10000)), 20);
}

// --- room size and mode buttons ------------------------------------------------------------

void NetworkConnectionManager::ChangeMaxPlayer(bool plus) {
    const int count = static_cast<int>(maxPlayers.size());
    if (count == 0) return;
    // players is a position in maxPlayers, not a head count; one out of range restarts at the
    // first entry.
    if (players < 0 || players >= count) players = 0;
    // Adding count keeps the remainder from going negative. With four sizes, down from 0 gives (0
    // + 4 - 1) % 4 = 3, and up from 3 gives 0.
    players = plus ? (players + 1) % count : (players + count - 1) % count;
    ShowRoomSize();
    // With the default sizes, position 2 stores 6, which the custom and friend rooms read back
    // through RoomSizeSetting.
    SetRoomSizeSetting(maxPlayers[static_cast<size_t>(players)]);
}

void NetworkConnectionManager::ChangeGameMode(bool plus) {
    const int count = static_cast<int>(GameModes.size());
    if (count == 0) return;
    if (CurrentGameMode < 0 || CurrentGameMode >= count) CurrentGameMode = 0;
    // Wraps like the room size. The position chosen here is what CreateRoomFor uses for custom and
    // friend rooms.
    CurrentGameMode = plus ? (CurrentGameMode + 1) % count : (CurrentGameMode + count - 1) % count;
    const std::string name = ModeDisplayName(CurrentGameMode);
    if (Text* label = GameModeText.get()) label->text = name;
    if (Text* label = GameModeTextFriend.get()) label->text = name;
}

}  // namespace pinehunt
