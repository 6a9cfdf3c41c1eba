/*
 * Exercises a per-second message limiter and the parser for HOST:PORT text. The limiter is handed
 * the time with each call, so the tests invent timestamps and need no clock or waiting. Its window
 * and strikes live in the object, so a test sends its seconds in rising order through one limiter
 * and reads the verdict counts.
 */
#include "platform/net/ServerGuard.h"

#include <gtest/gtest.h>

#include "platform/net/EnetTransport.h"

namespace pinehunt {
namespace {

using Verdict = MessageRateLimit::Verdict;

// `count` messages spread evenly over [from, from + 1) seconds; the verdicts seen.
struct Tally {
    int passed = 0, dropped = 0, disconnect = 0;
};
Tally Second(MessageRateLimit& limit, double from, int count, int perSecond = 500) {
    Tally t;
    for (int i = 0; i < count; ++i) {
        // The factor 0.999 keeps the last message short of the next window: with 800 messages from
        // 0 it comes at about 0.998. The final 3 is how many windows over the limit in a row lead
        // to Disconnect.
        switch (limit.Admit(from + 0.999 * i / count, perSecond, 3)) {
            case Verdict::Pass:
                ++t.passed;
                break;
            case Verdict::Drop:
                ++t.dropped;
                break;
            case Verdict::Disconnect:
                ++t.disconnect;
                break;
        }
    }
    return t;
}

TEST(MessageRateLimit, UpToTheLimitPassesAndTheRestOfTheWindowIsDropped) {
    MessageRateLimit limit;
    const Tally t = Second(limit, 0, 800);
    EXPECT_EQ(t.passed, 500);
    EXPECT_EQ(t.dropped, 300);
    EXPECT_EQ(t.disconnect, 0);
}

TEST(MessageRateLimit, ThreeWindowsOverInARowDisconnect) {
    MessageRateLimit limit;
    EXPECT_EQ(Second(limit, 0, 600).disconnect, 0);
    EXPECT_EQ(Second(limit, 1, 600).disconnect, 0);
    const Tally third = Second(limit, 2, 600);
    EXPECT_EQ(third.passed, 500);
    EXPECT_EQ(third.disconnect, 100) << "every message beyond the limit in the third window";
}

TEST(MessageRateLimit, ACalmWindowForgivesTheStrikes) {
    MessageRateLimit limit;
    Second(limit, 0, 600);
    Second(limit, 1, 600);
    EXPECT_EQ(Second(limit, 2, 100).dropped, 0);  // calm
    Second(limit, 3, 600);
    // Seconds 3 and 4 are strikes one and two because second 2 cleared the count; otherwise they
    // would be three and four, and this would disconnect.
    EXPECT_EQ(Second(limit, 4, 600).disconnect, 0) << "two strikes since the calm window";
    // A silent second forgives as well.
    EXPECT_EQ(Second(limit, 7, 600).disconnect, 0);
}

TEST(MessageRateLimit, NoLimitLetsEverythingPass) {
    MessageRateLimit limit;
    EXPECT_EQ(Second(limit, 0, 5000, 0).passed, 5000);
}

struct HostPortCase {
    // Ends up in the test's name, so it must be unique and hold just letters, digits or
    // underscores.
    const char* label;
    const char* text;
    bool ok;
    const char* host;
    uint16_t port;
    const char* error;
};

class HostPort : public ::testing::TestWithParam<HostPortCase> {};

TEST_P(HostPort, ParsesOrSaysWhy) {
    const HostPortCase& c = GetParam();
    std::string host, error;
    uint16_t port = 0;
    EXPECT_EQ(ParseHostPort(c.text, host, port, error), c.ok);
    // Host and port are compared on success, the message on failure; the empty host and port 0 in
    // failing rows are not looked at.
    if (c.ok) {
        EXPECT_EQ(host, c.host);
        EXPECT_EQ(port, c.port);
    } else {
        EXPECT_EQ(error, c.error);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostPort,
    ::testing::Values(
        HostPortCase{"Address", "127.0.0.1:5055", true, "127.0.0.1", 5055, ""},
        HostPortCase{"Name", "hunt.example:1", true, "hunt.example", 1, ""},
        HostPortCase{"NoPort", "localhost", false, "", 0, "'localhost' is not HOST:PORT"},
        HostPortCase{"EmptyHost", ":5055", false, "", 0, "':5055' is not HOST:PORT"},
        HostPortCase{"PortZero", "h:0", false, "", 0, "'0' is not a port from 1 to 65535"},
        HostPortCase{"PortTooBig", "h:65536", false, "", 0,
                     "'65536' is not a port from 1 to 65535"},
        HostPortCase{"PortNotANumber", "h:55x", false, "", 0,
                     "'55x' is not a port from 1 to 65535"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace pinehunt
