/*
 * Lets the player move, resize and fade the on-screen controls on an editing canvas, and keeps the
 * layout in the device's prefs. A uiButtons entry pairs a real control with a draggable copy:
 * edits touch the copy, SaveData carries them to the real control and the store, and Exit moves
 * the copies back. Awake applies a stored layout if one was saved. SelectControl has to come
 * before ButtonSize and ButtonTranparency, which act on the control whose index it left in index_.
 */
#include "menu/UICustomization.h"

#include "menu/DragWindow.h"
#include "platform/engine/Device.h"
#include "platform/engine/DeviceLocal.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Slider.h"
#include "platform/input/SpriteAnimators.h"
#include "profile/StoredKeys.h"

namespace pinehunt {

namespace {
const DeviceLocal<Ref<UICustomization>> g_uiCustomization;

// Saving and loading both take their keys from here, so they agree on the names and on the changed
// default.
ProfileKeys::ButtonLayoutKeys LayoutKeys(int control) {
    ProfileKeys::ButtonLayoutKeys keys = ProfileKeys::ButtonLayout(control);
    // A control saved without a transparency would come back invisible at the store's 0.
    keys.transparency.defaultValue = 1;
    return keys;
}

bool HasKey(const FloatKey& key) {
    return Device::current().prefs().HasKey(key.name);
}

void Flush() {
    Device::current().prefs().Save();
}

// Recolours the direct children from position `first` on; children without an Image are passed
// over. Callers give 1, which leaves child 0 in its own colour.
void ColourImagesFrom(RectTransform& copy, int first, Color color) {
    const Transform& t = copy.transform();
    for (int i = first; i < t.childCount(); ++i) {
        if (Image* image = t.GetChild(i)->gameObject().GetComponent<Image>()) image->color = color;
    }
}
}  // namespace

UICustomization* UICustomization::Instance() {
    return g_uiCustomization.get().get();
}

void UICustomization::Awake() {
    if (!g_uiCustomization.get()) g_uiCustomization.get() = Ref<UICustomization>(*this);
    // The flag is set by SaveData. Until then the controls stay where the scene put them.
    if (ProfileKeys::IsPositionChanged.Read()) LoadDataFromPrefs();
}

void UICustomization::OnDestroy() {
    // The check keeps a second component's destruction from clearing the slot of the one that
    // holds it.
    if (g_uiCustomization.get().get() == this) g_uiCustomization.get().reset();
}

// Turns an index into an entry, or nullptr when it is outside the list, so callers need no range
// check of their own. The pointer is good until uiButtons is resized.
UIButtons* UICustomization::Control(int index) {
    if (index < 0 || index >= static_cast<int>(uiButtons.size())) return nullptr;
    return &uiButtons[static_cast<size_t>(index)];
}

void UICustomization::ShowEditor(bool show) {
    if (GameObject* editing = drageableUICanvas.get()) editing->SetActive(show);
    if (GameObject* real = playerControllCanvas.get()) real->SetActive(!show);
}

// Child 1 stands for the whole copy: its image colour is what gets saved and handed to the real
// control. It is also the first child that ColourImagesFrom tints.
Image* UICustomization::CopyImage(RectTransform& copy) {
    Transform* child = copy.transform().GetChild(1);
    return child != nullptr ? child->gameObject().GetComponent<Image>() : nullptr;
}

// Chooses by what the first child carries. A button or joystick animator receives the full colour,
// since it holds a colour of its own; a control with neither gets just the alpha, through its
// CanvasGroup.
void UICustomization::Recolour(RectTransform& control, Color color) {
    Transform& t = control.transform();
    Transform* first = t.GetChild(0);
    if (first != nullptr) {
        if (auto* button = first->gameObject().GetComponent<ButtonSpriteAnimator>()) {
            button->color = color;
            return;
        }
        if (first->gameObject().GetComponent<JoystickSpriteAnimator>() != nullptr) {
            // The joystick's parts are the first two children, and each has its own animator to
            // colour.
            for (int i = 0; i < 2; ++i) {
                Transform* part = t.GetChild(i);
                if (part == nullptr) continue;
                if (auto* stick = part->gameObject().GetComponent<JoystickSpriteAnimator>())
                    stick->color = color;
            }
            return;
        }
    }
    if (CanvasGroup* group = control.gameObject().GetComponent<CanvasGroup>())
        group->setAlpha(color.a);
}

void UICustomization::CustomizeControll() {
    ShowEditor(true);
}

void UICustomization::SelectControl(DragWindow& window) {
    RectTransform* copy = window.dragRectTransform.get();
    if (copy == nullptr) return;
    copy->transform().SetAsLastSibling();
    // Set before the sliders move, so a value change passed on to ButtonSize or ButtonTranparency
    // would reach the newly selected control and not the previous one.
    index_ = window.index_;
    // Scaling is uniform in ButtonSize, so x alone describes the size: a copy at (1.2, 1.2, 1.2)
    // puts the slider at 1.2.
    if (Slider* size = buttonSize.get()) size->setValue(copy->localScale().x);
    if (copy->transform().childCount() >= 2) {
        if (Image* image = CopyImage(*copy)) {
            if (Slider* alpha = transparency.get()) alpha->setValue(image->color.a);
        }
    }
}

void UICustomization::ButtonSize(float value) {
    UIButtons* control = Control(index_);
    if (control == nullptr || !control->dragableButton) return;
    control->dragableButton->setLocalScale(Vector3(value, value, value));
}

void UICustomization::ButtonTranparency(float value) {
    // Kept even when no control is selected, as the line comes before the check.
    color_a = value;
    UIButtons* control = Control(index_);
    if (control == nullptr || !control->dragableButton) return;
    ColourImagesFrom(*control->dragableButton, 1, Tint(value));
}

void UICustomization::SaveData() {
    ProfileKeys::IsPositionChanged.Write(true);
    // The position in uiButtons is also the number of the stored keys, so reordering the list
    // would give saved layouts to other controls. Skipped entries do not shift the rest: if entry
    // 1 lacks its copy, entries 0 and 2 are still saved as 0 and 2.
    for (size_t n = 0; n < uiButtons.size(); ++n) {
        RectTransform* copy = uiButtons[n].dragableButton.get();
        RectTransform* real = uiButtons[n].controllButton.get();
        if (copy == nullptr || real == nullptr) continue;
        real->setAnchoredPosition(copy->anchoredPosition());
        real->setLocalScale(copy->localScale());
        // A copy without an image has no transparency to hand on.
        if (const Image* image = CopyImage(*copy)) Recolour(*real, image->color);
        SaveDataToPrefs(*copy, static_cast<int>(n));
    }
    // One save after the loop covers the flag and the keys of all the controls.
    Flush();
    ShowEditor(false);
}

void UICustomization::SaveDataToPrefs(RectTransform& copy, int arrIndex) {
    const ProfileKeys::ButtonLayoutKeys keys = LayoutKeys(arrIndex);
    const Vector2 position = copy.anchoredPosition();
    const Vector3 scale = copy.localScale();
    keys.positionX.Write(position.x);
    keys.positionY.Write(position.y);
    keys.scaleX.Write(scale.x);
    keys.scaleY.Write(scale.y);
    keys.scaleZ.Write(scale.z);
    // Without an image the key is left unwritten, and a later read falls back to the default of 1
    // from LayoutKeys if nothing was stored before.
    if (const Image* image = CopyImage(copy)) keys.transparency.Write(image->color.a);
}

void UICustomization::ResetData() {
    color_a = 1;
    const Color tint = Tint(1);
    for (size_t n = 0; n < uiButtons.size(); ++n) {
        UIButtons& control = uiButtons[n];
        RectTransform* copy = control.dragableButton.get();
        RectTransform* real = control.controllButton.get();
        if (copy == nullptr || real == nullptr) continue;
        // vectorPosition holds the designed place; its x and y are used as the anchored position,
        // together with scale 1 and full opacity.
        const Vector2 designed{control.vectorPosition.x, control.vectorPosition.y};
        copy->setAnchoredPosition(designed);
        real->setAnchoredPosition(designed);
        copy->setLocalScale(Vector3(1));
        real->setLocalScale(Vector3(1));
        ColourImagesFrom(*copy, 1, tint);
        Recolour(*real, tint);
        // Reads the copy back, so it must come after the copy has been moved, scaled and tinted.
        SaveDataToPrefs(*copy, static_cast<int>(n));
    }
    Flush();
}

// Drops unsaved drags by returning each copy to its real control's position. Nothing is written to
// the store.
void UICustomization::Exit() {
    for (UIButtons& control : uiButtons) {
        if (control.dragableButton && control.controllButton)
            control.dragableButton->setAnchoredPosition(control.controllButton->anchoredPosition());
    }
    ShowEditor(false);
}

void UICustomization::LoadDataFromPrefs() {
    for (size_t n = 0; n < uiButtons.size(); ++n) {
        const ProfileKeys::ButtonLayoutKeys keys = LayoutKeys(static_cast<int>(n));
        // positionX stands for the whole record, because SaveDataToPrefs writes position and scale
        // together. A control without it keeps its scene layout instead of being moved to the
        // store's defaults.
        if (!HasKey(keys.positionX)) continue;
        const Vector2 position{keys.positionX.Read(), keys.positionY.Read()};
        const Vector3 scale{keys.scaleX.Read(), keys.scaleY.Read(), keys.scaleZ.Read()};
        // Both sides get the same position and scale, so the editor opens with the copies matching
        // the real controls.
        for (RectTransform* rect :
             {uiButtons[n].controllButton.get(), uiButtons[n].dragableButton.get()}) {
            if (rect == nullptr) continue;
            rect->setAnchoredPosition(position);
            rect->setLocalScale(scale);
        }
        color_a = keys.transparency.Read();
        if (RectTransform* real = uiButtons[n].controllButton.get()) Recolour(*real, Tint(color_a));
    }
}

// Switches the real control's object on or off. Its copy and the stored layout are untouched, and
// an unknown index or unset control is ignored.
void UICustomization::SetButtonVisible(int button, bool visible) {
    UIButtons* control = Control(button);
    if (control == nullptr || !control->controllButton) return;
    control->controllButton->gameObject().SetActive(visible);
}

}  // namespace pinehunt
