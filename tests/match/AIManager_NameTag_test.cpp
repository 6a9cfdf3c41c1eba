// The bot's floating name tag: what it draws near the render camera, far from it, and when
// it draws nothing.

#include <gtest/gtest.h>

#include "match/AIManager.h"
#include "match/zr_DrawNameAIPlayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/media/Camera.h"
#include "platform/kits/player/SoldierHealth.h"
#include "support/TestDevice.h"

namespace pinehunt::testing {
namespace {

// Provides just the name that the tag shows; the set-up calls do nothing, so no routes or
// population are needed.
class NamedBot final : public Component, public PopulationBot {
  public:
    void SetUpFromPopulation(WaypointGroup*, int32_t, const std::string&) override {}
    void Init() override {}
    int32_t PopulationSlot() const override { return 0; }
    std::string PopulationName() const override { return "Rowan"; }
};

// Puts a bot 20 units in front of a camera that keeps its default position. With a hide distance
// of 50 the starting position counts as near, and tests move the bot to reach the other cases.
class NameTag : public ::testing::Test {
  protected:
    NameTag() {
        GameObject& cam = device.world().Create("camera");
        cam.setTag("MainCamera");
        camera = &cam.AddComponent<Camera>();
        BuildScope build(device.world());
        GameObject& bot = device.world().Create("bot");
        bot.transform().setPosition(Vector3(0, 0, 20));
        bot.AddComponent<NamedBot>();
        health = &bot.AddComponent<SoldierHealth>();
        health->hitPoints = 80;
        tag = &bot.AddComponent<zr_DrawNameAIPlayer>();
        tag->BarTexture = "bar";
        tag->m_HideTexture = "far";
        tag->m_HideDistance = 50;
    }
    // Runs one frame and returns a copy of its draw commands, so the result stays valid when later
    // frames draw anew.
    std::vector<GuiCommand> Frame() {
        device.Frame();
        return device->gui().commands();
    }

    TestDevice device;
    Camera* camera = nullptr;
    SoldierHealth* health = nullptr;
    zr_DrawNameAIPlayer* tag = nullptr;
};

TEST_F(NameTag, NearTheCameraItDrawsTheNameAndTheHealthBar) {
    // This frame runs at full health, and the tag holds those 80 points in mh as the full length
    // of the bar. The health is lowered only afterwards, so that the bar has something to show.
    Frame();
    EXPECT_EQ(tag->m_PlayerName(), "Rowan");
    EXPECT_FLOAT_EQ(tag->mh, 80);
    // "Rowan": 5 glyphs of 12 px at 0.6 wide is 36 px; half of it and the 2 px padding.
    EXPECT_FLOAT_EQ(tag->RightPand, 20);
    health->hitPoints = 30;
    const std::vector<GuiCommand> drawn = Frame();
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_FLOAT_EQ(tag->m_dist, 20);
    // The bot straight ahead of the camera sits at the centre of the 1920 x 1080 screen,
    // (960, 540) both from the bottom and, in GUI rows, from the top.
    EXPECT_EQ(drawn[0].kind, GuiCommand::Kind::Label);
    EXPECT_EQ(drawn[0].text, "Rowan");
    // The left edge is the screen centre minus RightPand, 960 - 20 = 940, and the label starts 15
    // px above the bot's point.
    EXPECT_EQ(drawn[0].rect, (Rect{960 - 20, 540 - 15, 10, 11}));
    EXPECT_EQ(drawn[1].kind, GuiCommand::Kind::Texture);
    // The back bar is one pixel wide per point of mh: 80 px, centred from 920 to 1000.
    EXPECT_EQ(drawn[1].rect, (Rect{960 - 40, 540, 80, 10}));
    EXPECT_EQ(drawn[1].color, tag->HealthBackColor);
    // The front bar shares the left edge of the back bar, so lost health shortens it from the
    // right.
    EXPECT_EQ(drawn[2].rect, (Rect{960 - 40, 540, 30, 10})) << "30 of 80 hit points";
    EXPECT_EQ(drawn[2].color, tag->HealthBarColor);
    // The GUI colour is shared by whatever draws next, so the tag has to put it back to white
    // after tinting its bars.
    EXPECT_EQ(GUI::GetColor(), Color::white());
}

TEST_F(NameTag, WithoutTheBarOnlyTheNameIsDrawnLower) {
    tag->ShowHealthBar = false;
    const std::vector<GuiCommand> drawn = Frame();
    ASSERT_EQ(drawn.size(), 1u);
    // With no bar below it the label moves from 15 to 10 px above the point.
    EXPECT_FLOAT_EQ(drawn[0].rect.y, 540 - 10);
}

TEST_F(NameTag, FarAwayOnlyTheFarIconAndWithoutTheBarNothing) {
    // At a distance of 80 the bot lies beyond the hide distance of 50.
    tag->gameObject().transform().setPosition(Vector3(0, 0, 80));
    // The first frame after the move is thrown away and the second one is checked.
    Frame();
    std::vector<GuiCommand> drawn = Frame();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].text, "far");
    EXPECT_FLOAT_EQ(drawn[0].rect.width, 15);
    tag->ShowHealthBar = false;
    EXPECT_TRUE(Frame().empty());
}

// Each condition is tried alone: the position and isFinish are put back before the next one is
// set, so an empty frame has a single cause.
TEST_F(NameTag, NothingBehindTheCameraOrWhenFinishedOrWithoutACamera) {
    tag->gameObject().transform().setPosition(Vector3(0, 0, -10));
    EXPECT_TRUE(Frame().empty());
    tag->gameObject().transform().setPosition(Vector3(0, 0, 20));
    tag->isFinish = true;
    EXPECT_TRUE(Frame().empty());
    tag->isFinish = false;
    camera->setEnabled(false);
    EXPECT_TRUE(Frame().empty());
}

}  // namespace
}  // namespace pinehunt::testing
