/*
 * Exercises the key-value store on real SQLite files: typed reads with defaults, saving,
 * reopening, and openings that fail. Values are set in memory and reach the disk through a save,
 * so tests close a store by leaving its block and open the next one on the same file to see what
 * was stored. Forked child processes play the crash and the rival holder and report through exit
 * codes and pipes. Where a warning is checked, a TestDevice provides the log.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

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
    // A value of another type is not converted: the answer is the default 7, not 0.5 cut to 0.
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
        // The quote and the SQL text must come back as plain characters, which shows that strings
        // are stored as values and not pasted into a statement.
        p.SetString("name", "Rö'; DROP TABLE prefs;--");
        EXPECT_TRUE(p.Save());
        // Set after the save; closing the store does not write it.
        p.SetInt("unsaved", 1);
    }
    {
        Prefs p(file);
        EXPECT_EQ(p.GetInt("coins"), 1234);
        EXPECT_FLOAT_EQ(p.GetFloat("sens"), 2.25f);
        EXPECT_EQ(p.GetString("name"), "Rö'; DROP TABLE prefs;--");
        EXPECT_FALSE(p.HasKey("unsaved"));
        p.DeleteKey("coins");
        p.DeleteAll();
        p.SetInt("fresh", 1);
        ASSERT_TRUE(p.Save());
    }  // one process, one open store at a time
    Prefs again(file);
    EXPECT_EQ(again.size(), 1u);
    EXPECT_EQ(again.GetInt("fresh"), 1);
}

// Watches DeleteAll: what the store held before the wipe and after it.
struct WipeRecorder final : PrefsWipeObserver {
    std::vector<std::pair<int, size_t>> before, after;  // ("coins", size) when told
    void BeforeDeleteAll(Prefs& p) override { before.emplace_back(p.GetInt("coins"), p.size()); }
    void AfterDeleteAll(Prefs& p) override { after.emplace_back(p.GetInt("coins"), p.size()); }
};

TEST(Prefs, DeleteAllTellsItsLivingObserversBeforeAndAfterTheWipe) {
    Prefs p;
    auto kept = std::make_shared<WipeRecorder>();
    auto gone = std::make_shared<WipeRecorder>();
    p.AddWipeObserver(kept);
    p.AddWipeObserver(gone);
    p.SetInt("coins", 70);
    p.SetString("name", "x");
    p.DeleteAll();
    ASSERT_EQ(kept->before.size(), 1u);
    // The first call sees the store still full: coins is 70 and there are two keys. The second
    // sees it empty, where coins reads as 0.
    EXPECT_EQ(kept->before[0], std::make_pair(70, size_t{2}));
    EXPECT_EQ(kept->after[0], std::make_pair(0, size_t{0}));
    EXPECT_EQ(gone->after.size(), 1u);

    std::weak_ptr<WipeRecorder> watchGone = gone;
    gone.reset();  // an observer that is gone is skipped
    // Expiry proves that the store does not own its observers; an owning copy inside it would have
    // kept this one alive.
    ASSERT_TRUE(watchGone.expired());
    p.SetInt("coins", 3);
    p.DeleteAll();
    ASSERT_EQ(kept->before.size(), 2u);
    EXPECT_EQ(kept->before[1], std::make_pair(3, size_t{1}));
    EXPECT_EQ(p.GetInt("coins", 9), 9);
}

// A child process writes part of a Save and dies before the commit (or right after it).
void SaveInChildAndDie(const std::filesystem::path& file, int dieAfterRows, bool dieAfterCommit) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child leaves through _exit, which runs no destructors and no exit handlers, so the store
    // is abandoned as in a kill.
    if (pid == 0) {
        Prefs p(file);
        for (int i = 0; i < 50; ++i)
            p.SetInt("k" + std::to_string(i), 1000 + i);
        if (!dieAfterCommit) {
            // Called with the number of rows written so far. Ending the process here leaves the
            // transaction open, with part of the rows written and no commit.
            p.SetRowWrittenHookForTesting([dieAfterRows](int rows) {
                if (rows == dieAfterRows) _exit(3);
            });
        }
        p.Save();
        // Code 5 means that Save came to its end although the hook should have stopped it; the
        // parent expects 3 in that case, or 4 for a death after the commit.
        _exit(dieAfterCommit ? 4 : 5);
    }
    int status = 0;
    // Waits for the child to end, so that it no longer holds the file when the caller opens it.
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
    // Dies after 25 of 50 rows. A save that was not one transaction would leave some keys at 1000
    // + i and others at i; all fifty must still read i.
    SaveInChildAndDie(file, 25, false);
    {
        Prefs p(file);
        for (int i = 0; i < 50; ++i)
            ASSERT_EQ(p.GetInt("k" + std::to_string(i)), i) << i;
    }
    // The save is completed this time, so the row count is not looked at.
    SaveInChildAndDie(file, 0, true);
    Prefs p(file);
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(p.GetInt("k" + std::to_string(i)), 1000 + i) << i;
}

TEST(Prefs, CorruptFileIsMovedAsideAndTheDeviceStartsFresh) {
    TempDir dir;
    const auto file = dir.path() / "phone" / "prefs.sqlite";
    // A device keeps its store in a folder of its own name below the data folder, so the damaged
    // file is planted there before the device exists.
    std::filesystem::create_directories(file.parent_path());
    {
        std::ofstream out(file, std::ios::binary);
        out << "this is not a database, just some bytes that happen to be here";
    }
    {
        TestDevice t("phone", dir.path());
        EXPECT_EQ(t->prefs().GetInt("coins", 9), 9);
        EXPECT_TRUE(t->log().Contains("not a readable store", LogLevel::Warning));
        // No problem remains after the move: the fresh store is open and can be saved.
        EXPECT_TRUE(t->prefs().problem().empty());
        EXPECT_TRUE(std::filesystem::exists(dir.path() / "phone" / "prefs.sqlite.corrupt-1"));
        t->prefs().SetInt("coins", 5);
        EXPECT_TRUE(t->prefs().Save());
    }
    Prefs reopened(file);
    EXPECT_EQ(reopened.GetInt("coins"), 5);
}

// A child process opens the store, tells the parent, and keeps it until the parent has
// tried it; returns the child's pid and the pipe ends.
struct StoreHolder {
    pid_t pid = -1;
    int release = -1;  // parent writes here to let the child go
};

// Uses two pipes: one tells the parent whether the store was opened, the other tells the child
// when to let go. It returns after the child has reported, so the store is already held when the
// caller goes on. The result must be handed to Release, which closes the pipe and collects the
// child.
StoreHolder HoldStoreInChild(const std::filesystem::path& file) {
    int ready[2], release[2];
    if (pipe(ready) != 0 || pipe(release) != 0) ADD_FAILURE() << "pipe";
    const pid_t pid = fork();
    if (pid == 0) {
        // Both sides close the ends they do not use. Otherwise a read would wait forever if the
        // other process died, as its own copy of the write end would keep the pipe open.
        close(ready[0]);
        close(release[1]);
        {
            Prefs p(file, "phone1");
            const char ok = p.opened() ? 'y' : 'n';
            if (write(ready[1], &ok, 1) != 1) _exit(6);
            char go;
            // Blocks here with the store open until the parent writes its byte.
            if (read(release[0], &go, 1) != 1) _exit(7);
        }
        // Reached after the block has closed the store; _exit itself would run no destructor.
        _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    char ok = 'n';
    EXPECT_EQ(read(ready[0], &ok, 1), 1);
    EXPECT_EQ(ok, 'y');
    close(ready[0]);
    return {pid, release[1]};
}

void Release(const StoreHolder& holder) {
    const char go = 'g';
    EXPECT_EQ(write(holder.release, &go, 1), 1);
    close(holder.release);
    int status = 0;
    waitpid(holder.pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(Prefs, StoreHeldByAnotherProcessIsReportedAndLeftInPlace) {
    TempDir dir;
    const auto file = dir.path() / "phone1" / "prefs.sqlite";
    {
        // The second argument is the name that the problem texts use, as in "the store of phone1".
        Prefs p(file, "phone1");
        p.SetInt("Coins", 55555);
        ASSERT_TRUE(p.Save());
    }
    const StoreHolder holder = HoldStoreInChild(file);
    {
        TestDevice t("phone1", dir.path());
        Prefs& p = t->prefs();
        // A store in use is told apart from a damaged one: the device runs on without it and the
        // file is not moved aside.
        EXPECT_FALSE(p.opened());
        EXPECT_NE(p.problem().find("the store of phone1 is in use by another process"),
                  std::string::npos)
            << p.problem();
        EXPECT_TRUE(t->log().Contains("in use by another process", LogLevel::Error));
        EXPECT_FALSE(p.HasKey("Coins"));
        p.SetInt("Coins", 10000);
        EXPECT_FALSE(p.Save());  // never written over the other process's store
        // Quitting must not write the 10000 either; the file still holds 55555 at the end.
        t->Quit();
    }
    Release(holder);
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
        EXPECT_EQ(entry.path().string().find("corrupt"), std::string::npos) << entry.path();
    }
    Prefs p(file);
    EXPECT_EQ(p.GetInt("Coins"), 55555);
}

TEST(Prefs, ValuesComeBackAsTheyWereSet) {
    TempDir dir;
    const auto file = dir.path() / "prefs.sqlite";
    // The length is given because the constructor would otherwise stop at the NUL: 6 + 1 + 5 = 12
    // characters.
    const std::string withNul("before\0after", 12);
    {
        TestDevice t;
        Prefs p(file);
        p.SetString("name", withNul);
        p.SetString(std::string("k\0ey", 4), "v");
        p.SetFloat("sens", 1.5f);
        // A value that is not finite is refused and changes nothing: sens keeps its 1.5, and
        // volume, which had no value, stays absent.
        p.SetFloat("sens", std::nanf(""));
        p.SetFloat("volume", std::numeric_limits<float>::infinity());
        EXPECT_TRUE(t->log().Contains("not a finite number", LogLevel::Warning));
        EXPECT_FLOAT_EQ(p.GetFloat("sens"), 1.5f);
        EXPECT_FALSE(p.HasKey("volume"));
        p.SetInt("Coins", INT32_MAX);
        p.SetInt("low", INT32_MIN);
        ASSERT_TRUE(p.Save());
    }
    Prefs p(file);
    EXPECT_EQ(p.GetString("name"), withNul);
    EXPECT_EQ(p.GetString(std::string("k\0ey", 4)), "v");
    EXPECT_FLOAT_EQ(p.GetFloat("sens"), 1.5f);
    EXPECT_EQ(p.GetInt("Coins"), INT32_MAX);
    EXPECT_EQ(p.GetInt("low"), INT32_MIN);
}

TEST(Prefs, IntegerBeyondThirtyTwoBitsReadsSaturatedWithAWarning) {
    TempDir dir;
    const auto file = dir.path() / "prefs.sqlite";
    { Prefs p(file); }
    {
        // Another writer of the file (an older build, a tool) stored 64-bit values.
        sqlite3* db = nullptr;
        // The store was opened and closed once above, so the table that this insert needs exists.
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "INSERT INTO prefs VALUES ('Coins', 0, 1000000000000),"
                               " ('debt', 0, -1000000000000)",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        // Closed before the store opens the file, which allows one holder at a time.
        sqlite3_close(db);
    }
    TestDevice t;
    Prefs p(file);
    // The stored 1000000000000 is above 2147483647 and is clamped to it. Keeping just the low 32
    // bits would turn the coins into -727379968.
    EXPECT_EQ(p.GetInt("Coins"), INT32_MAX);
    EXPECT_EQ(p.GetInt("debt"), INT32_MIN);
    EXPECT_TRUE(t->log().Contains("beyond the integer range", LogLevel::Warning));
}

TEST(Prefs, UnwritableDataFolderIsReportedAndNothingIsSaved) {
    TempDir dir;
    // A file where the data folder should be: no folder can be made there, root or not.
    const auto blocked = dir.path() / "data";
    { std::ofstream(blocked) << "x"; }
    // The device is still created; the failure shows in the state of the store and in the log, not
    // as an exception.
    TestDevice t("phone1", blocked);
    Prefs& p = t->prefs();
    EXPECT_FALSE(p.opened());
    EXPECT_NE(p.problem().find("the store of phone1 cannot be opened at"), std::string::npos)
        << p.problem();
    EXPECT_TRUE(t->log().Contains("nothing will be saved", LogLevel::Error));
    p.SetInt("Coins", 1);
    EXPECT_FALSE(p.Save());
    EXPECT_NE(p.problem().find((blocked / "phone1").string()), std::string::npos) << p.problem();
    EXPECT_TRUE(std::filesystem::is_regular_file(blocked));
}

TEST(Prefs, PauseSavesTheStore) {
    TempDir dir;
    {
        TestDevice t("phone", dir.path());
        t->prefs().SetInt("coins", 77);
        // The test calls no Save itself: pausing has to write the store, since a paused app may be
        // ended without further notice.
        t->SetPaused(true);
        t->SetPaused(false);
    }  // destroyed without Quit: only what pause saved is on disk
    Prefs p(dir.path() / "phone" / "prefs.sqlite");
    EXPECT_EQ(p.GetInt("coins"), 77);
}

}  // namespace
}  // namespace pinehunt
