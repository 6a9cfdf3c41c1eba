/*
 * Fills whichever of the row's labels and bar are set, cleaning only the name; score and position
 * are written as given, so the caller must format them.
 */
#include "lobby/PlayerState.h"

#include "lobby/SafeText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Text.h"

namespace pinehunt {

void PlayerState::SetPlayerStates(const std::string& name, const std::string& score,
                                  const std::string& position, bool isLocalPlayer) {
    if (Text* t = playerName.get()) t->text = SafeText::Name(name);
    if (Text* t = playerScore.get()) t->text = score;
    if (Text* t = playerPosition.get()) t->text = position;
    if (GameObject* bar = LocalPlayerBar.get()) bar->SetActive(isLocalPlayer);
}

}  // namespace pinehunt
