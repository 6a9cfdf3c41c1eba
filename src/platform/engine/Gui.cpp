/*
 * Records each drawing request on the current device's frame as a command stamped with the colour
 * and font size in force at that moment. SetColor and SetFontSize therefore affect only later
 * requests, and BeginFrame does not reset them.
 */
#include "platform/engine/Gui.h"

#include "platform/engine/Device.h"

namespace pinehunt::GUI {

namespace {
GuiFrame& frame() {
    return Device::current().gui();
}
void Add(GuiCommand::Kind kind, Rect rect, std::string text) {
    GuiFrame& f = frame();
    f.Add(GuiCommand{kind, rect, std::move(text), f.color, f.fontSize});
}
}  // namespace

void Label(Rect rect, std::string text) {
    Add(GuiCommand::Kind::Label, rect, std::move(text));
}
void Box(Rect rect, std::string text) {
    Add(GuiCommand::Kind::Box, rect, std::move(text));
}
void DrawTexture(Rect rect, std::string textureName) {
    Add(GuiCommand::Kind::Texture, rect, std::move(textureName));
}
void SetColor(Color color) {
    frame().color = color;
}
Color GetColor() {
    return frame().color;
}
void SetFontSize(int size) {
    frame().fontSize = size;
}

}  // namespace pinehunt::GUI
