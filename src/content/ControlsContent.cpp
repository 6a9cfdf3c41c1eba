/*
 * Turns the control layout JSON into live HUD objects and the editor that rearranges them. Text is
 * parsed into a ControlsContent, with field errors carrying the path of the bad value, and Shared
 * keeps one such result for the process. BuildTouchControls then makes a real control and a
 * draggable copy for each entry and hands the pair to UICustomization. An entry's place in the
 * list is its identity from then on: the same index goes into the copy's DragWindow and into
 * uiButtons. Click and slider listeners test their target when they run, so they do nothing once
 * it is gone.
 */
#include "content/ControlsContent.h"

#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "combat/Marker.h"
#include "combat/ToggleAutoshoot.h"
#include "content/CombatContent.h"
#include "content/UiWidgets.h"
#include "match/LobbyPorts.h"
#include "menu/DragWindow.h"
#include "menu/UICustomization.h"
#include "platform/engine/ContentPaths.h"
#include "platform/engine/Engine.h"
#include "platform/engine/JsonFields.h"
#include "platform/engine/ui/Ui.h"
#include "platform/input/SpriteAnimators.h"
#include "platform/input/TouchControls.h"

namespace pinehunt {

namespace {

using json = nlohmann::json;
using JsonFields::FieldError;
using JsonFields::ObjectReader;

// The match shows and hides control buttons through its layout port; the editor beside this
// component serves it for as long as the HUD lives.
class ControlLayoutServer final : public Component, public ControlLayoutPort {
  public:
    // Looks the editor up on its own object at each call, so this server has to sit beside a
    // UICustomization; without one the call does nothing.
    void SetLayoutButtonVisible(int button, bool visible) override {
        if (UICustomization* editor = GetComponent<UICustomization>())
            editor->SetButtonVisible(button, visible);
    }
};

// Takes exactly two numbers: [120, -80] passes, while [120] or [120, "-80"] is refused. The types
// are checked before get<float>, so a failure names the path instead of surfacing as a bare type
// error from the JSON library.
Vector2 ReadPosition(const json& value, const std::string& path) {
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number())
        throw FieldError(path, "expected [x, y]");
    return {value[0].get<float>(), value[1].get<float>()};
}

ControlLayoutEntry ReadControl(const json& value, const std::string& path) {
    ObjectReader r(value, path);
    ControlLayoutEntry entry;
    entry.name = r.NonEmptyString("name");
    const std::string kind = r.NonEmptyString("kind");
    if (kind != "button" && kind != "stick")
        throw FieldError(path + ".kind", "expected \"button\" or \"stick\"");
    entry.stick = kind == "stick";
    // For a stick this key is not read and entry.button stays empty; BuildControl uses the entry's
    // name as the stick's input name instead.
    if (!entry.stick) entry.button = r.NonEmptyString("button");
    entry.position = ReadPosition(r.Array("position"), path + ".position");
    entry.locked = r.Bool("locked");
    r.Finish();
    return entry;
}

ControlsContent ReadContent(const json& root) {
    ObjectReader r(root, "");
    ControlsContent content;
    const json& tint = r.Array("tint");
    // Has to come before the colour is built, which indexes channels 0 to 2 without a further
    // check.
    if (tint.size() != 3) throw FieldError("tint", "expected [red, green, blue]");
    for (const json& channel : tint) {
        // is_number is tested first because get<double> throws on a string or an object. The ends
        // 0 and 1 are accepted.
        if (!channel.is_number() || channel.get<double>() < 0 || channel.get<double>() > 1)
            throw FieldError("tint", "each channel must be a number from 0 to 1");
    }
    // The file gives three channels only; alpha is fixed at 1.
    content.tint = Color{tint[0].get<float>(), tint[1].get<float>(), tint[2].get<float>(), 1};
    // File order is kept, since an entry's position in this list later pairs a control with its
    // copy.
    const json& controls = r.Array("controls");
    for (size_t i = 0; i < controls.size(); ++i)
        content.controls.push_back(ReadControl(controls[i], "controls[" + std::to_string(i) + "]"));
    {
        ObjectReader pad(r.Object("lookPad"), "lookPad");
        content.lookPad = pad.NonEmptyString("name");
        content.lookSensitivity = pad.Float("sensitivity", 0);
        pad.Finish();
    }
    {
        ObjectReader strip(r.Object("zoomStrip"), "zoomStrip");
        content.zoomStrip = strip.NonEmptyString("name");
        content.zoomSensitivity = strip.Float("sensitivity", 0);
        strip.Finish();
    }
    content.stickRadius = r.Float("stickRadius", 1);
    r.Finish();
    return content;
}

using UiWidgets::Widget;

GameObject& ChildImage(World& world, GameObject& parent, const std::string& name,
                       const std::string& sprite, bool active = true) {
    GameObject& child = Widget(world, parent, name, active);
    child.AddComponent<Image>().sprite = sprite;
    return child;
}

// The real control: its first child carries the tint animator the editor recolours.
RectTransform& BuildControl(World& world, GameObject& controls, const ControlLayoutEntry& entry,
                            const ControlsContent& content) {
    GameObject* object = nullptr;
    // A HUD object that already has this name is reused together with its children, which is why
    // the sibling order is set explicitly further down.
    if (Transform* existing = controls.transform().Find(entry.name))
        object = &existing->gameObject();
    if (object == nullptr) object = &Widget(world, controls, entry.name);
    RectTransform* rect = object->GetComponent<RectTransform>();
    // A reused object may have no RectTransform, and both the position and the returned reference
    // need one.
    if (rect == nullptr) rect = &object->AddComponent<RectTransform>();
    rect->setAnchoredPosition(entry.position);
    if (entry.stick) {
        VirtualStick& stick = object->AddComponent<VirtualStick>();
        stick.buttonName = entry.name;
        stick.radius = content.stickRadius;
        GameObject& base = ChildImage(world, *object, "Base", "stick_base");
        GameObject& knob = ChildImage(world, *object, "Knob", "stick_knob");
        // Puts the base at child 0 and the knob at child 1 even when a reused object brought
        // children of its own, so the tint animator is found on the first child and the knob lies
        // over the base.
        base.transform().SetSiblingIndex(0);
        knob.transform().SetSiblingIndex(1);
        base.AddComponent<JoystickSpriteAnimator>().color = content.tint;
        knob.AddComponent<JoystickSpriteAnimator>().color = content.tint;
    } else {
        object->AddComponent<TouchButton>().buttonName = entry.button;
        // The sprite follows the input button, not the control's name: a button value of "Fire"
        // asks for "control_Fire".
        GameObject& face = ChildImage(world, *object, "Face", "control_" + entry.button);
        face.transform().SetAsFirstSibling();
        face.AddComponent<ButtonSpriteAnimator>().color = content.tint;
    }
    object->AddComponent<CanvasGroup>();
    return *rect;
}

// The draggable copy: child 0 the highlight shown while dragging, child 1 its image.
RectTransform& BuildCopy(World& world, GameObject& editor, const ControlLayoutEntry& entry,
                         int index, const ControlsContent& content) {
    // A control named "Fire" gets a copy named "FireCopy".
    GameObject& copy = Widget(world, editor, entry.name + ControlsScene::kCopySuffix);
    RectTransform& rect = *copy.GetComponent<RectTransform>();
    rect.setAnchoredPosition(entry.position);
    // Made before the image so that it becomes child 0, and made inactive so that it is hidden
    // until a drag.
    ChildImage(world, copy, "Highlight", "control_highlight", false);
    ChildImage(world, copy, "Image", entry.stick ? "stick_base" : "control_" + entry.button)
        .GetComponent<Image>()
        ->color = content.tint;
    DragWindow& drag = copy.AddComponent<DragWindow>();
    // Dragging is pointed at the copy's own rectangle, not at that of the real control.
    drag.dragRectTransform = rect;
    // Must equal the position of this control in uiButtons; the build loop passes its own counter
    // for that reason.
    drag.index_ = index;
    drag.isLockAcnhorPosition = entry.locked;
    return rect;
}

Button& EditorButton(World& world, GameObject& parent, const std::string& name) {
    GameObject& object = ChildImage(world, parent, name, "ui_button");
    return object.AddComponent<Button>();
}

}  // namespace

