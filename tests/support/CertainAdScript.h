#pragma once
// The ad network without chance in it: it starts in 0.5 s, every load fills after exactly
// 1 s, every show is watched to its end (10 s for a rewarded ad, 5 s for an interstitial)
// and nothing is clicked. Tests add chance where they need it.

#include "platform/ads/AdService.h"

namespace pinehunt::testing {

inline AdScript CertainAdNetwork() {
    AdScript s;
    s.initSeconds = 0.5f;
    s.fillRate = 1;
    s.loadSecondsMin = s.loadSecondsMax = 1;
    s.showFailRate = 0;
    s.closeEarlyRate = 0;
    s.clickRate = 0;
    s.watchSeconds = 10;
    s.interstitialSeconds = 5;
    return s;
}

}  // namespace pinehunt::testing
