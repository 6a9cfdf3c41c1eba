#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "support/TestDevice.h"

namespace pinehunt {
namespace {

using testing::TempDir;
using testing::TestDevice;

TEST(Prefs, AbsentKeysAndKeysOfAnotherTypeReadAsTheDefault) {
    TestDevice t;
    Prefs& p = t->prefs();
    EXPECT_EQ(p.GetInt("coins", 500), 500);
    EXPECT_EQ(p.GetString("name", "Guest"), "Guest");
    EXPECT_FALSE(p.HasKey("coins"));
    p.SetFloat("volume", 0.5f);
    EXPECT_EQ(p.GetInt("volume", 7), 7);
    EXPECT_EQ(p.GetString("volume", "x"), "x");
    EXPECT_FLOAT_EQ(p.GetFloat("volume", 1), 0.5f);
    p.SetInt("volume", 3);  // a key holds one value: the new type replaces the old
    EXPECT_FLOAT_EQ(p.GetFloat("volume", 1), 1);
    EXPECT_EQ(p.GetInt("volume"), 3);
    p.DeleteKey("volume");
    EXPECT_FALSE(p.HasKey("volume"));
}

TEST(Prefs, SavedValuesSurviveCloseAndReopenUnsavedOnesDoNot) {
    TempDir dir;
    const auto file = dir.path() / "prefs.sqlite";
    {
        Prefs p(file);
        p.SetInt("coins", 1234);
        p.SetFloat("sens", 2.25f);
        p.SetString("name", "Rö'; DROP TABLE prefs;--");
        EXPECT_TRUE(p.Save());
        p.SetInt("unsaved", 1);
    }
    Prefs p(file);
    EXPECT_EQ(p.GetInt("coins"), 1234);
    EXPECT_FLOAT_EQ(p.GetFloat("sens"), 2.25f);
    EXPECT_EQ(p.GetString("name"), "Rö'; DROP TABLE prefs;--");
    EXPECT_FALSE(p.HasKey("unsaved"));
    p.DeleteKey("coins");
    p.DeleteAll();
    p.SetInt("fresh", 1);
    ASSERT_TRUE(p.Save());
    Prefs again(file);
    EXPECT_EQ(again.size(), 1u);
    EXPECT_EQ(again.GetInt("fresh"), 1);
}

// A child process writes part of a Save and dies before the commit (or right after it).
void SaveInChildAndDie(const std::filesystem::path& file, int dieAfterRows, bool dieAfterCommit) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        Prefs p(file);
        for (int i = 0; i < 50; ++i)
            p.SetInt("k" + std::to_string(i), 1000 + i);
        if (!dieAfterCommit) {
            p.SetRowWrittenHookForTesting([dieAfterRows](int rows) {
                if (rows == dieAfterRows) _exit(3);
            });
        }
        p.Save();
        _exit(dieAfterCommit ? 4 : 5);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), dieAfterCommit ? 4 : 3);
}

TEST(Prefs, ProcessKilledDuringSaveLeavesTheOldOrTheNewState) {
    TempDir dir;
    const auto file = dir.path() / "prefs.sqlite";
    {
        Prefs p(file);
        for (int i = 0; i < 50; ++i)
            p.SetInt("k" + std::to_string(i), i);
        ASSERT_TRUE(p.Save());
    }
    SaveInChildAndDie(file, 25, false);
    {
        Prefs p(file);
        for (int i = 0; i < 50; ++i)
            ASSERT_EQ(p.GetInt("k" + std::to_string(i)), i) << i;
    }
    SaveInChildAndDie(file, 0, true);
    Prefs p(file);
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(p.GetInt("k" + std::to_string(i)), 1000 + i) << i;
}

TEST(Prefs, CorruptFileIsMovedAsideAndTheDeviceStartsFresh) {
    TempDir dir;
    const auto file = dir.path() / "phone" / "prefs.sqlite";
    std::filesystem::create_directories(file.parent_path());
    {
        std::ofstream out(file, std::ios::binary);
        out << "this is not a database, just some bytes that happen to be here";
    }
    TestDevice t("phone", dir.path());
    EXPECT_EQ(t->prefs().GetInt("coins", 9), 9);
    EXPECT_TRUE(t->log().Contains("not a readable store", LogLevel::Error));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "phone" / "prefs.sqlite.corrupt-1"));
    t->prefs().SetInt("coins", 5);
    EXPECT_TRUE(t->prefs().Save());
    Prefs reopened(file);
    EXPECT_EQ(reopened.GetInt("coins"), 5);
}

TEST(Prefs, PauseSavesTheStore) {
    TempDir dir;
    {
        TestDevice t("phone", dir.path());
        t->prefs().SetInt("coins", 77);
        t->SetPaused(true);
        t->SetPaused(false);
    }  // destroyed without Quit: only what pause saved is on disk
    Prefs p(dir.path() / "phone" / "prefs.sqlite");
    EXPECT_EQ(p.GetInt("coins"), 77);
}

}  // namespace
}  // namespace pinehunt
