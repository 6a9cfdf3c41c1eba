/*
 * Keeps one set of reward slots per device and returns the current one.
 */
#include "profile/RewardTargets.h"

#include "platform/engine/DeviceLocal.h"

namespace pinehunt {

namespace {
const DeviceLocal<RewardTargets> g_targets;
}  // namespace

RewardTargets& RewardTargets::Current() {
    return g_targets.get();
}

}  // namespace pinehunt
