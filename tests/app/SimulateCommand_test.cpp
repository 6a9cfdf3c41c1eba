#include <gtest/gtest.h>

#include <fstream>

#include "app/CommandLine.h"
#include "app/SimulateCommand.h"
#include "support/TestDevice.h"

namespace pinehunt {
namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStderr;
using ::testing::internal::GetCapturedStdout;

CommandLineOptions ShortRun(const std::filesystem::path& dataDir) {
    auto parsed =
        ParseCommandLine({"--players", "2", "--minutes", "0.1", "--data-dir", dataDir.string()});
    EXPECT_EQ(parsed.error, "");
    return parsed.options;
}

TEST(SimulateCommand, ADataFolderThatCannotHoldStoresExitsOneNamingPhoneAndPath) {
    testing::TempDir dir;
    const auto blocked = dir.path() / "data";
    { std::ofstream(blocked) << "not a folder"; }
    CaptureStdout();
    CaptureStderr();
    const int code = RunSimulateCommand(ShortRun(blocked));
    const std::string err = GetCapturedStderr();
    GetCapturedStdout();
    EXPECT_EQ(code, 1);
    EXPECT_NE(err.find("the store of phone1 cannot be opened at " +
                       (blocked / "phone1" / "prefs.sqlite").string()),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("[phone1] error:"), std::string::npos) << "the device's error line";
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
    EXPECT_EQ(err.find("phone1 joined"), std::string::npos) << err;
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "phone2" / "prefs.sqlite"));
}

}  // namespace
}  // namespace pinehunt
