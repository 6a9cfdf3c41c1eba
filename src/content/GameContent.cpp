#include "content/GameContent.h"

#include "content/GamePlayScene.h"
#include "content/MatchContent.h"
#include "content/SplashScene.h"

namespace pinehunt {

void RegisterGameContent(Device& device) {
    RegisterMatchContent(device);
    RegisterGamePlayScene(device);
    RegisterSplashScene(device);
}

}  // namespace pinehunt
