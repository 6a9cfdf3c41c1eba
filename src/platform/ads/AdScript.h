#pragma once
// What the simulated advertising network does, for one device: how long it takes to start
// and to load, how often a request is filled, why it fails, how often a show fails, and
// how the viewer behaves (watches to the end, or closes a rewarded ad early). Draws come
// from the device's own ad generator (seeded from the run's seed and the device index), so
// a run repeats. Tests script exact outcomes with the queues, which are used before any
// draw.

#include <deque>
#include <string>
#include <vector>

namespace pinehunt {

enum class LoadOutcome { Fill, NoFill };
enum class ShowOutcome {
    WatchToEnd,          // opened, impression, paid, (reward,) closed
    CloseEarly,          // opened, impression, paid, closed: no reward
    FailToShow,          // failed to show
    FailToShowThenClose  // failed to show, then closed (some networks report both)
};

struct AdScript {
    float initSeconds = 0.5f;     // until the start completion report
    float fillRate = 0.9f;        // chance a load is filled (sample units always fill)
    float loadSecondsMin = 0.5f;  // load time, drawn evenly between these
    float loadSecondsMax = 2.5f;
    float showFailRate = 0.02f;     // chance a show fails
    float closeEarlyRate = 0.1f;    // chance a viewer closes a rewarded ad before the reward
    float clickRate = 0.05f;        // chance of a click during a show
    float watchSeconds = 15;        // a rewarded ad's length
    float interstitialSeconds = 5;  // an interstitial's or app-open ad's length
    std::vector<std::string> failureReasons = {"Network error.", "Request timed out.",
                                               "Internal error."};

    // Scripted outcomes, used first, in order.
    std::deque<LoadOutcome> loads;
    std::deque<ShowOutcome> shows;
};

}  // namespace pinehunt
