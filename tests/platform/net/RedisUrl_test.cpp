// The shared lobby's Redis URL: read with or without a password, shown without it.
#include <gtest/gtest.h>

#include "platform/net/RedisLobby.h"
#include "support/TestNames.h"

namespace pinehunt {
namespace {

// A URL, the parts it must split into, and the form in which it may be shown. A part the URL lacks
// is expected as "".
struct UrlCase {
    const char* what;
    const char* url;
    const char* host;
    uint16_t port;
    const char* user;
    const char* password;
    const char* masked;
};

class RedisUrl : public ::testing::TestWithParam<UrlCase> {};

TEST_P(RedisUrl, ReadsItsPartsAndMasksThePassword) {
    const UrlCase& c = GetParam();
    RedisAddress a;
    std::string error;
    ASSERT_TRUE(ParseRedisUrl(c.url, a, error)) << error;
    EXPECT_EQ(a.host, c.host);
    EXPECT_EQ(a.port, c.port);
    EXPECT_EQ(a.user, c.user);
    EXPECT_EQ(a.password, c.password);
    EXPECT_EQ(MaskRedisUrl(c.url), c.masked);
    // An empty password is left out because searching for "" succeeds at position 0. For escaped
    // passwords this looks for the decoded text; the exact comparison above covers the escaped
    // one.
    if (*c.password != '\0') {
        EXPECT_EQ(MaskRedisUrl(c.url).find(c.password), std::string::npos);
    }
}

// The last at sign ends the password: "a@b@h:3" gives password "a@b" and host "h". Escapes are
// decoded, %40 to @ and %3A to a colon. The mask keeps the rest as written, down to the trailing
// slash.
INSTANTIATE_TEST_SUITE_P(
    Cases, RedisUrl,
    ::testing::Values(UrlCase{"plain", "redis://127.0.0.1:6380", "127.0.0.1", 6380, "", "",
                              "redis://127.0.0.1:6380"},
                      UrlCase{"no scheme", "localhost:6379", "localhost", 6379, "", "",
                              "localhost:6379"},
                      UrlCase{"password", "redis://:hunter-pw@10.0.0.2:6379/", "10.0.0.2", 6379, "",
                              "hunter-pw", "redis://:***@10.0.0.2:6379/"},
                      UrlCase{"user and password", "redis://lobby:pw@h:1", "h", 1, "lobby", "pw",
                              "redis://lobby:***@h:1"},
                      UrlCase{"escaped at and colon", "redis://:p%40ss%3Aw@h:2", "h", 2, "",
                              "p@ss:w", "redis://:***@h:2"},
                      UrlCase{"raw at in the password", "redis://:a@b@h:3", "h", 3, "", "a@b",
                              "redis://:***@h:3"}),
    testing::NameBy(&UrlCase::what));

TEST(RedisUrlErrors, AreOneLineAndNeverHoldThePassword) {
    RedisAddress a;
    std::string error;
    // In turn: no port, a name without a colon before the at sign, an escape cut short, and an
    // empty password.
    for (const char* url : {"redis://:topsecret@nohost", "redis://topsecret@h:1",
                            "redis://:topsecret%4@h:1", "redis://:@h:1"}) {
        EXPECT_FALSE(ParseRedisUrl(url, a, error)) << url;
        EXPECT_EQ(error.find("topsecret"), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
        // rfind with position 0 matches only at the start, so this checks the prefix.
        EXPECT_EQ(error.rfind("--redis: ", 0), 0u) << error;
    }
}

}  // namespace
}  // namespace pinehunt
