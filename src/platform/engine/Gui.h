#pragma once
// Immediate-mode drawing. OnGUI hooks record labels, boxes and textures; the list is
// cleared when the next frame's OnGUI phase begins, so after a frame it holds exactly what
// that frame drew.

#include <string>
#include <vector>

#include "platform/engine/MathUtil.h"

namespace pinehunt {

struct GuiCommand {
    enum class Kind { Label, Box, Texture };
    Kind kind;
    Rect rect;
    std::string text;  // label text, or texture name
    Color color;
    int fontSize;
};

class GuiFrame {
  public:
    void BeginFrame() { commands_.clear(); }
    void Add(GuiCommand command) { commands_.push_back(std::move(command)); }
    const std::vector<GuiCommand>& commands() const { return commands_; }

    Color color = Color::white();
    int fontSize = 14;

  private:
    std::vector<GuiCommand> commands_;
};

// Drawing on the current device, for game code.
namespace GUI {
void Label(Rect rect, std::string text);
void Box(Rect rect, std::string text = "");
void DrawTexture(Rect rect, std::string textureName);
void SetColor(Color color);
Color GetColor();
void SetFontSize(int size);
}  // namespace GUI

}  // namespace pinehunt
