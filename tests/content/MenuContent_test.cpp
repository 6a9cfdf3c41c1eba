// The menu's content: what data/menu.json must hold beyond well-formed fields.

#include "content/MenuContent.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/ShippedContent.h"

namespace pinehunt::testing {
namespace {

using Json = nlohmann::json;

// Applies one change to the shipped file and returns the parser's error text. Starting from a file
// that loads means the change is the sole cause of a refusal.
std::string LoadChanged(const std::function<void(Json&)>& change) {
    Json j = ShippedJson("menu.json");
    change(j);
    return ParseMenuContent(j.dump(), "menu.json").error;
}

TEST(MenuContent, TheShippedFileLoadsWithTheNameAndReservedWindows) {
    const MenuContentLoad load = ParseMenuContent(ShippedText("menu.json"), "menu.json");
    ASSERT_TRUE(load) << load.error;
    const MenuContent& c = *load.content;
    EXPECT_GE(c.windows.size(), 10u);
    // Windows are reached by fixed index, so reordering them in the file would open the wrong one.
    // Comparing names at those indices catches that.
    EXPECT_EQ(c.windows[MenuContent::kNameWindow].name, "NameWindow");
    EXPECT_EQ(c.windows[MenuContent::kReservedNameWindow].name, "ReservedNameWindow");
    EXPECT_EQ(c.PendingRegion, 1);
    // The order of the choices is checked as well as their values.
    EXPECT_EQ(c.maxPlayers, (std::vector<int>{3, 4, 6, 8}));
    EXPECT_EQ(c.nameCharacterLimit, 20);
    EXPECT_FLOAT_EQ(c.fadeCurve.Evaluate(1), 1);
    EXPECT_FLOAT_EQ(c.fadeCurve.Evaluate(0), 0);
}

// One way to damage the file. The message is the start of the expected error, without the
// "menu.json: " in front.
struct MenuDamage {
    const char* name;
    std::function<void(Json&)> change;
    const char* message;
};

class MenuContentDamage : public ::testing::TestWithParam<MenuDamage> {};

TEST_P(MenuContentDamage, IsRefusedNamingTheField) {
    const std::string error = LoadChanged(GetParam().change);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // the error may go on after the expected text, but it must begin with the file and the damaged
    // field.
    EXPECT_EQ(error.rfind(std::string("menu.json: ") + GetParam().message, 0), 0u) << error;
}

// Erasing index 11 leaves 11 of the 12 labels, and the format cases try both no placeholder and
// two where exactly one is allowed.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuContentDamage,
    ::testing::Values(
        MenuDamage{"RegionLabelOutOfTable", [](Json& j) { j["regionList"][4] = "au"; },
                   "regionList[4]: expected \"usw\""},
        MenuDamage{"RegionListShort", [](Json& j) { j["regionList"].erase(11); },
                   "regionList: expected 12 labels"},
        MenuDamage{"TooFewWindows", [](Json& j) { j["windows"].erase(9); }, "windows: expected"},
        MenuDamage{"NameFormatWithoutPlaceholder",
                   [](Json& j) { j["connection"]["PlayerNamePrefix"] = "Guest"; },
                   "connection.PlayerNamePrefix: expected a text with one {0}"},
        MenuDamage{"NameFormatWithTwoPlaceholders",
                   [](Json& j) { j["connection"]["RoomNamePrefix"] = "{0}{1}"; },
                   "connection.RoomNamePrefix: expected a text with one {0}"},
        MenuDamage{"UnknownRegion", [](Json& j) { j["connection"]["DefaultServer"] = "mars"; },
                   "connection.DefaultServer: expected a region code"},
        MenuDamage{"CurveOutOfOrder",
                   [](Json& j) {
                       // The second key's time, 0.2, lies before the first's 0.5. The error
                       // therefore points at key 1, element 0, which is the time and not the
                       // value.
                       j["fadeCurve"] = {{0.5, 0}, {0.2, 1}};
                   },
                   "fadeCurve[1][0]: a time after the previous key's"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pinehunt::testing
