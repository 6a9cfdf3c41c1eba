#pragma once
// The connection manager of the "Menu" scene: it owns the client's link to the room service
// for one visit of the menu. When the scene opens it fades in, loads the game settings,
// connects to a region, joins the lobby and shows the loading screen; it keeps the player's
// name (the service nickname), switches region by hand or automatically, reacts to
// disconnections, puts the client into a room by every matchmaking path, and loads the
// match scene when a room is joined.
//
// Files by concern:
//   NetworkConnectionManager.cpp              start-up, fades, loading screen, windows
//   NetworkConnectionManager_Connection.cpp   connect, regions, disconnections
//   NetworkConnectionManager_Name.cpp         the player name
//   NetworkConnectionManager_Matchmaking.cpp  every way into a room
//   NetworkConnectionManager_Rooms.cpp        the lobby room list and the room callbacks
//
// Call order: the scene builder sets every field before the component wakes (a build
// scope); Awake runs the start-up steps. Everything runs on the main loop; the manager's
// routines and timed calls end with it. It binds roomOperationsPort while enabled.
//
// Mended behaviour (see docs/lobby.md): friend-room passwords are the service's join
// secret; typed names are cleaned (PlayerNameRules); the service user id is a random id
// kept by the device; single player starts only when asked for; a region pick cancels the
// earlier pending disconnect; the tutorial room starts at most once per visit; the automatic
// region stores the parsed code; a failed join or create frees the player (fade, camera and
// search flag) and shows RoomJoinginFailed; a taken public room name is tried again with a
// new number (three times at most); a second create or join while one is out sends nothing.

#include <optional>
#include <string>
#include <vector>

#include "lobby/FadeCurve.h"
#include "lobby/RoomOperationsPort.h"
#include "lobby/RoomSetup.h"
#include "lobby/SeverRegionCode.h"
#include "lobby/zr_GameData.h"
#include "platform/engine/Object.h"
#include "platform/net/NetworkCallbacks.h"

namespace pinehunt {

class Animator;
class CanvasGroup;
class Dropdown;
class GameObject;
class InputField;
class Text;
class Transform;
class zr_RoomInfo;

class NetworkConnectionManager : public NetworkBehaviour, public RoomOperationsPort {
  public:
    // Fields in declared order, with the construction defaults -----------------------------
    std::string gameplaySceneName = "GamePlay";
    std::string RoomNamePrefix = "Room {0}";
    std::string PlayerNamePrefix = "Guest {0}";
    SeverRegionCode DefaultServer = SeverRegionCode::us;
    Ref<Text> PlayerNameText, MaxPlayerText, MaxPlayerTextFriend, GameModeText, GameModeTextFriend,
        LoadingScreenText, NoRoomText, friendsRoomName, matchText;
    // Entry 0 is the name-entry window, entry 9 the reserved-name window.
    std::vector<Ref<GameObject>> MenusUI;
    Ref<GameObject> AutoSerVerCheckbox;
    Ref<GameObject> DisconnectCauseUI;  // its parent carries a transparency group
    std::string roomRowTemplate;        // template name of a lobby room-list row
    Ref<GameObject> RoomListPanel;      // parent of the room rows
    Ref<GameObject> RoomJoinginFailed;
    Ref<GameObject> EnterPasswordUI;
    Ref<GameObject> FadeImage;  // with an animator
    Ref<GameObject> kickPanel;
    Ref<Dropdown> ServersDropdown;
    Ref<CanvasGroup> LoadingScreen, BlackScreen;
    Ref<InputField> PlayerNameField, RoomNameField, PassWordField, frienRoomPassword;
    FadeCurve fadeCurve = FadeCurve::Linear();  // FadeCurve
    std::vector<int> maxPlayers = {3, 4, 6, 8};
    bool isShowAds = true;
    bool serverchangeRequested = false;
    bool isSeekingMatch = false;
    bool FirstConnectionMade = false;
    std::string playerName;
    std::string hostName;
    std::string CachePlayerName;
    int CurrentGameMode = 0;
    int players = 0;
    int PendingRegion = 1;
    std::optional<RoomInfo> checkingRoom;
    std::vector<zr_GameData::GameModesEnabled> GameModes;
    std::vector<Ref<zr_RoomInfo>> newRooms;
    Ref<Animator> lobbyPanelAnim, shopButtonAnim;
    bool isChange = false;
    // Scene values beyond the fields above -------------------------------------------------
    Ref<Animator> loadingBottomBar;  // the loading screen's bottom bar ("show")
    int nameCharacterLimit = 20;     // the name field's limit
    // Public rooms whose name was taken are tried again with a new number this many times.
    int publicRoomNameRetries = 3;

