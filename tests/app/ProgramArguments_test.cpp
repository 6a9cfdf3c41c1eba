// The program itself with good and bad arguments: the exit status and where the usage goes.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace pinehunt {
namespace {

// The exit code stays -1 when the pipe cannot be opened, and is -1 too when the program did not
// exit normally, so neither can pass for a real status.
struct ProgramRun {
    int exitCode = -1;
    std::string output;  // standard output, or standard error with `errors`
};

ProgramRun RunProgram(const std::string& arguments, bool errors) {
    // The order of the redirections matters: `2>&1` first points standard error at the pipe, then
    // standard output alone is dropped. The other way round both would be lost. `arguments` is
    // left unquoted so that the shell splits "simulate --players x" into three words.
    const std::string command = std::string("'") + PINEHUNT_PROGRAM + "' " + arguments +
                                (errors ? " 2>&1 >/dev/null" : " 2>/dev/null");
    ProgramRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[512];
    // Reading to the end before pclose keeps the program from blocking on a full pipe. A line
    // longer than 511 characters arrives in pieces that are joined here.
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        run.output += buffer;
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(ProgramArguments, HelpGoesToStandardOutputAndExitsZero) {
    // Standard error is dropped in these runs, so text that is found must have come through
    // standard output.
    const ProgramRun program = RunProgram("--help", false);
    EXPECT_EQ(program.exitCode, 0);
    EXPECT_NE(program.output.find("Commands:"), std::string::npos) << program.output;
    const ProgramRun simulate = RunProgram("simulate --help", false);
    EXPECT_EQ(simulate.exitCode, 0);
    EXPECT_NE(simulate.output.find("--latency MS"), std::string::npos) << simulate.output;
    const ProgramRun balance = RunProgram("balance --help", false);
    EXPECT_EQ(balance.exitCode, 0);
    EXPECT_NE(balance.output.find("--jobs J"), std::string::npos) << balance.output;
}

// `message` is only a fragment that must occur somewhere in standard error; `name` becomes part of
// the test's name.
struct BadRun {
    const char* name;
    const char* arguments;
    const char* message;
};

class ProgramWithBadArguments : public ::testing::TestWithParam<BadRun> {};

TEST_P(ProgramWithBadArguments, PrintsTheErrorAndTheUsageAndExitsTwo) {
    const ProgramRun run = RunProgram(GetParam().arguments, true);
    EXPECT_EQ(run.exitCode, 2);
    // The prefix must be the very first output, so the error comes before the usage text.
    EXPECT_TRUE(run.output.starts_with("pinehunt: ")) << run.output;
    EXPECT_NE(run.output.find(GetParam().message), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Usage: pinehunt"), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramWithBadArguments,
    ::testing::Values(BadRun{"unknownOption", "--turbo", "unknown option '--turbo'"},
                      BadRun{"badNumber", "simulate --players x", "not 'x'"},
                      BadRun{"outOfRange", "balance --jobs 2000", "from 1 to 1024"},
                      BadRun{"missingValue", "simulate --seed", "--seed needs a value"},
                      BadRun{"unknownCommand", "fly", "unknown command 'fly'"}),
    [](const ::testing::TestParamInfo<BadRun>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pinehunt
