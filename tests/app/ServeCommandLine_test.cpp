/*
 * Hands argument lists to ParseCommandLine and checks the result that comes back, without running
 * the command it names. A good list leaves `error` empty and its values in `options`, so the tests
 * assert on `error` before they read any option. Bad lists go through one parameterised test that
 * compares the whole error text. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace pinehunt {
namespace {

TEST(ServeCommandLine, ServeAndItsOptions) {
    const auto d = ParseCommandLine({"serve"});
    ASSERT_EQ(d.error, "");
    EXPECT_EQ(d.options.command, "serve");
    EXPECT_EQ(d.options.bind, "0.0.0.0");
    EXPECT_EQ(d.options.port, 5055);
    EXPECT_EQ(d.options.region, "us");
    EXPECT_EQ(d.options.redis, "");
    EXPECT_TRUE(d.options.redisPasswordFile.empty());
    // 0 can only mean that the option was left out, because --max-rooms itself accepts 1 to
    // 100000.
    EXPECT_EQ(d.options.maxRooms, 0);

    const auto s = ParseCommandLine({"serve", "--bind", "127.0.0.1", "--port", "0", "--region",
                                     "us", "--redis", "redis://r:6379", "--redis-password-file",
                                     "/run/pinehunt/redis.pw", "--max-rooms", "250"});
    ASSERT_EQ(s.error, "");
    EXPECT_EQ(s.options.bind, "127.0.0.1");
    // Port 0 is the low end of the accepted range and must come through as given, not be replaced
    // by the default 5055.
    EXPECT_EQ(s.options.port, 0);
    EXPECT_EQ(s.options.region, "us");
    EXPECT_EQ(s.options.redis, "redis://r:6379");
    EXPECT_EQ(s.options.redisPasswordFile, "/run/pinehunt/redis.pw");
    EXPECT_EQ(s.options.maxRooms, 250);
}

TEST(ServeCommandLine, PhoneAndSimulateOnAServer) {
    const auto p = ParseCommandLine({"phone", "--server", "h:5055", "--seed", "3"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.command, "phone");
    EXPECT_EQ(p.options.server, "h:5055");
    EXPECT_EQ(p.options.seed, 3u);
    // --server is shared by two commands: phone cannot do without it, while simulate also runs
    // without one.
    const auto s = ParseCommandLine({"simulate", "--server", "h:5055", "--players", "2"});
    ASSERT_EQ(s.error, "");
    EXPECT_EQ(s.options.server, "h:5055");
}

struct Refused {
    const char* label;
    std::vector<std::string> args;
    const char* error;
};

class ServeCommandLineRefuses : public ::testing::TestWithParam<Refused> {};

TEST_P(ServeCommandLineRefuses, WithItsReason) {
    // The comparison is exact, so a change of wording or of a range in the parser has to be
    // repeated in the cases below.
    EXPECT_EQ(ParseCommandLine(GetParam().args).error, GetParam().error);
}

// The cases cover values outside their range, options given to the wrong command, a required
// option left out and two options that exclude each other. Each list is otherwise valid, so that
// no other refusal can come first: PhoneWithPlayers passes --server, for example, since phone
// without it fails for that reason alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, ServeCommandLineRefuses,
    ::testing::Values(Refused{"PortNotANumber",
                              {"serve", "--port", "http"},
                              "--port takes a whole number from 0 to 65535, not 'http'"},
                      Refused{"PortTooBig",
                              {"serve", "--port", "70000"},
                              "--port takes a whole number from 0 to 65535, not '70000'"},
                      Refused{"MaxRoomsZero",
                              {"serve", "--max-rooms", "0"},
                              "--max-rooms takes a whole number from 1 to 100000, not '0'"},
                      Refused{"BindOutsideServe",
                              {"simulate", "--bind", "1.2.3.4"},
                              "--bind belongs to the serve command"},
                      Refused{"ServerOnServe",
                              {"serve", "--server", "h:1"},
                              "--server belongs to the simulate and phone commands"},
                      Refused{"PhoneWithoutServer", {"phone"}, "phone needs --server HOST:PORT"},
                      Refused{"PhoneWithPlayers",
                              {"phone", "--server", "h:1", "--players", "2"},
                              "--players belongs to the simulate and balance commands"},
                      Refused{"LatencyOnAServer",
                              {"simulate", "--server", "h:1", "--latency", "50"},
                              "--latency applies to the phones' own service, not with --server"},
                      Refused{"MinutesOnServe",
                              {"serve", "--minutes", "2"},
                              "--minutes belongs to the simulate, balance and phone commands"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace pinehunt