// Both kinds of failure leave as a runtime_error that starts with the source. json::parse_error
// derives from std::exception, so its handler has to stay first, or broken syntax would lose the
// "not valid JSON" wording.
ControlsContent ParseControlsContent(std::string_view text, std::string_view source) {
    try {
        return ReadContent(json::parse(text));
    } catch (const json::parse_error& e) {
        throw std::runtime_error(std::string(source) + ": not valid JSON: " + e.what());
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string(source) + ": " + e.what());
    }
}

const ControlsContent& ControlsContent::Shared() {
    // Immutable content, parsed once per process.
    static std::once_flag once;
    static ControlsContent shared;
    std::call_once(once, [] {
        const auto file = ContentPaths::DataFile("controls.json");
        const std::optional<std::string> text = ContentPaths::ReadText(file);
        if (!text) Fatal(ContentPaths::CannotRead(file));
        // The exception is handled inside the callback, because one that escaped call_once would
        // leave the flag unset and the next caller would parse the file again.
        try {
            shared = ParseControlsContent(*text, file.string());
        } catch (const std::exception& e) {
            Fatal(e.what());
        }
    });
    return shared;
}

UICustomization& BuildTouchControls(World& world, GameObject& hudRoot, GameObject& controls,
                                    const ControlsContent& content) {
    // Lives until the function returns, so it spans every object made below.
    BuildScope build(world);
    // The look pad lies under the other controls (first child), taking touches they leave.
    GameObject& pad = ChildImage(world, controls, content.lookPad, "look_pad");
    pad.transform().SetAsFirstSibling();
    pad.GetComponent<Image>()->color = Color::clear();
    pad.AddComponent<LookPad>().sensitivity = content.lookSensitivity;
    GameObject& strip = ChildImage(world, controls, content.zoomStrip, "zoom_strip");
    strip.AddComponent<ScrollStrip>().sensitivity = content.zoomSensitivity;

    // The automatic-fire switch and the marker button.
    GameObject& autoshoot = ChildImage(world, controls, ControlsScene::kAutoshoot, "autoshoot_on");
    ToggleAutoshoot& toggle = autoshoot.AddComponent<ToggleAutoshoot>();
    toggle.btnAutoshoot = autoshoot.GetComponent<Image>();
    Ref<ToggleAutoshoot> toggleRef(toggle);
    autoshoot.AddComponent<Button>().onClick.AddListener([toggleRef] {
        if (ToggleAutoshoot* t = toggleRef.get()) t->ToggleAutoShoot();
    });
    // The marker is looked up at each click rather than while building, since there may be no
    // local hunter at that time; on nullptr the click does nothing.
    ChildImage(world, controls, ControlsScene::kDropMarker, "drop_marker")
        .AddComponent<Button>()
        .onClick.AddListener([] {
            if (Marker* marker = LocalMarker()) marker->DropMarker();
        });

    // The editor stays awake (it applies the saved layout when the HUD is made); its
    // editing layer is hidden until opened.
    GameObject& layoutObject = Widget(world, hudRoot, ControlsScene::kLayout);
    GameObject& editor = Widget(world, layoutObject, ControlsScene::kEditor, false);
    editor.AddComponent<Canvas>();
    UICustomization& layout = layoutObject.AddComponent<UICustomization>();
    auto& layoutServer = layoutObject.AddComponent<ControlLayoutServer>();
    controlLayoutPort.Bind(layoutServer, layoutServer);
    layout.drageableUICanvas = editor;
    layout.playerControllCanvas = controls;
    layout.color_r = content.tint.r;
    layout.color_g = content.tint.g;
    layout.color_b = content.tint.b;
    // Each pass appends exactly one entry, so uiButtons[i], content.controls[i] and the copy with
    // index i describe the same control.
    for (size_t i = 0; i < content.controls.size(); ++i) {
        const ControlLayoutEntry& entry = content.controls[i];
        UIButtons control;
        control.controllButton = BuildControl(world, controls, entry, content);
        control.dragableButton = BuildCopy(world, editor, entry, static_cast<int>(i), content);
        control.vectorPosition = VectorPosition{entry.position.x, entry.position.y, 0};
        layout.uiButtons.push_back(control);
    }

    Slider& size = Widget(world, editor, ControlsScene::kSizeSlider).AddComponent<Slider>();
    // The range is set before the value, so the starting 1 already lies inside 0.5 to 2. Setting
    // it without notifying keeps the build from looking like a change made by the player.
    size.setMinValue(0.5f);
    size.setMaxValue(2);
    size.SetValueWithoutNotify(1);
    Slider& alpha =
        Widget(world, editor, ControlsScene::kTransparencySlider).AddComponent<Slider>();
    // The lower end is 0.1, so the slider cannot be pulled down to 0.
    alpha.setMinValue(0.1f);
    alpha.setMaxValue(1);
    alpha.SetValueWithoutNotify(1);
    layout.buttonSize = size;
    layout.transparency = alpha;
    Ref<UICustomization> editorRef(layout);
    size.onValueChanged.AddListener([editorRef](float v) {
        if (UICustomization* e = editorRef.get()) e->ButtonSize(v);
    });
    alpha.onValueChanged.AddListener([editorRef](float v) {
        if (UICustomization* e = editorRef.get()) e->ButtonTranparency(v);
    });
    // Ties a button to an editor method given as a member pointer. Both captures are copies
    // because the listener outlives this helper and the function around it.
    const auto bind = [editorRef](Button& button, void (UICustomization::*op)()) {
        button.onClick.AddListener([editorRef, op] {
            if (UICustomization* e = editorRef.get()) (e->*op)();
        });
    };
    bind(EditorButton(world, editor, ControlsScene::kSave), &UICustomization::SaveData);
    bind(EditorButton(world, editor, ControlsScene::kReset), &UICustomization::ResetData);
    bind(EditorButton(world, editor, ControlsScene::kExit), &UICustomization::Exit);
    // Parented to the HUD root, because the editing layer is inactive until opened and a button
    // inside it could not be used to open it.
    bind(EditorButton(world, hudRoot, ControlsScene::kOpenEditor),
         &UICustomization::CustomizeControll);
    return layout;
}

}  // namespace pinehunt
