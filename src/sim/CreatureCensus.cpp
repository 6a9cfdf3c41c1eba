/*
 * Take and the marker's arrival both lead to Record, and taken_ lets only the first through, so a
 * later marker can't overwrite the census.
 */
#include "sim/CreatureCensus.h"

#include "platform/engine/Engine.h"
#include "platform/kits/creature/CreatureAI.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkView.h"

namespace pinehunt {

void CreatureCensus::Take() {
    if (taken_) return;
    // Sets taken_ before the marker goes out, so an echo of it here would be ignored.
    Record();
    NetworkClient::Of(gameObject().world().device())
        .SetRoomProperties({{Value(kMarkerKey), Value(true)}});
}

void CreatureCensus::OnRoomPropertiesUpdate(const PropertyTable& changed) {
    if (!taken_ && changed.Find(Value(kMarkerKey)) != nullptr) Record();
}

void CreatureCensus::Record() {
    taken_ = true;
    creatures_.clear();
    for (CreatureAI* creature : gameObject().world().FindObjectsOfType<CreatureAI>(true)) {
        const NetworkView* view = creature->GetComponent<NetworkView>();
        // The map is keyed by view id: creatures sharing 0 would overwrite each other.
        if (view == nullptr || view->viewId() == 0) continue;
        creatures_[view->viewId()] = CreatureAtCensus{creature->currentHealth, creature->isDead()};
    }
}

}  // namespace pinehunt
