#pragma once
// How a surface looks: a name, a shader name, a main colour ("_Color"), a main texture
// name and other named colour and number properties. Materials are shared by handle
// (MaterialRef): a change through one handle shows on every renderer that uses it, as a
// shared material asset would. Renderer::material() gives a renderer its own copy.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/MathUtil.h"

namespace pinehunt {

struct Material {
    std::string name;
    std::string shader = "Standard";
    Color color = Color::white();  // the "_Color" property
    std::string mainTexture;       // texture name; empty for none

    // "_Color" is `color`; other names are kept apart. Reading an unset property gives
    // white (colours) or 0 (numbers).
    void SetColor(std::string_view property, Color value);
    Color GetColor(std::string_view property) const;
    void SetFloat(std::string_view property, float value);
    float GetFloat(std::string_view property) const;
    bool HasProperty(std::string_view property) const;

    std::map<std::string, Color, std::less<>> colors;
    std::map<std::string, float, std::less<>> floats;
};

using MaterialRef = std::shared_ptr<Material>;

inline MaterialRef MakeMaterial(std::string name, Color color = Color::white(),
                                std::string mainTexture = "") {
    auto m = std::make_shared<Material>();
    m->name = std::move(name);
    m->color = color;
    m->mainTexture = std::move(mainTexture);
    return m;
}

}  // namespace pinehunt
