#pragma once

#include <string>

namespace pinehunt {

class Button;
class GameObject;
class Text;
class World;

// The small interface pieces the scene builders make again and again. Each creates its object
// under `parent` (kept in the parent's layout, not in world space), gives it a RectTransform,
// and sets it active or not before adding the widget components, so a widget built inactive
// wakes only when its screen is shown. Scene builders only; not for use while a world steps.
namespace UiWidgets {

// A bare interface object.
GameObject& Widget(World& world, GameObject& parent, const std::string& name, bool active = true);

// The text size of most screens.
constexpr int kTextSize = 24;

// A centred text.
Text& Label(World& world, GameObject& parent, const std::string& name, const std::string& text,
            int fontSize = kTextSize, bool active = true);

// A button with the standard button picture and a centred caption in its child "Text".
Button& CaptionedButton(World& world, GameObject& parent, const std::string& name,
                        const std::string& caption, int fontSize, bool active = true);

}  // namespace UiWidgets

}  // namespace pinehunt
