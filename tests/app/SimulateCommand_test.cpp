/*
 * Runs the simulate command inside the test process on a temporary data folder and checks its exit
 * code and what it writes to each stream. ShortRun makes the options through the real parser, and
 * the test then captures both streams around RunSimulateCommand. Two tests spoil a phone's store
 * beforehand, one with a file in the folder's place and one with a child process holding the store
 * open; the last lets the run succeed.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "app/CommandLine.h"
#include "app/SimulateCommand.h"
#include "platform/engine/Prefs.h"
#include "support/TestDevice.h"

namespace pinehunt {
namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStderr;
using ::testing::internal::GetCapturedStdout;

CommandLineOptions ShortRun(const std::filesystem::path& dataDir) {
    // No command word is passed, since the options go straight to RunSimulateCommand. 0.1 minutes
    // is a match of 6 seconds.
    auto parsed =
        ParseCommandLine({"--players", "2", "--minutes", "0.1", "--data-dir", dataDir.string()});
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
    // returning void.
    EXPECT_EQ(parsed.error, "");
    return parsed.options;
}

TEST(SimulateCommand, ADataFolderThatCannotHoldStoresExitsOneNamingPhoneAndPath) {
    testing::TempDir dir;
    // A plain file takes the place of the data folder, so no phone1 folder can be made beneath it.
    const auto blocked = dir.path() / "data";
    { std::ofstream(blocked) << "not a folder"; }
    CaptureStdout();
    CaptureStderr();
    const int code = RunSimulateCommand(ShortRun(blocked));
    const std::string err = GetCapturedStderr();
    // The text is not needed, but the call ends the capture. Without it later failure messages
    // would be swallowed and the next CaptureStdout would abort.
    GetCapturedStdout();
    EXPECT_EQ(code, 1);
    EXPECT_NE(err.find("the store of phone1 cannot be opened at " +
                       (blocked / "phone1" / "prefs.sqlite").string()),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("[phone1] error:"), std::string::npos) << "the device's error line";
}

TEST(SimulateCommand, AStoreHeldByAnotherProcessExitsOneAndIsLeftUntouched) {
    testing::TempDir dir;
    const auto store = dir.path() / "phone2" / "prefs.sqlite";
    {
        // The inner scope closes this store before the fork, so that the child can open it and
        // inherits no open database.
        Prefs p(store, "phone2");
        p.SetInt("Coins", 55555);
        ASSERT_TRUE(p.Save());
    }
    // `ready` carries the child's report to the test, and `release` carries the test's permission
    // to end back to the child.
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {  // a second pinehunt on the same data folder
        Prefs held(store, "phone2");
        const char ok = held.opened() ? 'y' : 'n';
        char go;
        // The child leaves through _exit so that it never returns into the test runner or runs the
        // parent's cleanup, such as deleting the temporary folder.
        if (write(ready[1], &ok, 1) != 1 || read(release[0], &go, 1) != 1) _exit(6);
        _exit(0);
    }
    char ok = 'n';
    // Blocks until the child has tried to open the store; starting the run earlier would be a race
    // for it.
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');
    CaptureStdout();
    CaptureStderr();
    const int code = RunSimulateCommand(ShortRun(dir.path()));
    const std::string err = GetCapturedStderr();
    GetCapturedStdout();
    const char go = 'g';
    // The child is released and reaped before the checks and before the store is opened again, so
    // its hold is gone by then.
    EXPECT_EQ(write(release[1], &go, 1), 1);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_EQ(code, 1);
    EXPECT_NE(err.find("the store of phone2 is in use by another process (" + store.string() + ")"),
              std::string::npos)
        << err;
    Prefs after(store);
    EXPECT_EQ(after.GetInt("Coins"), 55555);
}

TEST(SimulateCommand, AGoodRunExitsZeroAndKeepsItsEventLinesOnStandardOutput) {
    testing::TempDir dir;
    CaptureStdout();
    CaptureStderr();
    const int code = RunSimulateCommand(ShortRun(dir.path()));
    const std::string err = GetCapturedStderr();
    const std::string out = GetCapturedStdout();
    EXPECT_EQ(code, 0) << err;
    EXPECT_NE(out.find("phone1 joined the room as master"), std::string::npos) << out;
    // Event lines must stay off standard error, which is left for problems.
    EXPECT_EQ(err.find("phone1 joined"), std::string::npos) << err;
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "phone2" / "prefs.sqlite"));
}

}  // namespace
}  // namespace pinehunt
