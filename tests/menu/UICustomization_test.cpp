// The touch-control layout editor on the HUD's controls as the content builds them.

#include <gtest/gtest.h>

#include "content/ControlsContent.h"
#include "menu/DragWindow.h"
#include "menu/UICustomization.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ui/Ui.h"
#include "platform/input/SpriteAnimators.h"
#include "support/TestDevice.h"

namespace pinehunt {
namespace {

using testing::TempDir;
using testing::TestDevice;

// Handles to one built HUD. The objects belong to the device's world, so a Hud is usable only
// while its TestDevice lives.
struct Hud {
    GameObject* root = nullptr;
    GameObject* controls = nullptr;
    UICustomization* editor = nullptr;
};

// Builds into the current world, so a TestDevice must exist first. A saved layout is applied
// during this call, and tests that need one have to fill the store beforehand.
Hud BuildHud() {
    Hud hud;
    World& world = CurrentWorld();
    hud.root = &world.Create("HUD");
    hud.root->AddComponent<RectTransform>();
    hud.root->AddComponent<Canvas>();
    hud.controls = &world.Create("Controls");
    hud.controls->transform().SetParent(&hud.root->transform(), false);
    hud.controls->AddComponent<RectTransform>();
    hud.editor = &BuildTouchControls(world, *hud.root, *hud.controls);
    return hud;
}

const ControlsContent& Content() {
    return ControlsContent::Shared();
}

// Finds the first control of the wanted kind in the content, so the tests do not depend on its
// order. The answer is -1 if there is none.
int IndexOfLocked(bool locked) {
    const auto& controls = Content().controls;
    for (size_t i = 0; i < controls.size(); ++i) {
        if (controls[i].locked == locked) return static_cast<int>(i);
    }
    return -1;
}

// The transparency a real control shows: its face's (or stick base's) tint alpha.
float ShownAlpha(RectTransform& control) {
    // The face or stick base is the first child. The answer -1 is no possible alpha, so a control
    // of another kind fails the comparison instead of passing unnoticed.
    GameObject& first = control.transform().GetChild(0)->gameObject();
    if (auto* b = first.GetComponent<ButtonSpriteAnimator>()) return b->color.a;
    if (auto* j = first.GetComponent<JoystickSpriteAnimator>()) return j->color.a;
    return -1;
}

// The editor pairs each real control with a draggable copy under the same index. Edits go to the
// copy, and the real control follows on a save or reset.
RectTransform& Copy(Hud& hud, int n) {
    return *hud.editor->uiButtons[static_cast<size_t>(n)].dragableButton;
}
RectTransform& Real(Hud& hud, int n) {
    return *hud.editor->uiButtons[static_cast<size_t>(n)].controllButton;
}

void Drag(RectTransform& copy, Vector2 by) {
    // The starting point is arbitrary: only the distance moved counts. A failed ASSERT below
    // leaves this helper but not the test that called it.
    PointerGesture gesture(copy.gameObject(), {500, 500});
    ASSERT_TRUE(gesture.touched());
    gesture.MoveBy(by);
    gesture.Release();
}

TEST(UICustomization, WithNoSavedLayoutTheControlsKeepTheirDesignedPositions) {
    TestDevice device;
    Hud hud = BuildHud();
    ASSERT_EQ(hud.editor->uiButtons.size(), Content().controls.size());
    ASSERT_GE(Content().controls.size(), 2u);
    for (size_t n = 0; n < Content().controls.size(); ++n) {
        EXPECT_EQ(Real(hud, static_cast<int>(n)).anchoredPosition(),
                  Content().controls[n].position);
        EXPECT_EQ(Real(hud, static_cast<int>(n)).localScale(), Vector3(1));
        EXPECT_EQ(ShownAlpha(Real(hud, static_cast<int>(n))), 1);
    }
    EXPECT_EQ(UICustomization::Instance(), hud.editor);
    // The editor's canvas starts closed; CustomizeControll opens it and hides the real controls.
    EXPECT_FALSE(hud.editor->drageableUICanvas->activeSelf());
}

TEST(UICustomization, ALockedControlDraggedDownStopsAtMinus190AndAnUnlockedOneDoesNot) {
    TestDevice device;
    Hud hud = BuildHud();
    hud.editor->CustomizeControll();
    EXPECT_TRUE(hud.editor->drageableUICanvas->activeSelf());
    EXPECT_FALSE(hud.controls->activeSelf());
    const int locked = IndexOfLocked(true);
    const int unlocked = IndexOfLocked(false);
    ASSERT_GE(locked, 0);
    ASSERT_GE(unlocked, 0);
    // Far more than the limit allows, so the stop has to act. It holds y at -190 and leaves x
    // free, which is why the 30 to the side arrive in full.
    Drag(Copy(hud, locked), {30, -2000});
    EXPECT_FLOAT_EQ(Copy(hud, locked).anchoredPosition().y, -190);
    EXPECT_FLOAT_EQ(Copy(hud, locked).anchoredPosition().x,
                    Content().controls[static_cast<size_t>(locked)].position.x + 30);
    Drag(Copy(hud, unlocked), {0, -2000});
    EXPECT_LT(Copy(hud, unlocked).anchoredPosition().y, -190);
}

TEST(UICustomization, ADragMovesByThePointerOverTheCanvasScaleAndAZeroScaleMovesNothing) {
    TestDevice device;
    Hud hud = BuildHud();
    hud.editor->CustomizeControll();
    const int n = IndexOfLocked(false);
    Canvas& canvas = *hud.editor->drageableUICanvas->GetComponent<Canvas>();
    canvas.scaleFactor = 2;
    const Vector2 start = Copy(hud, n).anchoredPosition();
    Drag(Copy(hud, n), {40, 20});
    // Pointer movement is divided by the canvas scale: (40, 20) at scale 2 becomes (20, 10).
    EXPECT_EQ(Copy(hud, n).anchoredPosition(), start + Vector2(20, 10));
    // Dividing by a scale of 0 would give a position that is not finite. The drag is ignored
    // instead, and the copy stays where the first one left it.
    canvas.scaleFactor = 0;
    Drag(Copy(hud, n), {40, 20});
    const Vector2 after = Copy(hud, n).anchoredPosition();
    EXPECT_EQ(after, start + Vector2(20, 10));
}

TEST(UICustomization, SelectingACopySetsTheSlidersAndTheyResizeAndFadeIt) {
    TestDevice device;
    Hud hud = BuildHud();
    hud.editor->CustomizeControll();
    const int n = 1;
    // A press released on the spot selects the copy without moving it. Selecting also sets the
    // sliders to the copy's current size and transparency.
    PointerGesture(Copy(hud, n).gameObject(), {10, 10}).Release();
    EXPECT_EQ(hud.editor->index_, n);
    EXPECT_FLOAT_EQ(hud.editor->buttonSize->value(), 1);
    EXPECT_FLOAT_EQ(hud.editor->transparency->value(), 1);
    // The value is set on the slider itself, so this also checks that the slider is connected to
    // the editor.
    hud.editor->buttonSize->setValue(1.5f);
    EXPECT_EQ(Copy(hud, n).localScale(), Vector3(1.5f));
    hud.editor->transparency->setValue(0.4f);
    EXPECT_FLOAT_EQ(hud.editor->color_a, 0.4f);
    EXPECT_FLOAT_EQ(
        Copy(hud, n).transform().GetChild(1)->gameObject().GetComponent<Image>()->color.a, 0.4f);
    EXPECT_EQ(Real(hud, n).localScale(), Vector3(1)) << "the real control waits for a save";
}

TEST(UICustomization, SaveRestartAndTheSamePositionScaleAndTransparencyComeBack) {
    // Declared before both devices so that the folder outlives them. The second device reads what
    // the first one wrote, which stands for a restart of the game.
    TempDir dir;
    const int n = IndexOfLocked(false);
    Vector2 saved;
    {
        TestDevice device("phone", dir.path());
        Hud hud = BuildHud();
        hud.editor->CustomizeControll();
        Drag(Copy(hud, n), {50, 60});
        // Size and transparency apply to the selected copy, so it is selected before the two calls
        // that follow.
        PointerGesture(Copy(hud, n).gameObject(), {10, 10}).Release();
        hud.editor->ButtonSize(1.25f);
        hud.editor->ButtonTranparency(0.5f);
        saved = Copy(hud, n).anchoredPosition();
        hud.editor->SaveData();
        EXPECT_FALSE(hud.editor->drageableUICanvas->activeSelf());
        EXPECT_TRUE(hud.controls->activeSelf());
        // A save closes the editor and moves the real controls at once, without waiting for the
        // next start.
        EXPECT_EQ(Real(hud, n).anchoredPosition(), saved);
        EXPECT_FLOAT_EQ(ShownAlpha(Real(hud, n)), 0.5f);
    }
    TestDevice device("phone", dir.path());
    // This flag tells the next build that a saved layout is there to be loaded.
    EXPECT_EQ(device->prefs().GetInt("IsPositionChanged"), 1);
    Hud hud = BuildHud();
    EXPECT_EQ(Real(hud, n).anchoredPosition(), saved);
    EXPECT_EQ(Copy(hud, n).anchoredPosition(), saved);
    EXPECT_EQ(Real(hud, n).localScale(), Vector3(1.25f));
    EXPECT_FLOAT_EQ(ShownAlpha(Real(hud, n)), 0.5f);
    // Picks any control that was not edited. It must come back exactly as designed, since a save
    // covers the whole layout and not just the selected control.
    const int other = n == 0 ? 1 : 0;
    EXPECT_EQ(Real(hud, other).anchoredPosition(),
              Content().controls[static_cast<size_t>(other)].position);
    EXPECT_FLOAT_EQ(ShownAlpha(Real(hud, other)), 1);
}

TEST(UICustomization, AControlSavedWithoutATransparencyComesBackVisible) {
    TestDevice device;
    Prefs& prefs = device->prefs();
    prefs.SetInt("IsPositionChanged", 1);
    // Keys are the control's index followed by the field name. A layout for control 0 is written
    // by hand here, with its transparency left out.
    prefs.SetFloat("0positionX", 12);
    prefs.SetFloat("0positionY", 34);
    prefs.SetFloat("0scaleX", 1);
    prefs.SetFloat("0scaleY", 1);
    prefs.SetFloat("0scaleZ", 1);
    Hud hud = BuildHud();
    EXPECT_EQ(Real(hud, 0).anchoredPosition(), Vector2(12, 34));
    // Reading the absent value as 0 would make the control invisible, so a missing transparency
    // has to count as 1.
    EXPECT_FLOAT_EQ(ShownAlpha(Real(hud, 0)), 1);
}

TEST(UICustomization, ResetWritesTheDesignedLayoutToTheStoreAndKeepsTheEditorOpen) {
    TestDevice device;
    Hud hud = BuildHud();
    hud.editor->CustomizeControll();
    const int n = IndexOfLocked(false);
    Drag(Copy(hud, n), {50, 60});
    // Selects the copy directly, so that its size and transparency differ from the design as well
    // and the reset has all three to restore.
    hud.editor->index_ = n;
    hud.editor->ButtonSize(2);
    hud.editor->ButtonTranparency(0.3f);
    hud.editor->ResetData();
    EXPECT_TRUE(hud.editor->drageableUICanvas->activeSelf());
    EXPECT_FALSE(device->prefs().HasKey("IsPositionChanged")) << "the flag is not touched";
    const Vector2 designed = Content().controls[static_cast<size_t>(n)].position;
    const std::string key = std::to_string(n);
    // The fallback -1 makes a key that was not written show up as a difference.
    EXPECT_EQ(device->prefs().GetFloat(key + "positionX", -1), designed.x);
    EXPECT_EQ(device->prefs().GetFloat(key + "positionY", -1), designed.y);
    EXPECT_EQ(device->prefs().GetFloat(key + "scaleX", -1), 1);
    EXPECT_EQ(device->prefs().GetFloat(key + "Transparency", -1), 1);
    EXPECT_FALSE(device->prefs().hasUnsavedChanges()) << "written to the store at once";
    // Reset returns both the copy and the real control to the design, so the open editor shows the
    // stored state.
    EXPECT_EQ(Copy(hud, n).anchoredPosition(), designed);
    EXPECT_EQ(Real(hud, n).localScale(), Vector3(1));
    EXPECT_FLOAT_EQ(hud.editor->color_a, 1);
}

TEST(UICustomization, ExitReturnsTheCopyToTheRealControl) {
    TestDevice device;
    Hud hud = BuildHud();
    hud.editor->CustomizeControll();
    const int n = IndexOfLocked(false);
    Drag(Copy(hud, n), {80, 80});
    // Makes sure the drag had an effect; without it, the equality after Exit would prove nothing.
    EXPECT_NE(Copy(hud, n).anchoredPosition(), Real(hud, n).anchoredPosition());
    hud.editor->Exit();
    EXPECT_EQ(Copy(hud, n).anchoredPosition(), Real(hud, n).anchoredPosition());
    EXPECT_FALSE(hud.editor->drageableUICanvas->activeSelf());
    EXPECT_TRUE(hud.controls->activeSelf());
    // Leaving by Exit stores nothing, so the dragged position is gone after a restart too.
    EXPECT_FALSE(device->prefs().HasKey(std::to_string(n) + "positionX"));
}

TEST(UICustomization, SaveAndResetSkipACopyWithoutAnImageToRecolour) {
    TestDevice device;
    Hud hud = BuildHud();
    Transform& image = *Copy(hud, 0).transform().GetChild(1);
    // The image is detached and destroyed, and a frame passes. The ASSERT then confirms that only
    // the face is left, so there is no second child to read a colour from.
    image.SetParent(nullptr);
    Destroy(image.gameObject());
    device.Frame();
    ASSERT_EQ(Copy(hud, 0).transform().childCount(), 1);
    hud.editor->SaveData();
    // Only the transparency is skipped. The position of the same control is still saved, and the
    // controls after it are not cut off.
    EXPECT_TRUE(device->prefs().HasKey("0positionX"));
    EXPECT_FALSE(device->prefs().HasKey("0Transparency"));
    // With no transparency stored, the real control keeps full visibility after the save.
    EXPECT_FLOAT_EQ(ShownAlpha(Real(hud, 0)), 1);
    hud.editor->ResetData();
    EXPECT_FALSE(device->prefs().HasKey("0Transparency"));
}

TEST(UICustomization, TheMatchCanHideAndShowAControl) {
    TestDevice device;
    Hud hud = BuildHud();
    hud.editor->SetButtonVisible(0, false);
    EXPECT_FALSE(Real(hud, 0).gameObject().activeSelf());
    hud.editor->SetButtonVisible(0, true);
    EXPECT_TRUE(Real(hud, 0).gameObject().activeSelf());
    // An index past the list is ignored, and the test passes if the call returns normally.
    hud.editor->SetButtonVisible(99, false);  // no such control: nothing
}

TEST(ControlsContent, BrokenContentIsRefusedNamingTheField) {
    // Text that is not complete JSON is refused with the same exception type as a wrong value.
    EXPECT_THROW(ParseControlsContent("{", "controls.json"), std::runtime_error);
    try {
        // This text is well-formed JSON, so the refusal has to come from checking the values:
        // "wheel" is not a known kind.
        ParseControlsContent(R"({"tint": [1, 1, 1], "controls": [{"name": "x", "kind": "wheel",
            "position": [0, 0], "locked": false}], "lookPad": {"name": "p", "sensitivity": 1},
            "zoomStrip": {"name": "z", "sensitivity": 1}, "stickRadius": 100})",
                             "controls.json");
        // Reached only if nothing was thrown.
        FAIL() << "accepted an unknown kind";
    } catch (const std::runtime_error& e) {
        // The message must give the path with the index, controls[0].kind, so that the entry can
        // be found in a long list.
        EXPECT_NE(std::string(e.what()).find("controls[0].kind"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace pinehunt
