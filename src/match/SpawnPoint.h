#pragma once
// A spawn marker of the match scene. RegisterSpawnPoint adds its position to the match
// manager's list of its team (BIGFOOT: monster points, FPS: hunter points, None: ignored);
// nothing calls it, since the lists come with the scene.

#include "match/Team.h"
#include "platform/engine/Component.h"

namespace pinehunt {

class GameManager;

class SpawnPoint : public Component {
  public:
    Team m_Team = Team::FPS;

    static void RegisterSpawnPoint(GameManager& manager, const SpawnPoint& point);
};

}  // namespace pinehunt
