#pragma once
// The game's one message-window service: named popup windows, kept across scenes, into
// which any component writes a heading and a text. The program uses "popup" (stays until
// its button closes it) and "smallPopup" (shown closing by itself).
//
// Awake makes this the device's instance, keeps its object across scene loads, hides every
// window and makes each window's OK button hide it. Windows are fields set by the scene
// builder before Awake.

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/media/AudioClip.h"

namespace pinehunt {

class GameObject;
class Text;
class Button;
class AudioSource;

class GenericPopup : public Component {
  public:
    struct Popup {
        std::string popupName = "null";
        Ref<GameObject> panel;
        Ref<Text> heading;
        Ref<Text> description;
        AudioClip audio;  // empty: silent
        Ref<Button> btn_ok;
        // Run time: the routine that will hide this window, if one is pending.
        RoutineHandle autoClose;
    };

    // How long a window shown with DisablePopup stays up, from its latest showing.
    static constexpr float kAutoCloseSeconds = 2.5f;

    // The device's popup service, or nullptr when none was created.
    static GenericPopup* instance();

    Ref<AudioSource> startAudioSource;
    std::vector<Popup> popups;

    void Awake() override;
    void OnDestroy() override;

    // Shows the first window named `name`, with the texts replacing earlier ones. With
    // DisablePopup it hides itself kAutoCloseSeconds after this call; any earlier pending
    // hiding of that window is dropped, so a reopened window always gets its full time.
    // Plays the window's sound when the device key "Sound" holds 1. False (and logged) when
    // no window has that name; "null" is never a window's name.
    bool ShowPopup(const std::string& name, const std::string& heading,
                   const std::string& description, bool DisablePopup);
    // Bound to buttons: hides the given object.
    void BtnOkClick(GameObject& ObjectToDisable);

  private:
    Popup* Find(const std::string& name);
    void CancelAutoClose(Popup& popup);
    Routine HideAfter(size_t popupIndex, float seconds);
};

}  // namespace pinehunt
