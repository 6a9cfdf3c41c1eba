#pragma once
// Small helpers for the HUD and the summary: scene-set widget fields may be empty (a scene
// without that element), and then the step that would touch it is skipped.

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/ui/Text.h"

namespace pinehunt::HudWidgets {

inline void SetVisible(const Ref<GameObject>& object, bool visible) {
    if (GameObject* o = object.get()) o->SetActive(visible);
}

inline bool IsVisible(const Ref<GameObject>& object) {
    const GameObject* o = object.get();
    return o != nullptr && o->activeSelf();
}

// The object a widget sits on; hiding it hides the widget.
template <typename W>
void SetVisible(const Ref<W>& widget, bool visible) {
    if (W* w = widget.get()) w->gameObject().SetActive(visible);
}

inline void SetText(const Ref<Text>& label, std::string text) {
    if (Text* t = label.get()) t->text = std::move(text);
}

inline std::string TextOf(const Ref<Text>& label) {
    const Text* t = label.get();
    return t != nullptr ? t->text : std::string();
}

}  // namespace pinehunt::HudWidgets
