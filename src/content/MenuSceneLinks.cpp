/*
 * Connects the menu scene's ports to the objects that do the work. Each component binds itself to
 * its port in OnEnable and releases it in OnDisable, and its port methods forward to the
 * connection manager, the main menu or the selection panel. A missing target is tolerated: the
 * call is dropped or, for the tutorial, takes a shorter path.
 */
#include "content/MenuSceneLinks.h"

#include "lobby/NetworkConnectionManager.h"
#include "menu/CustomSelectionManager.h"
#include "menu/MainMenuCntrollor.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/media/Camera.h"

namespace pinehunt {

// The object is passed twice because it is both the component that owns the binding and the
// implementation of the port.
void MatchmakingLink::OnEnable() {
    matchmakingPort.Bind(*this, *this);
}

void MatchmakingLink::OnDisable() {
    // Unbinds only its own binding. If a newer link has bound the port before this one is
    // disabled, the newer one stays in place.
    if (matchmakingPort.BoundBy(*this)) matchmakingPort.Unbind(*this);
}

void MatchmakingLink::PlaySinglePlayerModeDisconnected() {
    if (NetworkConnectionManager* m = manager.get()) m->PlaySinglePlayerModeDisconnected();
}

void MatchmakingLink::AutoMatch(int gameMode) {
    if (NetworkConnectionManager* m = manager.get()) m->AutoMatch(gameMode);
}

void MatchmakingLink::CreateRoomPlayWithFriend() {
    if (NetworkConnectionManager* m = manager.get()) m->CreateRoomPlayWithFriend();
}

void MatchmakingLink::JoinFriendRoom() {
    if (NetworkConnectionManager* m = manager.get()) m->JoinFriendRoom();
}

void MatchmakingLink::CreateRoomCUstom() {
    if (NetworkConnectionManager* m = manager.get()) m->CreateRoomCUstom();
}

void MenuLinks::OnEnable() {
    menuLinksPort.Bind(*this, *this);
}

void MenuLinks::OnDisable() {
    if (menuLinksPort.BoundBy(*this)) menuLinksPort.Unbind(*this);
}

// Co-op has two numbers here: AutoMatch takes 0, while the main menu's modeSelected takes 1. The
// mode has to be set before StartMatch, which takes no argument.
void MenuLinks::StartTutorialMatch() {
    MainMenuCntrollor* menu = MainMenuCntrollor::instance();
    if (menu == nullptr) {
        matchmakingPort.Get().AutoMatch(0);
        return;
    }
    MainMenuCntrollor::modeSelected(MainMenuCntrollor::kModeCoop);
    if (GameObject* panel = menu->SelectionPanel.get()) panel->SetActive(false);
    if (GameObject* panel = menu->mainmenuPanel.get()) panel->SetActive(false);
    menu->StartMatch();
}

void MenuLinks::SetPlayingSinglePlayer(bool playing) {
    MainMenuCntrollor::isPLayingSinglePlayer(playing);
}

// With loading true the panel, player camera and weapon camera go off and the loading camera comes
// on. With false the first three steps are reversed, but the weapon camera is left as it is. The
// second call finds the panel through instance() again, so that must still return it while its
// object is inactive.
void MenuLinks::SwitchLoadingCamera(bool loading) {
    CustomSelectionManager* panel = CustomSelectionManager::instance();
    if (panel == nullptr) return;
    panel->gameObject().SetActive(!loading);
    if (Camera* camera = panel->LoadingCamera.get()) camera->gameObject().SetActive(loading);
    if (Camera* camera = panel->PlayerCamera.get()) camera->gameObject().SetActive(!loading);
    if (loading) {
        if (Camera* camera = panel->weaponCamera.get()) camera->gameObject().SetActive(false);
    }
}

void KickedFlagLink::OnEnable() {
    kickedFlagPort.Bind(*this, *this);
}

void KickedFlagLink::OnDisable() {
    if (kickedFlagPort.BoundBy(*this)) kickedFlagPort.Unbind(*this);
}

// Sets a static flag, so it works during a match, when no manager object exists.
void KickedFlagLink::MarkKicked() {
    NetworkConnectionManager::iskicked(true);
}

}  // namespace pinehunt
