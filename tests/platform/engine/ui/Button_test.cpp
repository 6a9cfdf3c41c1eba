/*
 * Checks when buttons and toggles accept a click, and how widgets are found by name. A click
 * reaches its listeners only if the control, its object, the groups above it and the canvas all
 * allow it; the same rule holds for direct Click calls and for pointer gestures. The tests build a
 * small object tree, change one or two switches and count the listener calls. Each test creates
 * its TestDevice before the scene objects.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/ui/Ui.h"
#include "support/TestDevice.h"

namespace pinehunt {
namespace {

using testing::TestDevice;

// canvas > panel (group) > row (group) > button
struct ButtonScene {
    // The members are initialised in this order, so the four objects exist before components are
    // added to them.
    GameObject& canvas = GameObject::Create("Canvas");
    GameObject& panel = GameObject::Create("Panel");
    GameObject& row = GameObject::Create("Row");
    GameObject& buttonObject = GameObject::Create("OkButton");
    Canvas& canvasComponent = canvas.AddComponent<Canvas>();
    CanvasGroup& panelGroup = panel.AddComponent<CanvasGroup>();
    CanvasGroup& rowGroup = row.AddComponent<CanvasGroup>();
    Button& button = buttonObject.AddComponent<Button>();
    int clicks = 0;

    ButtonScene() {
        panel.transform().SetParent(&canvas.transform());
        row.transform().SetParent(&panel.transform());
        buttonObject.transform().SetParent(&row.transform());
        // The listener keeps this pointer, so a scene must stay where it was built: a copied or
        // moved one would still count clicks in the old object.
        button.onClick.AddListener([this] { ++clicks; });
    }
};

TEST(Button, ClickFiresOnlyWhenAPlayerCouldUseIt) {
    struct Case {
        const char* name;
        std::function<void(ButtonScene&)> arrange;
        bool clicked;
    };
    // Each row changes a fresh scene and says whether the click should go through. The two group
    // rows that expect true also make the outer group not interactable, so they pass only if that
    // group is really skipped.
    const std::vector<Case> cases = {
        {"plain", [](ButtonScene&) {}, true},
        {"not interactable", [](ButtonScene& s) { s.button.interactable = false; }, false},
        {"object inactive", [](ButtonScene& s) { s.buttonObject.SetActive(false); }, false},
        {"parent inactive", [](ButtonScene& s) { s.panel.SetActive(false); }, false},
        {"component disabled", [](ButtonScene& s) { s.button.setEnabled(false); }, false},
        {"outer group not interactable", [](ButtonScene& s) { s.panelGroup.interactable = false; },
         false},
        {"inner group ignores the outer one",
         [](ButtonScene& s) {
             s.panelGroup.interactable = false;
             s.rowGroup.ignoreParentGroups = true;
         },
         true},
        {"disabled group counts for nothing",
         [](ButtonScene& s) {
             s.panelGroup.interactable = false;
             s.panelGroup.setEnabled(false);
         },
         true},
        {"group lets touches through", [](ButtonScene& s) { s.rowGroup.blocksRaycasts = false; },
         false},
        {"canvas disabled", [](ButtonScene& s) { s.canvasComponent.setEnabled(false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDevice device;
        ButtonScene scene;
        c.arrange(scene);
        EXPECT_EQ(scene.button.Click(), c.clicked);
        EXPECT_EQ(scene.clicks, c.clicked ? 1 : 0);
        // The reason must agree with the click: null exactly when the click went through.
        EXPECT_EQ(scene.button.BlockedReason() == nullptr, c.clicked);
    }
}

TEST(Button, TapGestureClicksOnlyAUsableButton) {
    TestDevice device;
    ButtonScene scene;
    {
        PointerGesture tap(scene.buttonObject, {100, 100});
        // A 3 px wobble of the finger still counts as a tap, not a drag.
        tap.MoveBy({3, 0});
    }  // released when it goes out of scope
    EXPECT_EQ(scene.clicks, 1);

    PointerGesture late(scene.buttonObject, {100, 100});
    scene.button.interactable = false;  // switched off while the finger is down
    // Usability is judged again on release, so a press that began on a working button does not
    // click.
    late.Release();
    EXPECT_EQ(scene.clicks, 1);

    scene.button.interactable = true;
    // The button itself is usable again, so here only the outer group stands in the way.
    scene.panelGroup.interactable = false;
    PointerGesture refused(scene.buttonObject, {100, 100});
    refused.Release();
    EXPECT_EQ(scene.clicks, 1);
}

TEST(Toggle, ClickFlipsAndEachChangeFiresOnce) {
    TestDevice device;
    auto& toggle = GameObject::Create("Toggle").AddComponent<Toggle>();
    std::vector<bool> seen;
    toggle.onValueChanged.AddListener([&](bool on) { seen.push_back(on); });

    // The toggle starts off, so this click turns it on and the next one turns it off.
    EXPECT_TRUE(toggle.Click());
    toggle.setIsOn(true);  // no change
    EXPECT_TRUE(toggle.Click());
    // Turns the toggle back on silently, which is why seen holds two entries although isOn ends as
    // true.
    toggle.SetIsOnWithoutNotify(true);
    toggle.interactable = false;
    EXPECT_FALSE(toggle.Click());
    EXPECT_TRUE(toggle.isOn());
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST(WidgetLookup, FindsNamedWidgetsAtAnyDepthIncludingHidden) {
    TestDevice device;
    GameObject& root = GameObject::Create("Hud");
    GameObject& panel = GameObject::Create("Panel");
    GameObject& label = GameObject::Create("CoinsText");
    panel.transform().SetParent(&root.transform());
    label.transform().SetParent(&panel.transform());
    Text& text = label.AddComponent<Text>();
    panel.SetActive(false);

    EXPECT_EQ(FindWidget<Text>(root, "CoinsText"), &text);
    // The object exists but carries a Text, and the lookup needs both the name and the component
    // type to match.
    EXPECT_EQ(FindWidget<Image>(root, "CoinsText"), nullptr);
    EXPECT_EQ(FindDescendant(root, "Panel"), &panel);
    EXPECT_EQ(FindDescendant(root, "Missing"), nullptr);
}

}  // namespace
}  // namespace pinehunt
