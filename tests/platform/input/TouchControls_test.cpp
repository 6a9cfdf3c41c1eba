/*
 * Drives on-screen controls with a scripted finger and checks what the input layer then reports. A
 * script call looks a control up by name and sends it pointer events, the control writes into the
 * current TouchInput, and stepping a frame makes button edges and swipe amounts readable. Button
 * and swipe tests therefore write, step a frame and read, while stick axes read back at once. The
 * later suites write to TouchInput directly, compare names kept as InputName with plain strings,
 * and journal the order in which a script lifts its fingers.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/ui/Ui.h"
#include "platform/input/SpriteAnimators.h"
#include "platform/input/TouchControls.h"
#include "platform/input/TouchInput.h"
#include "platform/input/TouchScript.h"
#include "support/TestDevice.h"

namespace pinehunt {
namespace {

using testing::TestDevice;

// Members are built in the order they are declared, before the constructor body runs, so the
// device already exists when the body creates the canvas. They go in reverse order: script_ is
// destroyed first and lifts any finger it still holds while the device is there.
class TouchControlsTest : public ::testing::Test {
  protected:
    TouchControlsTest() {
        canvas_ = &GameObject::Create("Canvas");
        canvas_->AddComponent<RectTransform>();
        canvas_->AddComponent<Canvas>();
    }

    // Builds a control directly under the canvas. Tests that need a deeper tree, such as a knob
    // inside a stick, give the object a new parent afterwards. The Image is there for the animator
    // test to read its colour; the controls built by hand further down have none and are still
    // touched.
    GameObject& Control(const std::string& name) {
        GameObject& object = GameObject::Create(name);
        object.transform().SetParent(&canvas_->transform(), false);
        object.AddComponent<RectTransform>();
        object.AddComponent<Image>();
        return object;
    }

    TouchInput& input() { return TouchInput::Current(); }

    TestDevice device_;
    GameObject* canvas_ = nullptr;
    TouchScript script_;
};

// Frame by frame: the press shows as down and held in the first frame after Hold, as held alone in
// the next, then as up and not held in the first frame after Release, and as nothing after that.
// Each edge is thus seen by exactly one frame.
TEST_F(TouchControlsTest, ButtonIsPressedForOneFrameHeldWhileDownAndReleasedOnce) {
    Control("btnFire").AddComponent<TouchButton>().buttonName = "Fire";
    device_.Frame();
    ASSERT_TRUE(script_.Hold("btnFire"));
    EXPECT_FALSE(input().GetButtonDown("Fire")) << "seen from the next frame";
    device_.Frame();
    EXPECT_TRUE(input().GetButtonDown("Fire"));
    EXPECT_TRUE(input().GetButton("Fire"));
    device_.Frame();
    EXPECT_FALSE(input().GetButtonDown("Fire"));
    EXPECT_TRUE(input().GetButton("Fire"));
    EXPECT_FALSE(input().GetButtonUp("Fire"));
    script_.Release("btnFire");
    device_.Frame();
    EXPECT_TRUE(input().GetButtonUp("Fire"));
    EXPECT_FALSE(input().GetButton("Fire"));
    device_.Frame();
    EXPECT_FALSE(input().GetButtonUp("Fire"));
}

TEST_F(TouchControlsTest, TapWithinOneFrameReadsPressedAndReleasedButNotHeld) {
    Control("btnFire").AddComponent<TouchButton>().buttonName = "Fire";
    device_.Frame();
    // Press and release both happen before the next frame, so that one frame has to report both
    // edges. The held state already reads false, and code that polls GetButton alone would miss a
    // tap this short.
    ASSERT_TRUE(script_.Tap("btnFire"));
    device_.Frame();
    EXPECT_TRUE(input().GetButtonDown("Fire"));
    EXPECT_TRUE(input().GetButtonUp("Fire"));
    EXPECT_FALSE(input().GetButton("Fire"));
}

// Tap returns false both for an inactive control and for a name that matches nothing, so a test
// can tell a touch that never arrived from one that had no effect.
TEST_F(TouchControlsTest, HiddenControlGetsNoTouch) {
    GameObject& object = Control("btnFire");
    object.AddComponent<TouchButton>().buttonName = "Fire";
    object.SetActive(false);
    EXPECT_FALSE(script_.Tap("btnFire"));
    // A press would only be visible from the next frame, so the check below means nothing without
    // this step.
    device_.Frame();
    EXPECT_FALSE(input().GetButtonDown("Fire"));
    EXPECT_FALSE(script_.Tap("no such control"));
}

TEST_F(TouchControlsTest, ButtonDisabledWhilePressedReleasesIt) {
    TouchButton& button = Control("btnFire").AddComponent<TouchButton>();
    button.buttonName = "Fire";
    ASSERT_TRUE(script_.Hold("btnFire"));
    device_.Frame();
    ASSERT_TRUE(input().GetButton("Fire"));
    // The script's finger is still down here. The release has to come from disabling the
    // component, or the button would stay held with nothing left to let it go.
    button.setEnabled(false);
    device_.Frame();
    EXPECT_TRUE(input().GetButtonUp("Fire"));
    EXPECT_FALSE(input().GetButton("Fire"));
}

// Deflection is the finger's offset divided by the radius: half of a 100 unit reach is 50 units,
// and 50 / 100 reads as 0.5 on the axis. No frame is stepped between push and read, because a
// stick writes its axis at once.
TEST_F(TouchControlsTest, StickPushSetsAxesWithinTheUnitCircleAndReleaseCentres) {
    GameObject& stick = Control("MoveStick");
    VirtualStick& control = stick.AddComponent<VirtualStick>();
    control.radius = 100;
    GameObject& base = Control("Base");
    // Control puts each new object under the canvas, so both parts are moved below the stick here.
    // Neither is handed to the component, yet the knob has to follow the finger.
    base.transform().SetParent(&stick.transform(), false);
    GameObject& knob = Control("Knob");
    knob.transform().SetParent(&stick.transform(), false);

    ASSERT_TRUE(script_.PushStick("MoveStick", {0, 0.5f}, 100));
    EXPECT_FLOAT_EQ(input().GetAxis(InputAxes::kVertical), 0.5f);
    EXPECT_FLOAT_EQ(input().GetAxis(InputAxes::kHorizontal), 0.0f);
    EXPECT_FLOAT_EQ(knob.GetComponent<RectTransform>()->anchoredPosition().y, 50.0f);

    // A push of length 5 is far outside the circle and is scaled back to length 1 with its
    // direction kept: (3, 4) becomes (0.6, 0.8). Clamping each axis by itself would give (1, 1)
    // instead.
    ASSERT_TRUE(script_.PushStick("MoveStick", {3, 4}, 100));
    EXPECT_NEAR(input().GetAxis(InputAxes::kHorizontal), 0.6f, 1e-5);
    EXPECT_NEAR(input().GetAxis(InputAxes::kVertical), 0.8f, 1e-5);

    // A push of zero counts as letting go, which is why isDown is false below and not just the
    // axes centred.
    script_.PushStick("MoveStick", {0, 0}, 100);
    EXPECT_FLOAT_EQ(input().GetAxis(InputAxes::kHorizontal), 0.0f);
    EXPECT_FLOAT_EQ(input().GetAxis(InputAxes::kVertical), 0.0f);
    EXPECT_FALSE(control.isDown());
}

// Swipe distance times sensitivity gives the axis: 40 * 0.1 = 4 and -20 * 0.1 = -2. Unlike a stick
// axis the amount is not limited to 1, and it is gone one frame later, so a finger that stops
// moving stops the view.
TEST_F(TouchControlsTest, LookPadSwipeReachesTheLookAxesForOneFrame) {
    LookPad& pad = Control("LookPad").AddComponent<LookPad>();
    pad.sensitivity = 0.1f;
    ASSERT_TRUE(script_.Swipe("LookPad", {40, -20}));
    EXPECT_FLOAT_EQ(input().GetAxis(InputAxes::kLookX), 0.0f) << "seen from the next frame";
    device_.Frame();
    EXPECT_NEAR(input().GetAxis(InputAxes::kLookX), 4.0f, 1e-4);
    EXPECT_NEAR(input().GetAxis(InputAxes::kLookY), -2.0f, 1e-4);
    device_.Frame();
    EXPECT_FLOAT_EQ(input().GetAxis(InputAxes::kLookX), 0.0f);
}

// The strip scales its drag as the look pad does: 50 * 0.01 = 0.5.
TEST_F(TouchControlsTest, ScrollStripDragsTheScrollAxis) {
    Control("Zoom").AddComponent<ScrollStrip>().sensitivity = 0.01f;
    ASSERT_TRUE(script_.Swipe("Zoom", {0, 50}));
    device_.Frame();
    EXPECT_NEAR(input().GetAxis(InputAxes::kScroll), 0.5f, 1e-5);
}

// The animator sits on a child of the button and still reacts to the parent's press. Shading
// multiplies red, green and blue by 0.5 and leaves alpha at the tint's 0.5, so a half transparent
// button gets darker without fading.
TEST_F(TouchControlsTest, ButtonAnimatorShowsTintAndShadesWhilePressed) {
    GameObject& button = Control("btnFire");
    button.AddComponent<TouchButton>();
    GameObject& face = Control("Face");
    face.transform().SetParent(&button.transform(), false);
    ButtonSpriteAnimator& animator = face.AddComponent<ButtonSpriteAnimator>();
    animator.color = Color{1, 1, 1, 0.5f};
    animator.pressedShade = 0.5f;
    device_.Frame();
    EXPECT_EQ(face.GetComponent<Image>()->color, (Color{1, 1, 1, 0.5f}));
    script_.Hold("btnFire");
    device_.Frame();
    EXPECT_EQ(face.GetComponent<Image>()->color, (Color{0.5f, 0.5f, 0.5f, 0.5f}));
}

TEST(TouchInputTest, StickAxisRefusesNonNumbersAndClamps) {
    TestDevice device;
    TouchInput& input = TouchInput::Current();
    input.SetStickAxis("Horizontal", 0.25f);
    // A value that is not a number is dropped and the earlier 0.25 stays. Stored, it would spoil
    // every calculation that reads the axis.
    input.SetStickAxis("Horizontal", std::nanf(""));
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0.25f);
    input.SetStickAxis("Horizontal", 7);
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 1.0f);
    // Names nobody has written read as zero or false, so callers may ask before any control
    // exists.
    EXPECT_FLOAT_EQ(input.GetAxis("unknown"), 0.0f);
    EXPECT_FALSE(input.GetButton("unknown"));
}

// Names of one length, and names that are prefixes of others, are kept apart.
TEST(TouchInputTest, NamesAlikeInLengthOrPrefixAreSeparate) {
    TestDevice device;
    TouchInput& input = TouchInput::Current();
    // Three different values, so an entry that overwrote or answered for another would show up in
    // the reads below.
    input.SetStickAxis("AxisA", 0.5f);
    input.SetStickAxis("AxisB", -0.5f);
    input.SetStickAxis("Axis", 0.125f);
    EXPECT_FLOAT_EQ(input.GetAxis("AxisA"), 0.5f);
    EXPECT_FLOAT_EQ(input.GetAxis("AxisB"), -0.5f);
    EXPECT_FLOAT_EQ(input.GetAxis("Axis"), 0.125f);
    EXPECT_FLOAT_EQ(input.GetAxis("AxisC"), 0.0f);
    input.PressButton("Fire");
    // IsDown sees the press without a frame in between, unlike GetButtonDown and GetButtonUp,
    // which wait for the next one.
    EXPECT_TRUE(input.IsDown("Fire"));
    EXPECT_FALSE(input.IsDown("Jump"));
    EXPECT_FALSE(input.IsDown("Fire2"));
    EXPECT_FALSE(input.IsDown("Fir"));
}

TEST(TouchInputTest, EachDeviceHasItsOwnLayer) {
    TestDevice a("a");
    TouchInput::Current().SetStickAxis("Horizontal", 1);
    {
        // Creating a second device makes it the current one, so Current() now answers with b's
        // layer, where nothing was written.
        TestDevice b("b");
        EXPECT_FLOAT_EQ(TouchInput::Current().GetAxis("Horizontal"), 0.0f);
    }
}

// A kept name reads what the name read by string reads, whenever its entry appears: before
// it exists, after other entries and then its own are added, as an amount that later also
// becomes a stick (the stick wins), and on another device's layer.
TEST(TouchInputTest, AKeptNameReadsWhatItsStringReads) {
    TestDevice device("a");
    TouchInput& input = TouchInput::Current();
    // The names are made before any entry exists. A name that remembered "not found" for good
    // would keep reading zero once its entry appears.
    const InputName look("Look"), stick("Stick"), fire("Fire"), other("Other");
    // Compares all four readings of all four names after every step, not only the one just
    // written, because adding an entry may disturb what another name remembers.
    const auto same = [&](const char* when) {
        for (const InputName* name : {&look, &stick, &fire, &other}) {
            SCOPED_TRACE(std::string(when) + ": " + name->name());
            EXPECT_EQ(input.GetAxis(*name), input.GetAxis(name->name()));
            EXPECT_EQ(input.GetButton(*name), input.GetButton(name->name()));
            EXPECT_EQ(input.GetButtonDown(*name), input.GetButtonDown(name->name()));
            EXPECT_EQ(input.GetButtonUp(*name), input.GetButtonUp(name->name()));
        }
    };
    // Each step writes, then the next frame reads (twice: the second read is the kept one).
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"nothing yet", [] {}},
        {"another stick", [&] { input.SetStickAxis("Other", 0.5f); }},
        {"the stick", [&] { input.SetStickAxis("Stick", -0.25f); }},
        {"a look amount", [&] { input.AddAxisAmount("Look", 3); }},
        {"another button", [&] { input.PressButton("Other"); }},
        {"the button pressed", [&] { input.PressButton("Fire"); }},
        {"held", [] {}},
        {"released", [&] { input.ReleaseButton("Fire"); }},
        {"the look also a stick", [&] { input.SetStickAxis("Look", 0.75f); }},
        {"the stick moved", [&] { input.SetStickAxis("Stick", 1); }},
    };
    // The steps build on each other: entries pile up in one layer and are never cleared, so
    // reordering them changes which additions a kept name has to survive.
    for (const auto& [when, write] : steps) {
        write();
        device.Frame();
        same(when);
        same(when);
    }
    EXPECT_EQ(input.GetAxis(look), 0.75f);
    EXPECT_EQ(input.GetAxis(stick), 1.0f);

    // The other layer has the same names in another order.
    TestDevice b("b");
    // On the first device "Other" was written before "Stick"; here it is the reverse, and "Look"
    // is absent. A place remembered from the first layer would give the wrong value, such as -1
    // for "Other", or something other than 0 for "Look".
    TouchInput::Current().SetStickAxis("Stick", -1);
    TouchInput::Current().SetStickAxis("Other", 0.5f);
    EXPECT_EQ(TouchInput::Current().GetAxis(other), 0.5f) << "another layer";
    EXPECT_EQ(TouchInput::Current().GetAxis(stick), -1.0f) << "another layer";
    EXPECT_EQ(TouchInput::Current().GetAxis(look), 0.0f) << "another layer";
}

}  // namespace
}  // namespace pinehunt

namespace pinehunt {
namespace {

// With a sensitivity of 1 the axes equal the swipe itself, so any part of the (3, -1) lost to a
// drag threshold would show as a smaller number.
TEST(TouchScriptTest, ASwipeShorterThanTheDragThresholdStillArrivesWhole) {
    testing::TestDevice device;
    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<Canvas>();
    GameObject& pad = GameObject::Create("LookPad");
    pad.transform().SetParent(&canvas.transform(), false);
    pad.AddComponent<RectTransform>();
    pad.AddComponent<LookPad>().sensitivity = 1;
    TouchScript script;
    ASSERT_TRUE(script.Swipe("LookPad", {3, -1}));
    device.Frame();
    EXPECT_NEAR(TouchInput::Current().GetAxis(InputAxes::kLookX), 3, 1e-4);
    EXPECT_NEAR(TouchInput::Current().GetAxis(InputAxes::kLookY), -1, 1e-4);
}

}  // namespace
}  // namespace pinehunt

namespace pinehunt {
namespace {

// Hears presses and releases of its control, into a journal shared by every control.
class FingerJournal : public Component, public PointerDownHandler, public PointerUpHandler {
  public:
    // Not owned. It has to be set before the first touch, since both handlers write through it
    // without a check.
    std::vector<std::string>* journal = nullptr;
    void OnPointerDown(PointerEventData&) override { journal->push_back("down " + Name()); }
    void OnPointerUp(PointerEventData&) override { journal->push_back("up " + Name()); }

  private:
    std::string Name() const { return gameObject().name(); }
};

// The fingers a script holds are lifted when released, when the same control is tapped, and
// all at once (ReleaseAll, or the script going) last name first, whatever order they were
// put down in: the order the controls hear their releases in stays the same.
TEST(TouchScriptTest, HeldFingersAreLiftedOnceEachLastNameFirst) {
    testing::TestDevice device;
    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<Canvas>();
    std::vector<std::string> journal;
    for (const char* name : {"a", "b", "c", "d", "e"}) {
        GameObject& control = GameObject::Create(name);
        control.transform().SetParent(&canvas.transform(), false);
        control.AddComponent<RectTransform>();
        control.AddComponent<FingerJournal>().journal = &journal;
    }
    // Hands over the entries and leaves the journal empty, so each expectation covers only what
    // was heard since the last call.
    const auto heard = [&] { return std::exchange(journal, {}); };
    using Journal = std::vector<std::string>;

    // Declared after the journal, so if an assertion ends the test early the script goes first and
    // the releases it causes still have a journal to write to.
    auto script = std::make_unique<TouchScript>();
    // The order is scrambled so that lifting last name first differs from both the order of
    // pressing and its reverse.
    for (const char* name : {"b", "e", "a", "d", "c"})
        ASSERT_TRUE(script->Hold(name));
    EXPECT_EQ(heard(), (Journal{"down b", "down e", "down a", "down d", "down c"}));
    // Holding a held control succeeds without a second press, as the empty journal shows.
    EXPECT_TRUE(script->Hold("e")) << "already held";
    EXPECT_TRUE(script->IsHolding("e"));
    EXPECT_EQ(heard(), Journal{});
    EXPECT_TRUE(script->Release("c"));
    EXPECT_FALSE(script->Release("c")) << "lifted once";
    EXPECT_FALSE(script->IsHolding("c"));
    // The control is already held, so the old finger is lifted before the tap presses and releases
    // again: up, down, up. Afterwards "d" is no longer held and is missing from the ReleaseAll
    // below.
    EXPECT_TRUE(script->Tap("d"));
    EXPECT_EQ(heard(), (Journal{"up c", "up d", "down d", "up d"}));
    script->ReleaseAll();
    EXPECT_EQ(heard(), (Journal{"up e", "up b", "up a"}));
    EXPECT_FALSE(script->IsHolding("a"));

    for (const char* name : {"c", "a", "e", "b"})
        ASSERT_TRUE(script->Hold(name));
    // Throws away the four presses so that only the releases caused by destroying the script are
    // compared.
    heard();
    script.reset();
    EXPECT_EQ(heard(), (Journal{"up e", "up c", "up b", "up a"}));
}

}  // namespace
}  // namespace pinehunt
