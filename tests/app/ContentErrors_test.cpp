// The `pinehunt` program with one damaged content file: the loader's message, naming the
// file and the field, reaches standard error and the program exits 1. The loaders' messages
// for every kind of damage are tested at loader level; these few runs check the way out.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "support/ShippedContent.h"

namespace pinehunt::testing {
namespace {

namespace fs = std::filesystem;

struct ProgramRun {
    int exitCode = -1;
    std::string standardError;
};

// A content root holding the shipped data/ with one file replaced.
class DamagedContentRoot {
  public:
    DamagedContentRoot(const std::string& file, const std::function<void(nlohmann::json&)>& damage)
        : root_(fs::temp_directory_path() /
                ("pinehunt-content-" + std::to_string(::getpid()) + "-" + file)) {
        fs::remove_all(root_);
        fs::create_directories(root_ / "data");
        fs::copy(ContentPaths::DefaultRoot() / "data", root_ / "data", fs::copy_options::recursive);
        nlohmann::json j = ShippedJson(file);
        damage(j);
        std::ofstream(root_ / "data" / file, std::ios::trunc) << j.dump(2);
    }
    ~DamagedContentRoot() { fs::remove_all(root_); }
    const fs::path& path() const { return root_; }

  private:
    fs::path root_;
};

// The program's standard error and exit status; standard output is dropped.
ProgramRun RunProgram(const fs::path& contentRoot) {
    const fs::path store = contentRoot / "store";
    const std::string command = "PINEHUNT_CONTENT_ROOT='" + contentRoot.string() + "' '" +
                                PINEHUNT_PROGRAM + "' simulate --mode single --minutes 0.1 " +
                                "--data-dir '" + store.string() + "' 2>&1 >/dev/null";
    ProgramRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        run.standardError += buffer;
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

struct ProgramCase {
    const char* name;
    const char* file;
    std::function<void(nlohmann::json&)> damage;
    const char* field;  // "<file>: <field>: expected" must be on standard error
};

class ProgramWithDamagedContent : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(ProgramWithDamagedContent, PrintsTheFileAndTheFieldAndExits1) {
    const ProgramCase& c = GetParam();
    DamagedContentRoot root(c.file, c.damage);
    const ProgramRun run = RunProgram(root.path());
    EXPECT_EQ(run.exitCode, 1) << run.standardError;
    const std::string expected = std::string(c.file) + ": " + c.field + ": expected";
    EXPECT_NE(run.standardError.find(expected), std::string::npos) << run.standardError;
}

INSTANTIATE_TEST_SUITE_P(
    OneFileEach, ProgramWithDamagedContent,
    ::testing::Values(ProgramCase{"GameData", "gamedata.json",
                                  [](nlohmann::json& j) { j["GameTeam"][0]["Nickname"] = "x"; },
                                  "GameTeam[0].Nickname"},
                      ProgramCase{
                          "Weapons", "weapons.json",
                          [](nlohmann::json& j) { j["weapons"][1]["damage"] = uint64_t{1} << 63; },
                          "weapons[1].damage"}),
    [](const ::testing::TestParamInfo<ProgramCase>& info) { return std::string(info.param.name); });

TEST(ProgramWithShippedContent, StartsAndExits0) {
    DamagedContentRoot root("gamedata.json", [](nlohmann::json&) {});
    const ProgramRun run = RunProgram(root.path());
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
}

}  // namespace
}  // namespace pinehunt::testing
