#pragma once
// The components through which the "Menu" scene ties the connection manager to the layers
// around it. Each binds its port while it is enabled and unbinds it when it goes.
//
//   MatchmakingLink  matchmakingPort → the connection manager (the start button's calls)
//   MenuLinks        menuLinksPort → the main menu (when the scene has one) and the
//                    selection panel's cameras
//   KickedFlagLink   kickedFlagPort → NetworkConnectionManager::iskicked; kept across
//                    scenes, since the match that sets the flag runs while no menu exists

#include "lobby/MenuLinksPort.h"
#include "match/LobbyPorts.h"
#include "menu/MatchmakingPort.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace pinehunt {

class NetworkConnectionManager;

class MatchmakingLink : public Component, public MatchmakingPort {
  public:
    Ref<NetworkConnectionManager> manager;

    void OnEnable() override;
    void OnDisable() override;

    void PlaySinglePlayerModeDisconnected() override;
    void AutoMatch(int gameMode) override;
    void CreateRoomPlayWithFriend() override;
    void JoinFriendRoom() override;
    void CreateRoomCUstom() override;
};

class MenuLinks : public Component, public MenuLinksPort {
  public:
    void OnEnable() override;
    void OnDisable() override;

    // The main menu chooses co-op (modeSelected 1), hides its selection and main panels and
    // presses start, which leads into the tutorial's room; a menu built without the main
    // menu (tests) goes straight to the co-op automatic match.
    void StartTutorialMatch() override;
    // MainMenuCntrollor::isPLayingSinglePlayer, which the match reads after the menu.
    void SetPlayingSinglePlayer(bool playing) override;
    // CustomSelectionManager's cameras: its own object shows when not loading; the loading
    // camera follows `loading`, the player camera the opposite; a load hides the weapon
    // camera.
    void SwitchLoadingCamera(bool loading) override;
};

class KickedFlagLink : public Component, public KickedFlagPort {
  public:
    void OnEnable() override;
    void OnDisable() override;
    void MarkKicked() override;
};

}  // namespace pinehunt
