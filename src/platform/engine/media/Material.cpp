/*
 * Routes the main colour name to the color field and other names to the two maps, so code that
 * sets the field directly and code that goes by name see the same value.
 */
#include "platform/engine/media/Material.h"

namespace pinehunt {

namespace {
constexpr std::string_view kMainColor = "_Color";
}

void Material::SetColor(std::string_view property, Color value) {
    if (property == kMainColor) {
        color = value;
        return;
    }
    colors.insert_or_assign(std::string(property), value);
}

Color Material::GetColor(std::string_view property) const {
    if (property == kMainColor) return color;
    auto it = colors.find(property);
    return it != colors.end() ? it->second : Color::white();
}

void Material::SetFloat(std::string_view property, float value) {
    floats.insert_or_assign(std::string(property), value);
}

float Material::GetFloat(std::string_view property) const {
    auto it = floats.find(property);
    return it != floats.end() ? it->second : 0.0f;
}

bool Material::HasProperty(std::string_view property) const {
    // The main colour always counts as present; other names count once set, as colour or number.
    return property == kMainColor || colors.contains(property) || floats.contains(property);
}

}  // namespace pinehunt
