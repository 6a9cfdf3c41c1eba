/*
 * Keeps a separate set of marker hooks per device and returns the current one's.
 */
#include "quests/QuestMarkers.h"

#include "platform/engine/DeviceLocal.h"

namespace pinehunt {

namespace {
const DeviceLocal<QuestMarkers> g_markers;
}  // namespace

QuestMarkers& QuestMarkers::Current() {
    return g_markers.get();
}

}  // namespace pinehunt
