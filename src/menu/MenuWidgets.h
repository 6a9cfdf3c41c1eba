#pragma once
// Scene-set widget fields of the menu may be empty (a scene without that element); the
// step that would touch one is then skipped.

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/ui/Text.h"

namespace pinehunt::MenuWidgets {

inline void SetVisible(const Ref<GameObject>& object, bool visible) {
    if (GameObject* o = object.get()) o->SetActive(visible);
}

template <typename W>
void SetVisible(const Ref<W>& widget, bool visible) {
    if (W* w = widget.get()) w->gameObject().SetActive(visible);
}

inline bool IsVisible(const Ref<GameObject>& object) {
    const GameObject* o = object.get();
    return o != nullptr && o->activeSelf();
}

inline void SetText(const Ref<Text>& label, std::string text) {
    if (Text* t = label.get()) t->text = std::move(text);
}

}  // namespace pinehunt::MenuWidgets
