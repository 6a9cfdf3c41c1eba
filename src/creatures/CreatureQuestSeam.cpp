/*
 * Keeps one hook set per device, returned by reference so that bindings persist.
 */
#include "creatures/CreatureQuestSeam.h"

#include "platform/engine/DeviceLocal.h"

namespace pinehunt {

namespace {
const DeviceLocal<CreatureQuestSeam> g_seam;
}  // namespace

CreatureQuestSeam& CreatureQuestSeam::Current() {
    return g_seam.get();
}

}  // namespace pinehunt
