/*
 * Builds the message windows and the rating prompt as object trees, each under a root with its own
 * canvas. Each builder opens a BuildScope before creating anything and fills the component fields
 * while it is open, so a field set after the builder returns would come too late for Awake. Both
 * share the button helper, which fixes one caption size.
 */
#include "content/PopupContent.h"

#include "content/UiWidgets.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/engine/ui/Ui.h"
#include "services/GenericPopup.h"
#include "services/RateUS_Popup.h"

namespace pinehunt {

namespace {

using UiWidgets::Label;
using UiWidgets::Widget;

Button& LabelledButton(World& world, GameObject& parent, const std::string& name,
                       const std::string& caption) {
    return UiWidgets::CaptionedButton(world, parent, name, caption, 24);
}

// Makes the panel and returns a record of its parts; the caller has to add that record to
// GenericPopup::popups. `name` becomes both the object's name and popupName. Heading and text
// start empty because they are written when a message is shown.
GenericPopup::Popup Window(World& world, GameObject& root, const std::string& name, Vector2 size) {
    GameObject& panel = Widget(world, root, name);
    panel.GetComponent<RectTransform>()->setSizeDelta(size);
    panel.AddComponent<Image>().sprite = "ui_popup_panel";
    GenericPopup::Popup popup;
    popup.popupName = name;
    popup.panel = panel;
    popup.heading = Label(world, panel, PopupContent::kHeading, "", 36);
    popup.description = Label(world, panel, PopupContent::kDescription, "", 26);
    popup.btn_ok = LabelledButton(world, panel, PopupContent::kOkButton, "OK");
    popup.audio = AudioClip{"popup_open", 0.6f};
    return popup;
}

}  // namespace

GameObject& BuildPopupWindows(World& world) {
    BuildScope build(world);
    GameObject& root = world.Create("GenericPopup");
    root.AddComponent<RectTransform>();
    Canvas& canvas = root.AddComponent<Canvas>();
    canvas.sortingOrder = 100;  // above every scene's own interface
    AudioSource& sound = root.AddComponent<AudioSource>();
    sound.playOnAwake = false;
    GenericPopup& popups = root.AddComponent<GenericPopup>();
    popups.startAudioSource = sound;
    popups.popups.push_back(Window(world, root, "popup", {640, 360}));
    popups.popups.push_back(Window(world, root, "smallPopup", {480, 200}));
    return root;
}

GameObject& BuildRatingPrompt(World& world, const std::string& storeHost) {
    BuildScope build(world);
    GameObject& root = world.Create("RateUS_Popup");
    root.AddComponent<RectTransform>();
    // Below the 100 of the message windows, so a message that opens during the prompt is drawn
    // over it.
    root.AddComponent<Canvas>().sortingOrder = 90;
    RateUS_Popup& prompt = root.AddComponent<RateUS_Popup>();
    prompt.storeHost = storeHost;

    GameObject& window = Widget(world, root, PopupContent::kRatingWindow);
    window.GetComponent<RectTransform>()->setSizeDelta({640, 360});
    window.AddComponent<Image>().sprite = "ui_popup_panel";
    Label(world, window, PopupContent::kHeading, "RATE US", 36);
    Label(world, window, PopupContent::kDescription,
          "Enjoying the hunt? Tell other hunters what you think.", 26);
    // The button listeners hold this reference and test it before use, so a click after the prompt
    // is destroyed does nothing. A captured plain reference would dangle.
    Ref<RateUS_Popup> owner(prompt);
    LabelledButton(world, window, PopupContent::kRateButton, "RATE NOW")
        .onClick.AddListener([owner] {
            if (owner) owner->btnRateClick();
        });
    LabelledButton(world, window, PopupContent::kNoButton, "LATER").onClick.AddListener([owner] {
        if (owner) owner->btnNoClick();
    });
    // Switched off while the build is still open, so the prompt starts hidden; the component keeps
    // the window in popUp to reach it later.
    window.SetActive(false);
    prompt.popUp = window;
    return root;
}

}  // namespace pinehunt