    // The manager of this device's menu scene, if any.
    static NetworkConnectionManager* instance();
    // Set by the match when its room was lost without the leave button; the next menu
    // start-up shows kickPanel once and clears it.
    static bool iskicked();
    static void iskicked(bool value);

    // Engine hooks.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void FixedUpdate() override;

    // Connection, regions, name (Part of the menu's start-up) ------------------------------
    Routine StartFade();
    void ConnectToService();
    void Disconect();
    void DelayDisconnect();
    void ChangeServerCloud(int id);
    void ToggleAutoRegion();
    void SetRegionDropdown();
    void FirstTimeConnection() { FirstConnectionMade = true; }
    void GeneratePlayerName();
    void GetPlayerName();
    void EnterName(InputField* field);
    void SetUpGameModes();
    void SetUpUI();
    void DisableAllWindows();
    Routine ShowLoadingScreen(bool autoHide, float showTime);
    void ShowDisconnected();
    void EnableLoadingCamera(bool status);
    Routine MoveToGameScene();
    void ShowAd();
    void ChangeWScene(const std::string& sceneName);

    // Matchmaking ------------------------------------------------------------------------------
    void AutoMatch(int gamemode);
    void PlaySinglePlayerModeDisconnected();
    void CreateRoomSinglePlayer();
    void CreateRoomCUstom();
    void CreateRoomPlayWithFriend();
    void JoinFriendRoom();
    void ChangeRoomName(const std::string& t) { hostName = t; }
    void ChangeMaxPlayer(bool plus);
    void ChangeGameMode(bool plus);
    void createRoom(const std::string& roomName, int maxPlayer);
    void createRoom();
    void ServerList(const std::vector<RoomInfo>& roomList);
    void ClearRoomList();
    // The password window's confirm button: joins checkingRoom with the typed password,
    // which the service checks.
    void JoinCheckingRoom(const std::string& password);

    // RoomOperationsPort.
    void OnclickConnectToRoom(const std::string& roomName) override;
    void CheckRoomPassword(const RoomInfo& room) override;
    void CreateNamedRoom(const std::string& roomName, int maxPlayer) override {
        createRoom(roomName, maxPlayer);
    }

    // Service events.
    void OnConnected() override;
    void OnConnectedToMaster() override;
    void OnJoinedLobby() override;
    void OnDisconnected(DisconnectCause cause) override;
    void OnRoomListUpdate(const std::vector<RoomInfo>& changed) override { ServerList(changed); }
    void OnJoinedRoom() override;
    void OnCreateRoomFailed(NetErrorCode code, const std::string& message) override;
    void OnJoinRoomFailed(NetErrorCode code, const std::string& message) override;
    void OnJoinRandomFailed(NetErrorCode code, const std::string& message) override;
    void OnPlayerEnteredRoom(const NetPlayer& player) override;

    // State, for the menu around it and tests.
    // A create or join request is out (a second one sends nothing).
    bool requestPending() const { return requestPending_; }
    // PlaySinglePlayerModeDisconnected asked for the single-player room.
    bool singlePlayerRequested() const { return singlePlayerRequested_; }
    // The tutorial room was started in this visit.
    bool tutorialStarted() const { return tutorialStarted_; }
    // The last public room name asked for.
    const std::string& publicRoomName() const { return publicRoomName_; }
    // The fade overlay (animator speed 2) and the loading camera of a room being joined.
    void ShowJoiningFade();

  private:
    // Matchmaking helpers.
    Routine SearchRoom(int gamemode);
    void CreatePublicRoom();
    void FreeFromFailedRoom();
    bool BeginRequest(const char* what);
    bool CreateRoomFor(RoomPath path, const std::string& name, int maxPlayer,
                       const std::string& joinSecret = {});
    GameMode ModeAt(int position) const;
    std::string ModeDisplayName(int position) const;
    void ShowRoomSize();
    // Connection helpers.
    void ConnectToListPosition(int id);
    void EnsureUserId();
    void LogEvent(const std::string& name);

    bool requestPending_ = false;
    bool singlePlayerRequested_ = false;
    bool tutorialStarted_ = false;
    bool creatingPublicRoom_ = false;
    int publicRoomAttempts_ = 0;
    std::string publicRoomName_;
};

}  // namespace pinehunt
