/*
 * Gives callers the hook set kept for the current device.
 */
#include "match/HudSeams.h"

#include "platform/engine/DeviceLocal.h"

namespace pinehunt {

namespace {
const DeviceLocal<HudSeams> g_hudSeams;
}  // namespace

HudSeams& HudSeams::Current() {
    return g_hudSeams.get();
}

}  // namespace pinehunt
