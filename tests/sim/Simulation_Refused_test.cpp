// A phone whose room server will not have it gives up as soon as its menu shows the
// failure, not after the menu's whole wait, and its store is as it was. On virtual time,
// through a transport of the test's own that fails the way a server does.
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/Device.h"
#include "platform/engine/Runner.h"
#include "platform/net/Transport.h"
#include "profile/Constants.h"
#include "sim/MatchSimulation.h"
#include "support/TestDevice.h"

namespace pinehunt {
namespace {

enum class Failure {
    NoLink,   // no connection can be opened at all (the name does not resolve)
    Refused,  // the connection ends at once (a key the phone refuses, a full server)
    Silent,   // nothing ever comes back (no server at the address)
};

class FailingLink final : public ClientLink {
  public:
    explicit FailingLink(Failure failure) {
        if (failure == Failure::Refused) closed_ = DisconnectCause::ExceptionOnConnect;
    }
    void Send(const Bytes& packet, bool) override { sent_ += packet.size(); }
    bool Receive(Bytes&) override { return false; }
    std::optional<DisconnectCause> closed() const override { return closed_; }
    void Close() override {
        if (!closed_) closed_ = DisconnectCause::DisconnectByClientLogic;
    }
    uint64_t bytesSent() const override { return sent_; }

  private:
    std::optional<DisconnectCause> closed_;
    uint64_t sent_ = 0;
};

class FailingTransport final : public ClientTransport {
  public:
    explicit FailingTransport(Failure failure) : failure_(failure) {}
    std::unique_ptr<ClientLink> Connect() override {
        ++connects;
        if (failure_ == Failure::NoLink) return nullptr;
        return std::make_unique<FailingLink>(failure_);
    }
    int connects = 0;

  private:
    Failure failure_;
};

struct RefusalCase {
    const char* name;
    Failure failure;
    const char* why;       // in the error
    double atMostSeconds;  // virtual seconds from the start (the menu's wait is 30)
};

class RefusedPhones : public ::testing::TestWithParam<RefusalCase> {};

int StoredCoins(const std::filesystem::path& dataDir) {
    SimulationOptions options;
    options.players = 1;
    options.dataDir = dataDir;
    MatchSimulation reopened(options);
    DeviceScope scope(reopened.device(0));
    return Constants::Coins();
}

TEST_P(RefusedPhones, GiveUpAtOnceWithTheMenusReasonAndKeepTheirStore) {
    const RefusalCase& c = GetParam();
    testing::TempDir dir;
    {
        // A phone that has played before: coins in its store.
        SimulationOptions options;
        options.players = 1;
        options.dataDir = dir.path();
        MatchSimulation first(options);
        DeviceScope scope(first.device(0));
        Constants::Coins(Constants::Coins() + 4321);
        ASSERT_TRUE(first.device(0).prefs().Save()) << first.device(0).prefs().problem();
    }
    const int coins = StoredCoins(dir.path());

    auto transport = std::make_shared<FailingTransport>(c.failure);
    SimulationOptions options;
    options.players = 1;
    options.dataDir = dir.path();
    options.transport = transport;
    options.virtualTime = true;
    options.joinOrCreate = true;
    {
        MatchSimulation match(options);
        EXPECT_FALSE(match.Start());
        EXPECT_NE(match.error().find(c.why), std::string::npos) << match.error();
        EXPECT_GE(transport->connects, 1);
        EXPECT_LE(match.runner().now(), c.atMostSeconds) << "given up at once";
    }
    EXPECT_EQ(StoredCoins(dir.path()), coins) << "the store is as it was";
}

INSTANTIATE_TEST_SUITE_P(
    Servers, RefusedPhones,
    ::testing::Values(
        RefusalCase{"NoConnectionAtAll", Failure::NoLink,
                    "the menu could not connect (the server refused or did not answer)", 8},
        RefusalCase{"ClosedAtOnce", Failure::Refused,
                    "the menu could not connect (the server refused or did not answer)", 8},
        // The client's own timeout: 10 s without a word.
        RefusalCase{"NeverAnswers", Failure::Silent, "the menu lost its connection (ClientTimeout)",
                    18}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pinehunt
