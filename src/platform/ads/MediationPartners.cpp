/*
 * Looks up a partner's metadata, returned as a copy that later SetMetaData calls don't change, and
 * names the three partners in order.
 */
#include "platform/ads/MediationPartners.h"

namespace pinehunt {

std::optional<std::string> MediationPartner::metaData(const std::string& key) const {
    auto it = metaData_.find(key);
    if (it == metaData_.end()) return std::nullopt;
    return it->second;
}

ConsentService::ConsentService()
    : partners_{MediationPartner("partner-one"), MediationPartner("partner-two"),
                MediationPartner("partner-three")} {}

}  // namespace pinehunt
