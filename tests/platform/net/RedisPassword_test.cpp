// Redis's password off the command line: from a file only its owner may read, or from the
// environment; which one wins; and that no refusal ever shows the password.
#include "platform/net/RedisPassword.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "support/TestDevice.h"
#include "support/TestNames.h"

namespace pinehunt {
namespace {

using testing::TempDir;

// Most file cases are built from this text, so searching a refusal for it shows whether any of the
// contents leaked.
constexpr const char* kSecret = "lobby-secret-7731";

// One file and what reading it must give. An empty password column means that a refusal is
// expected; only then is the reason compared, so accepted rows leave it empty.
struct FileCase {
    const char* what;
    std::string contents;
    mode_t mode;
    const char* password;  // "" : refused
    const char* reason;    // in the refusal
};

class RedisPasswordFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(RedisPasswordFile, GivesTheFirstLineOfAnOwnersOnlyFileAndNeverShowsItInARefusal) {
    const FileCase& c = GetParam();
    TempDir dir;
    const std::filesystem::path file = dir.path() / "redis.pw";
    std::ofstream(file) << c.contents;
    // The mode is set after writing: a file already at 0400 could not be opened for writing by an
    // ordinary user, and the mode a new file gets depends on the umask.
    ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
    // Starts non-empty so that a refusal must clear it: refused rows expect "", and an untouched
    // output would still read "left over".
    std::string password = "left over";
    std::string error;
    const bool read = ReadRedisPasswordFile(file, password, error);
    EXPECT_EQ(read, *c.password != '\0') << error;
    EXPECT_EQ(password, c.password);
    if (!read) {
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_NE(error.find(file.string()), std::string::npos) << "names the file: " << error;
        EXPECT_EQ(error.find(kSecret), std::string::npos) << error;
        // A refusal stays on one line, even for files whose contents hold line ends.
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

// The rows show that the carriage return of a Windows line end is cut off and later lines are
// ignored. An empty first line is refused and not skipped, although the secret stands on the
// second. Mode 0620 gives the group no read right and is still refused, with the same words as for
// reading.
INSTANTIATE_TEST_SUITE_P(
    Cases, RedisPasswordFile,
    ::testing::Values(
        FileCase{"one line", std::string(kSecret) + "\n", 0600, kSecret, ""},
        FileCase{"no line end", kSecret, 0400, kSecret, ""},
        FileCase{"windows line end and more lines", std::string(kSecret) + "\r\nnext\n", 0600,
                 kSecret, ""},
        FileCase{"group may read", std::string(kSecret) + "\n", 0640, "", "may be read by others"},
        FileCase{"others may read", std::string(kSecret) + "\n", 0604, "", "may be read by others"},
        FileCase{"group may write", std::string(kSecret) + "\n", 0620, "", "may be read by others"},
        FileCase{"empty", "", 0600, "", "holds no password"},
        FileCase{"empty first line", std::string("\n") + kSecret + "\n", 0600, "",
                 "holds no password"},
        FileCase{"far too long", std::string(5000, 'x'), 0600, "", "longer than"}),
    testing::NameBy(&FileCase::what));

TEST(RedisPasswordFileErrors, AMissingFileADirectoryAndALinkAreRefused) {
    TempDir dir;
    std::string password, error;
    EXPECT_FALSE(ReadRedisPasswordFile(dir.path() / "none", password, error));
    EXPECT_NE(error.find("cannot read the Redis password file"), std::string::npos) << error;
    // The directory exists and can be opened, so it needs a refusal of its own, different from
    // that of a missing file.
    EXPECT_FALSE(ReadRedisPasswordFile(dir.path(), password, error));
    EXPECT_NE(error.find("is not a file"), std::string::npos) << error;
    // A link is not followed: whoever may change the link would choose the file read.
    const std::filesystem::path real = dir.path() / "real";
    std::ofstream(real) << kSecret;
    // The target would be accepted if named directly: right mode, right contents. Only the link
    // can be the cause of the refusal.
    ASSERT_EQ(::chmod(real.c_str(), 0600), 0);
    std::filesystem::create_symlink(real, dir.path() / "link");
    EXPECT_FALSE(ReadRedisPasswordFile(dir.path() / "link", password, error));
    // The password in the target was not handed out along with the refusal.
    EXPECT_TRUE(password.empty());
}

// One combination of the three places a password can come from. A non-empty refusal column means
// the choice must fail, and the source and password columns are then not compared.
struct ChoiceCase {
    const char* what;
    const char* url;
    bool withFile;            // a good file holding "from-file"
    const char* environment;  // nullptr: not set
    RedisPasswordSource source;
    const char* password;  // what is handed on ("" : none, or the URL's own)
    const char* refusal;   // "" : taken
};

class RedisPasswordChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(RedisPasswordChoice, TakesTheFileTheUrlThenTheEnvironment) {
    const ChoiceCase& c = GetParam();
    TempDir dir;
    // Left empty when the case has no file: an empty path means that none was given.
    std::filesystem::path file;
    if (c.withFile) {
        file = dir.path() / "pw";
        std::ofstream(file) << "from-file\n";
        ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    }
    std::string password, error;
    RedisPasswordSource source = RedisPasswordSource::None;
    const bool chosen = ChooseRedisPassword(c.url, file, c.environment, password, source, error);
    EXPECT_EQ(chosen, *c.refusal == '\0') << error;
    if (!chosen) {
        EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
        // Both refused rows carry "url-pw" in their URL, so a message that quoted the URL as it
        // stands would fail here.
        EXPECT_EQ(error.find("url-pw"), std::string::npos) << error;
        return;
    }
    EXPECT_EQ(source, c.source);
    EXPECT_EQ(password, c.password);
}

// The file and the URL each win over the environment, but together they are refused, not ranked. A
// password in the URL is reported by its source alone and the output stays empty. A variable set
// to "" counts as not set. A bad URL is refused even though the environment could supply a
// password.
INSTANTIATE_TEST_SUITE_P(
    Cases, RedisPasswordChoice,
    ::testing::Values(ChoiceCase{"none anywhere", "redis://h:1", false, nullptr,
                                 RedisPasswordSource::None, "", ""},
                      ChoiceCase{"empty variable", "redis://h:1", false, "",
                                 RedisPasswordSource::None, "", ""},
                      ChoiceCase{"the environment", "redis://h:1", false, "from-env",
                                 RedisPasswordSource::Environment, "from-env", ""},
                      ChoiceCase{"the file", "redis://h:1", true, nullptr,
                                 RedisPasswordSource::File, "from-file", ""},
                      ChoiceCase{"the file before the environment", "redis://h:1", true, "from-env",
                                 RedisPasswordSource::File, "from-file", ""},
                      ChoiceCase{"the url before the environment", "redis://:url-pw@h:1", false,
                                 "from-env", RedisPasswordSource::Url, "", ""},
                      ChoiceCase{"the file and the url", "redis://:url-pw@h:1", true, nullptr,
                                 RedisPasswordSource::None, "", "give it once"},
                      ChoiceCase{"a bad url", "redis://:url-pw@nohost", false, "from-env",
                                 RedisPasswordSource::None, "", "--redis: "}),
    testing::NameBy(&ChoiceCase::what));

}  // namespace
}  // namespace pinehunt
