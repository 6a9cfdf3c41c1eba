/*
 * Checks how controls hold their values: limits, rounding, refused input, and which changes reach
 * the listeners. The usual pattern is to collect the events in a vector, make a series of calls
 * and compare the whole list at the end, so a surplus event fails as surely as a missing one. An
 * event follows a real change of the stored value after clamping, not the call itself. The
 * RectTransform tests then check how anchors, pivot, scale and canvas turn into positions and
 * sizes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/engine/media/Screen.h"
#include "platform/engine/ui/Ui.h"
#include "support/TestDevice.h"

namespace pinehunt {
namespace {

using testing::TestDevice;

TEST(Image, FillAmountStaysWithinZeroAndOne) {
    TestDevice device;
    auto& image = GameObject::Create("HealthBar").AddComponent<Image>();
    const struct {
        float in, out;
    } cases[] = {
        {0.25f, 0.25f}, {-0.5f, 0}, {1.75f, 1}, {std::numeric_limits<float>::infinity(), 1}};
    for (const auto& c : cases) {
        image.setFillAmount(c.in);
        EXPECT_FLOAT_EQ(image.fillAmount(), c.out) << "in " << c.in;
    }
    // NaN compares false with any number, so a plain clamp would let it through; it becomes 0 and
    // leaves a warning.
    image.setFillAmount(std::nanf(""));  // 0 / 0 of an empty health pool
    EXPECT_EQ(image.fillAmount(), 0);
    EXPECT_TRUE(device->log().Contains("NaN", LogLevel::Warning));
}

TEST(Slider, ClampsRoundsAndFiresOncePerChange) {
    TestDevice device;
    auto& slider = GameObject::Create("AgeSlider").AddComponent<Slider>();
    std::vector<float> seen;
    slider.onValueChanged.AddListener([&](float v) { seen.push_back(v); });

    slider.setMaxValue(100);
    slider.setValue(150);  // clamped to 100
    slider.setValue(100);  // no change
    slider.setWholeNumbers(true);
    slider.setValue(18.5f);  // halves round to even: 18
    slider.setValue(19.5f);  // 20
    // Lowering the limit changes the value, so it fires like a setValue call would.
    slider.setMaxValue(19);  // current 20 drops to 19
    slider.SetValueWithoutNotify(5);
    slider.setValue(std::nanf(""));  // refused
    // Four events: the repeated 100, the silent 5 and the NaN add none.
    EXPECT_EQ(seen, (std::vector<float>{100, 18, 20, 19}));
    EXPECT_EQ(slider.value(), 5);
    // The lower end is 0, so 5 lies at 5/19 of the range.
    EXPECT_FLOAT_EQ(slider.normalizedValue(), 5.0f / 19.0f);

    slider.interactable = false;
    EXPECT_FALSE(slider.Slide(10));
    EXPECT_EQ(slider.value(), 5);
}

TEST(Dropdown, ValueStaysInTheListAndCaptionFollows) {
    TestDevice device;
    GameObject& object = GameObject::Create("ServersDropdown");
    auto& dropdown = object.AddComponent<Dropdown>();
    auto& caption = GameObject::Create("Label").AddComponent<Text>();
    dropdown.captionText = &caption;
    std::vector<int> seen;
    dropdown.onValueChanged.AddListener([&](int v) { seen.push_back(v); });

    dropdown.AddOptions(std::vector<std::string>{"3", "4", "6", "8"});
    // Filling the list updates the caption but fires no event, as seen starts with the 3 from
    // setValue below.
    EXPECT_EQ(caption.text, "3");
    dropdown.setValue(9);  // clamped to the last option
    dropdown.setValue(3);  // no change
    dropdown.setValue(-4);
    EXPECT_EQ(seen, (std::vector<int>{3, 0}));
    // There are four options, 0 to 3. A player's choice outside them is refused, where setValue
    // would clamp it.
    EXPECT_FALSE(dropdown.Choose(4));
    EXPECT_TRUE(dropdown.Choose(2));
    EXPECT_EQ(caption.text, "6");

    // Edits the option in place; RefreshShownValue then brings the shown text up to date.
    dropdown.options()[2].text = "12";
    dropdown.RefreshShownValue();
    EXPECT_EQ(dropdown.shownText(), "12");

    dropdown.ClearOptions();
    EXPECT_EQ(dropdown.value(), 0);
    EXPECT_EQ(caption.text, "");
    // Clearing took the value from 2 to 0 without an event, so there is no closing 0.
    EXPECT_EQ(seen, (std::vector<int>{3, 0, 2}));
}

TEST(InputField, LimitCountsCharactersAndEventsFollowChanges) {
    TestDevice device;
    auto& field = GameObject::Create("PlayerNameField").AddComponent<InputField>();
    std::vector<std::string> changed, ended;
    field.onValueChanged.AddListener([&](std::string t) { changed.push_back(t); });
    field.onEndEdit.AddListener([&](std::string t) { ended.push_back(t); });

    field.setCharacterLimit(4);
    field.setText("Jürgen");  // never splits the two-byte ü
    // Four characters but five bytes, as ü takes two in UTF-8; a limit counted in bytes would give
    // "Jür".
    EXPECT_EQ(field.text(), "Jürg");
    field.setText("Jürgen");       // cut to the same text: no change
    EXPECT_FALSE(field.Submit());  // not focused
    field.setText("");
    EXPECT_TRUE(field.Type("abcdef"));  // one change per accepted character, up to the limit
    // Submit works now because typing gave the field the focus it lacked above.
    EXPECT_TRUE(field.Submit());
    EXPECT_EQ(changed, (std::vector<std::string>{"Jürg", "", "a", "ab", "abc", "abcd"}));
    EXPECT_EQ(ended, (std::vector<std::string>{"abcd"}));

    field.interactable = false;
    EXPECT_FALSE(field.Type("x"));
    EXPECT_EQ(field.text(), "abcd");
}

TEST(InputField, ContentTypeFiltersTypingAndMasksPasswords) {
    TestDevice device;
    auto& label = GameObject::Create("Text").AddComponent<Text>();
    auto& field = GameObject::Create("PassWordField").AddComponent<InputField>();
    field.textComponent = &label;

    field.contentType = InputContentType::IntegerNumber;
    // The leading minus is kept; the letter and the minus in the middle are dropped.
    field.Type("-1a2-3");
    EXPECT_EQ(field.text(), "-123");

    field.setText("");
    field.contentType = InputContentType::Password;
    field.Type("sé cret");
    EXPECT_EQ(field.text(), "sé cret");
    // One star per character, not per byte: seven characters, though é takes two bytes. The real
    // text stays in text(), and the label gets the stars.
    EXPECT_EQ(field.displayText(), "*******");
    EXPECT_EQ(label.text, "*******");
}

TEST(RectTransform, AnchoredPositionIsRelativeToTheAnchorsInTheParent) {
    TestDevice device;
    GameObject& parentObject = GameObject::Create("Controls");
    GameObject& childObject = GameObject::Create("ShootButton");
    childObject.transform().SetParent(&parentObject.transform());
    auto& parent = parentObject.AddComponent<RectTransform>();
    auto& child = childObject.AddComponent<RectTransform>();
    parent.setSizeDelta({200, 100});

    child.setAnchorMin({0, 0});
    // Both anchors on one point make the position relative to the parent's bottom-left corner:
    // -100 + 10 = -90 and -50 + 20 = -30.
    child.setAnchorMax({0, 0});
    child.setAnchoredPosition({10, 20});
    // The parent's pivot is its centre, so its bottom-left corner is at (-100, -50).
    EXPECT_EQ(child.transform().localPosition(), Vector3(-90, -30, 0));

    child.setPivot({0, 0});  // keeps the anchored position
    EXPECT_EQ(child.anchoredPosition(), Vector2(10, 20));

    child.setAnchorMax({1, 1});  // stretch: size is parent size + sizeDelta
    child.setSizeDelta({-20, -20});
    // 200 - 20 = 180 and 100 - 20 = 80.
    EXPECT_EQ(child.size(), Vector2(180, 80));
    child.SetSizeWithCurrentAnchors({50, 40});
    // The size is absolute here despite the stretching anchors, and the rect starts at 0, 0
    // because the pivot is the lower left corner.
    EXPECT_EQ(child.rect(), (Rect{0, 0, 50, 40}));

    // The rect's scale is its object's: points under it are placed twice as far.
    const Vector3 origin = childObject.transform().TransformPoint({0, 0, 0});
    child.setLocalScale({2, 2, 2});
    EXPECT_EQ(childObject.transform().lossyScale(), Vector3(2, 2, 2));
    // Subtracting the origin leaves only the scale's effect: (5, 3) doubled is (10, 6).
    EXPECT_EQ(childObject.transform().TransformPoint({5, 3, 0}) - origin, Vector3(10, 6, 0));
}

TEST(RectTransform, CanvasRootSpansTheScreenInLayoutUnits) {
    TestDevice device;
    Screen::SetResolution(1280, 720);
    GameObject& canvasObject = GameObject::Create("HudCanvas");
    canvasObject.AddComponent<Canvas>().scaleFactor = 2;
    auto& rect = canvasObject.AddComponent<RectTransform>();
    // 1280 / 2 = 640 and 720 / 2 = 360; no size was set on the rectangle itself.
    EXPECT_EQ(rect.size(), Vector2(640, 360));
}

}  // namespace
}  // namespace pinehunt
