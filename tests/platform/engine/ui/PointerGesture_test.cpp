/*
 * Drives pointer gestures over small object trees and checks which handlers hear them, in what
 * order and with what movement. A gesture presses when it is constructed, MoveTo reports movement,
 * and Release ends it as a drag or a click. Events for a touched child go to the handlers on the
 * object above it, and a handler must still be enabled at the moment of each event. The last test
 * checks the related rule for canvases: whether an element is shown also decides whether it can be
 * touched.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/ui/Ui.h"
#include "support/TestDevice.h"

namespace pinehunt {
namespace {

using testing::TestDevice;

// A draggable copy of a control, as the layout editor has: moves its rectangle by the
// pointer movement in layout units and keeps a journal of the events it heard.
class Draggable : public Component,
                  public PointerDownHandler,
                  public BeginDragHandler,
                  public DragHandler,
                  public EndDragHandler {
  public:
    std::vector<std::string> journal;
    void OnPointerDown(PointerEventData&) override { journal.push_back("down"); }
    void OnBeginDrag(PointerEventData&) override { journal.push_back("begin"); }
    // Needs a RectTransform on the same object and a Canvas above it, as both pointers are used
    // without a check. The delta is in screen pixels, so it is divided by the canvas scale: 16 px
    // at scale 2 moves the rectangle by 8 units.
    void OnDrag(PointerEventData& e) override {
        journal.push_back("drag");
        RectTransform* rect = GetComponent<RectTransform>();
        const float scale = Canvas::Enclosing(gameObject())->scaleFactor;
        rect->setAnchoredPosition(rect->anchoredPosition() + e.delta / scale);
    }
    void OnEndDrag(PointerEventData&) override { journal.push_back("end"); }
};

// Touches land on the icon while the handlers sit on its parent, so each gesture here also tests
// that events find their way up.
struct DragScene {
    GameObject& canvasObject = GameObject::Create("Canvas");
    GameObject& copy = GameObject::Create("Copy");
    GameObject& icon = GameObject::Create("Icon");  // the touched child
    Draggable* draggable = nullptr;
    RectTransform* rect = nullptr;

    // The scale of 2 makes pixels and layout units differ, so a missing conversion shows up in the
    // positions.
    DragScene() {
        canvasObject.AddComponent<Canvas>().scaleFactor = 2;
        copy.transform().SetParent(&canvasObject.transform());
        icon.transform().SetParent(&copy.transform());
        rect = &copy.AddComponent<RectTransform>();
        draggable = &copy.AddComponent<Draggable>();
    }
};

TEST(PointerGesture, DragMovesTheElementByPointerDeltaInLayoutUnits) {
    TestDevice device;
    DragScene scene;
    int clicks = 0;
    scene.copy.AddComponent<Button>().onClick.AddListener([&] { ++clicks; });
    PointerGesture gesture(scene.icon, {500, 300});
    gesture.MoveTo({504, 300});  // below the threshold: not delivered
    gesture.MoveTo({520, 300});  // drag begins: delta 16 px
    gesture.MoveTo({520, 340});
    gesture.Release();
    EXPECT_EQ(scene.draggable->journal,
              (std::vector<std::string>{"down", "begin", "drag", "drag", "end"}));
    // The first 4 px are swallowed by the threshold and not made up later: x is (520 - 504) / 2 =
    // 8, y is (340 - 300) / 2 = 20.
    EXPECT_EQ(scene.rect->anchoredPosition(), Vector2(8, 20));
    EXPECT_EQ(clicks, 0);  // a drag is not a click

    // The same object still accepts a plain tap after the drag.
    PointerGesture tap(scene.icon, {520, 340});
    tap.Release();
    EXPECT_EQ(clicks, 1);
}

TEST(PointerGesture, HandlerDisabledMidGestureHearsNoMore) {
    TestDevice device;
    DragScene scene;
    PointerGesture gesture(scene.icon, {0, 0});
    gesture.MoveTo({20, 0});
    // The drag is already running, yet neither the second movement nor the end may reach the
    // handler from here on.
    scene.draggable->setEnabled(false);
    gesture.MoveTo({40, 0});
    gesture.Release();
    EXPECT_EQ(scene.draggable->journal, (std::vector<std::string>{"down", "begin", "drag"}));
}

TEST(PointerGesture, UntouchableElementReceivesNothing) {
    TestDevice device;
    DragScene scene;
    // The group sits on the icon's parent, and that is enough to make the icon untouchable.
    scene.copy.AddComponent<CanvasGroup>().blocksRaycasts = false;
    PointerGesture gesture(scene.icon, {0, 0});
    gesture.MoveTo({50, 0});
    gesture.Release();
    EXPECT_FALSE(gesture.touched());
    EXPECT_TRUE(scene.draggable->journal.empty());
}

// Hears the press; may switch another handler off before that one is called.
class PressJournal : public Component, public PointerDownHandler {
  public:
    // Not owned; must be set before the first press, since OnPointerDown uses it unchecked.
    std::vector<std::string>* journal = nullptr;
    std::string label;
    Component* switchOff = nullptr;
    void OnPointerDown(PointerEventData&) override {
        journal->push_back(label);
        // Runs while the press is still being handed round, so the remaining handlers must be
        // checked for being enabled just before each call, not once at the start.
        if (switchOff != nullptr) switchOff->setEnabled(false);
    }
};

TEST(PointerGesture, EveryLiveHandlerOnTheObjectHearsInOrder) {
    struct Case {
        const char* name;
        bool firstSwitchesOffThird;
        std::vector<std::string> heard;
    };
    const std::vector<Case> cases = {
        {"all live", false, {"first", "second", "third"}},
        {"one switched off by an earlier one", true, {"first", "second"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDevice device;
        GameObject& canvas = GameObject::Create("Canvas");
        canvas.AddComponent<Canvas>();
        GameObject& pad = GameObject::Create("Pad");
        pad.transform().SetParent(&canvas.transform());
        // Handlers after other components, so each is found at its own place in the list.
        pad.AddComponent<RectTransform>();
        pad.AddComponent<CanvasGroup>();
        std::vector<std::string> journal;
        // Handlers are heard in the order they are added, so the order of these calls decides the
        // expected list.
        auto add = [&](const char* label) -> PressJournal& {
            PressJournal& h = pad.AddComponent<PressJournal>();
            h.journal = &journal;
            h.label = label;
            return h;
        };
        PressJournal& first = add("first");
        add("second");
        PressJournal& third = add("third");
        if (c.firstSwitchesOffThird) first.switchOff = &third;
        PointerGesture gesture(pad, {0, 0});
        gesture.Release();
        EXPECT_EQ(journal, c.heard);
    }
}

TEST(Canvas, AnyDisabledCanvasOnTheObjectOrAboveHidesIt) {
    struct Case {
        const char* name;
        int disabled;  // -1: none; 0: the canvas above; 1: the first on the object; 2: the second
        bool shown;
    };
    const std::vector<Case> cases = {
        {"all enabled", -1, true},
        {"the canvas above", 0, false},
        {"the object's first", 1, false},
        {"the object's second, after other components", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDevice device;
        DragScene scene;  // its canvas is above `copy`
        Canvas& above = *scene.canvasObject.GetComponent<Canvas>();
        Canvas& first = scene.copy.AddComponent<Canvas>();
        // Separates the two canvases in the component list, so a search that stops at the first
        // one or looks only at its neighbour misses the second.
        scene.copy.AddComponent<CanvasGroup>();
        Canvas& second = scene.copy.AddComponent<Canvas>();
        // Indexed by Case::disabled; -1 leaves all three enabled.
        Canvas* const canvases[] = {&above, &first, &second};
        if (c.disabled >= 0) canvases[c.disabled]->setEnabled(false);
        EXPECT_EQ(Canvas::IsShown(scene.icon), c.shown);
        EXPECT_EQ(IsTouchable(scene.icon), c.shown);
    }
}

}  // namespace
}  // namespace pinehunt
