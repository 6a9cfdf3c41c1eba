/*
 * Finds message windows by name, fills in their texts and shows or hides them. Each window entry
 * holds the handle of its pending automatic hide. Showing a window or pressing its OK button
 * cancels that hide first, and the hiding routine clears the handle itself when it completes.
 */
#include "services/GenericPopup.h"

#include "platform/engine/DeviceLocal.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/World.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"

namespace pinehunt {

namespace {
const DeviceLocal<Ref<GenericPopup>> g_genericPopup;

// The device key that switches popup sounds on (1); nothing in the game writes it.
constexpr const char* kSoundKey = "Sound";
}  // namespace

GenericPopup* GenericPopup::instance() {
    return g_genericPopup.get().get();
}

void GenericPopup::Awake() {
    g_genericPopup.get() = Ref<GenericPopup>(this);
    DontDestroyOnLoad(gameObject());
    for (Popup& popup : popups) {
        if (GameObject* panel = popup.panel.get()) panel->SetActive(false);
        if (Button* ok = popup.btn_ok.get()) {
            const std::string name = popup.popupName;
            // Captures the name instead of a pointer to the entry and looks the entry up at the
            // click, so a changed list leaves no dangling pointer. Find returns the first match,
            // so names must be unique for a button to hide its own window.
            ok->onClick.AddListener([self = Ref<GenericPopup>(this), name] {
                if (!self) return;
                if (Popup* p = self->Find(name); p != nullptr && p->panel) {
                    self->CancelAutoClose(*p);
                    p->panel->SetActive(false);
                }
            });
        }
    }
}

void GenericPopup::OnDestroy() {
    if (g_genericPopup.get().get() == this) g_genericPopup.get().reset();
}

GenericPopup::Popup* GenericPopup::Find(const std::string& name) {
    // "null" is the default popupName, so an entry that was never named cannot be found.
    if (name == "null") return nullptr;
    for (Popup& popup : popups) {
        if (popup.popupName == name) return &popup;
    }
    return nullptr;
}

void GenericPopup::CancelAutoClose(Popup& popup) {
    if (popup.autoClose.valid()) StopCoroutine(popup.autoClose);
    popup.autoClose = {};
}

bool GenericPopup::ShowPopup(const std::string& name, const std::string& heading,
                             const std::string& description, bool DisablePopup) {
    Popup* popup = Find(name);
    if (popup == nullptr) {
        Log::Warning("popup " + name + " not available.");
        return false;
    }
    // Shown at 0 s and again at 2 s, the window closes at 4.5 s; without this the first routine
    // would hide it at 2.5 s.
    CancelAutoClose(*popup);
    if (Text* h = popup->heading.get()) h->text = heading;
    if (Text* d = popup->description.get()) d->text = description;
    if (GameObject* panel = popup->panel.get()) {
        panel->SetActive(true);
    } else {
        // The call goes on and still returns true: the result tells that the name was found, not
        // that a window appeared.
        Log::Error("popup {} has no window object", name);
    }
    if (DisablePopup) {
        popup->autoClose = StartCoroutine(
            HideAfter(static_cast<size_t>(popup - popups.data()), kAutoCloseSeconds));
    }
    // A missing key reads as 0, so windows are silent by default.
    if (PlayerPrefs().GetInt(kSoundKey, 0) == 1 && !popup->audio.empty()) {
        if (AudioSource* source = startAudioSource.get()) source->PlayOneShot(popup->audio);
    }
    return true;
}

void GenericPopup::BtnOkClick(GameObject& ObjectToDisable) {
    ObjectToDisable.SetActive(false);
}

Routine GenericPopup::HideAfter(size_t popupIndex, float seconds) {
    co_await WaitForSeconds{seconds};
    // The list may have become shorter during the wait.
    if (popupIndex >= popups.size()) co_return;
    Popup& popup = popups[popupIndex];
    // This routine is about to end, so its handle must no longer count as a pending hide.
    popup.autoClose = {};
    if (GameObject* panel = popup.panel.get()) panel->SetActive(false);
}

}  // namespace pinehunt
