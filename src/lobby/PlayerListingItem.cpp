/*
 * Keeps the player, whose actor number identifies the row later, and labels it with the cleaned
 * nickname.
 */
#include "lobby/PlayerListingItem.h"

#include "lobby/SafeText.h"
#include "platform/engine/ui/Text.h"

namespace pinehunt {

void PlayerListingItem::SetPlayerInfo(const NetPlayer& p) {
    player = p;
    if (Text* t = playerName.get()) t->text = SafeText::Name(p.nickName);
}

}  // namespace pinehunt
