/*
 * Builds interface objects in layers: Label and CaptionedButton both begin with Widget and then
 * add their own components, so parenting and the active state are settled in one place.
 */
#include "content/UiWidgets.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/engine/ui/Ui.h"

namespace pinehunt::UiWidgets {

GameObject& Widget(World& world, GameObject& parent, const std::string& name, bool active) {
    GameObject& child = world.Create(name);
    child.transform().SetParent(&parent.transform(), false);
    child.AddComponent<RectTransform>();
    // Comes before the callers add their components, so those join an object that already has its
    // final active state.
    child.SetActive(active);
    return child;
}

Text& Label(World& world, GameObject& parent, const std::string& name, const std::string& text,
            int fontSize, bool active) {
    Text& label = Widget(world, parent, name, active).AddComponent<Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.alignment = TextAnchor::MiddleCenter;
    return label;
}

Button& CaptionedButton(World& world, GameObject& parent, const std::string& name,
                        const std::string& caption, int fontSize, bool active) {
    GameObject& object = Widget(world, parent, name, active);
    object.AddComponent<Image>().sprite = "ui_button";
    Button& button = object.AddComponent<Button>();
    // The caption is always made active; a button built inactive hides it through the parent, and
    // showing the button brings both back.
    Label(world, object, "Text", caption, fontSize);
    return button;
}

}  // namespace pinehunt::UiWidgets
