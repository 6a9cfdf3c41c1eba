/*
 * Gives each device its own set of hooks, kept in DeviceLocal.
 */
#include "match/MatchSeams.h"

#include "platform/engine/DeviceLocal.h"

namespace pinehunt {

namespace {
const DeviceLocal<MatchSeams> g_seams;
}

MatchSeams& MatchSeams::Current() {
    return g_seams.get();
}

}  // namespace pinehunt
