/*
 * Passes one device to the match registration first and the scene registration second.
 */
#include "content/GameContent.h"

#include "content/GamePlayScene.h"
#include "content/MatchContent.h"

namespace pinehunt {

void RegisterGameContent(Device& device) {
    RegisterMatchContent(device);
    RegisterGamePlayScene(device);
}

}  // namespace pinehunt
