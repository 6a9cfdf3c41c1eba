/*
 * Files a scene marker's position under its team in the match manager. The position is read once
 * per call, and calling twice for one marker adds two entries.
 */
#include "match/SpawnPoint.h"

#include "match/GameManager.h"
#include "platform/engine/Transform.h"

namespace pinehunt {

void SpawnPoint::RegisterSpawnPoint(GameManager& manager, const SpawnPoint& point) {
    const Vector3 position = point.transform().position();
    switch (point.m_Team) {
        case Team::BIGFOOT:
            manager.bigFootSpawnPoint.push_back(position);
            break;
        case Team::FPS:
            manager.FPSSpawnPoint.push_back(position);
            break;
        case Team::None:
            break;
    }
}

}  // namespace pinehunt
