#pragma once
// The consent service and the three mediation partners of the advertising service. Each
// partner keeps the consent values the game told it; nothing here decides anything, the
// records are what a partner would forward with its requests (and what tests read).
//
// Main loop only.

#include <array>
#include <map>
#include <optional>
#include <string>

namespace pinehunt {

class MediationPartner {
  public:
    explicit MediationPartner(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }

    void SetConsent(bool consent) {
        consent_ = consent;
        ++changes_;
    }
    void SetDoNotSell(bool doNotSell) {
        doNotSell_ = doNotSell;
        ++changes_;
    }
    void SetMetaData(const std::string& key, const std::string& value) {
        metaData_[key] = value;
        ++changes_;
    }

    std::optional<bool> consent() const { return consent_; }
    std::optional<bool> doNotSell() const { return doNotSell_; }
    // The value under `key`, or none.
    std::optional<std::string> metaData(const std::string& key) const;
    // How many settings the game has passed to this partner.
    int changes() const { return changes_; }

  private:
    std::string name_;
    std::optional<bool> consent_;
    std::optional<bool> doNotSell_;
    std::map<std::string, std::string> metaData_;
    int changes_ = 0;
};

class ConsentService {
  public:
    ConsentService();
    // The partners in their fixed order: partner one takes a consent flag and metadata,
    // partner two a consent flag and a do-not-sell switch, partner three metadata only.
    MediationPartner& partner(int index) { return partners_.at(index); }
    const MediationPartner& partner(int index) const { return partners_.at(index); }
    static constexpr int kPartnerCount = 3;

  private:
    std::array<MediationPartner, kPartnerCount> partners_;
};

}  // namespace pinehunt
