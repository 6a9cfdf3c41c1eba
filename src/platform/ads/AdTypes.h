#pragma once
// The vocabulary of the simulated advertising service: ad kinds, requests and their
// configuration, errors, rewards and paid values.

#include <cstdint>
#include <map>
#include <string>

namespace pinehunt {

enum class AdKind { Banner = 0, Interstitial, Rewarded, RewardedInterstitial, AppOpen };
inline constexpr int kAdKindCount = 5;
const char* AdKindName(AdKind kind);

// Whether requests are to be treated as directed at children; unspecified until the
// player's consent is known.
enum class ChildDirectedTag { Unspecified, ChildDirected, NotChildDirected };

// Service-wide settings every later request carries.
struct RequestConfiguration {
    ChildDirectedTag tagForChildDirectedTreatment = ChildDirectedTag::Unspecified;
    bool operator==(const RequestConfiguration&) const = default;
};

struct AdRequest {
    std::map<std::string, std::string> extras;  // e.g. "rdp" = "1"
};

struct AdError {
    int code = 0;
    std::string message;
};

struct AdReward {
    std::string type;
    double amount = 0;
};

struct AdValue {
    int64_t valueMicros = 0;
    std::string currencyCode = "USD";
};

}  // namespace pinehunt
