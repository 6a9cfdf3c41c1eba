/*
 * Builds the room list with its creation form, the player list, and the match's notification, chat
 * and voice objects. The two list builders first make sure the row templates are registered with
 * the device, then give each list a template name and a parent for its rows. The match builder
 * rearranges texts the HUD already has and adds small binding components, which link ports to the
 * notification queue and the HUD while they are enabled. Handlers hold Refs and test them on each
 * event, so an event whose target is gone does nothing.
 */
#include "content/LobbyListsContent.h"

#include "content/UiWidgets.h"
#include "lobby/ChatDisplayPort.h"
#include "lobby/ChatManager.h"
#include "lobby/CreateCustomRoom.h"
#include "lobby/NoticificationManager.h"
#include "lobby/PlayerListingItem.h"
#include "lobby/PlayerListningMenu.h"
#include "lobby/RoomListingItem.h"
#include "lobby/RoomListingMenu.h"
#include "lobby/VoiceManager.h"
#include "match/LobbyPorts.h"
#include "match/UIManager.h"
#include "platform/engine/Device.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Templates.h"
#include "platform/engine/World.h"
#include "platform/engine/ui/Ui.h"
#include "platform/net/NetworkView.h"
#include "platform/voice/VoiceRecorder.h"
#include "platform/voice/VoiceSpeaker.h"

namespace pinehunt {

namespace {

using namespace LobbyListsContent;
using UiWidgets::CaptionedButton;
using UiWidgets::Label;
using UiWidgets::Widget;

// The match's notifications reach the lobby's queue. A provider already serving the port
// (a test's recorder, a tool) keeps it.
class NotificationsBinding final : public Component, public NotificationsPort {
  public:
    void OnEnable() override {
        // The port is tested only when this component is enabled. If another provider holds it
        // then, this one stays unbound until it is enabled again.
        if (!notificationsPort.Bound()) notificationsPort.Bind(*this, *this);
    }
    void OnDisable() override {
        // The test keeps this component from unbinding a provider other than itself, which matters
        // because OnEnable may have left the port to someone else.
        if (notificationsPort.BoundBy(*this)) notificationsPort.Unbind(*this);
    }
    void AddNoticification(const std::string& heading, const std::string& description) override {
        NoticificationManager::AddNoticification(heading, description);
    }
};

// The chat's lines reach the match HUD.
class ChatHudBinding final : public Component, public ChatDisplayPort {
  public:
    Ref<UIManager> hud;
    // Unlike the notifications binding, this binds without asking whether the port is taken. The
    // component passes itself twice, as the one that binds and as the port it implements.
    void OnEnable() override { chatDisplayPort.Bind(*this, *this); }
    void OnDisable() override {
        if (chatDisplayPort.BoundBy(*this)) chatDisplayPort.Unbind(*this);
    }
    void ShowMessage(const std::string& message, const std::string& senderName) override {
        // A line that arrives while the HUD is unset or gone is dropped, not kept for later.
        if (UIManager* h = hud.get()) h->ShowMessage(message, senderName);
    }
};

// The notification panel's show animation: its end event comes `seconds` after each
// showing (a hide before then drops it).
class PanelAnimationEnd final : public Component {
  public:
    float seconds = kPanelAnimationSeconds;
    Ref<NoticificationManager> manager;
    void OnEnable() override {
        // Cancelling first leaves at most one pending end event. If the panel is shown, hidden
        // after one second and shown again at once, the event comes `seconds` after the second
        // showing.
        CancelInvoke("AnimationEnd");
        Invoke("AnimationEnd", seconds, [this] {
            if (NoticificationManager* m = manager.get()) m->DisplayNiticificationAnim();
        });
    }
    void OnDisable() override { CancelInvoke("AnimationEnd"); }
};

// Both list builders call this, in either order and possibly for several worlds on the same
// device, so each name is registered only if it is not there yet. The factories capture nothing
// and use the world they are given, so they hold no reference to the scene that registered them.
void RegisterRowTemplates(Device& device) {
    TemplateRegistry& templates = device.templates();
    if (!templates.Has(kRoomRowTemplate)) {
        templates.Register(kRoomRowTemplate, [](World& world) -> GameObject& {
            GameObject& row = world.Create(kRoomRowTemplate);
            row.AddComponent<RectTransform>();
            RoomListingItem& item = row.AddComponent<RoomListingItem>();
            item.roomName = Label(world, row, "roomName", "");
            item.playersInRoom = Label(world, row, "playersInRoom", "0/0");
            Button& join = CaptionedButton(world, row, "btnJoin", "Join", UiWidgets::kTextSize);
            item.thisButton = join;
            // roomFulText is the caption of the join button itself, so changing it changes the
            // button's wording. The lookup relies on that child being named "Text".
            item.roomFulText =
                join.gameObject().transform().Find("Text")->gameObject().GetComponent<Text>();
            return row;
        });
    }
    if (!templates.Has(kPlayerRowTemplate)) {
        templates.Register(kPlayerRowTemplate, [](World& world) -> GameObject& {
            GameObject& row = world.Create(kPlayerRowTemplate);
            row.AddComponent<RectTransform>();
            row.AddComponent<PlayerListingItem>().playerName = Label(world, row, "playerName", "");
            return row;
        });
    }
}

}  // namespace

RoomListPanel BuildRoomListPanel(World& world, GameObject& parent) {
    BuildScope build(world);
    RegisterRowTemplates(world.device());
    RoomListPanel out;
    GameObject& listObject = Widget(world, parent, "RoomList");
    RoomListingMenu& list = listObject.AddComponent<RoomListingMenu>();
    list.Content = Widget(world, listObject, "Content");
    list.roomItemTemplate = kRoomRowTemplate;
    out.list = &list;

    GameObject& panelObject = Widget(world, parent, "CustomRoomPanel");
    CreateCustomRoom& panel = panelObject.AddComponent<CreateCustomRoom>();
    Dropdown& sizes = Widget(world, panelObject, "maxPlayer").AddComponent<Dropdown>();
    // The options come from kRoomSizes, so an option's position in the dropdown matches its
    // position there.
    sizes.AddOptions(kRoomSizes);
    panel.maxPlayer = sizes;
    InputField& name = Widget(world, panelObject, "roomName").AddComponent<InputField>();
    name.setCharacterLimit(32);
    panel.roomName = name;
    panel.ErrorMessage = Label(world, panelObject, "ErrorMessage", CreateCustomRoom::kBlankName);
    Ref<CreateCustomRoom> ref(panel);
    CaptionedButton(world, panelObject, "btnCreateRoom", "CREATE", UiWidgets::kTextSize)
        .onClick.AddListener([ref] {
            if (CreateCustomRoom* p = ref.get()) p->createRoom();
        });
    out.roomPanel = &panel;
    return out;
}

PlayerListningMenu& BuildPlayerList(World& world, GameObject& parent) {
    BuildScope build(world);
    RegisterRowTemplates(world.device());
    GameObject& listObject = Widget(world, parent, "PlayerList");
    PlayerListningMenu& list = listObject.AddComponent<PlayerListningMenu>();
    list.Content = Widget(world, listObject, "Content");
    list.playerItemTemplate = kPlayerRowTemplate;
    return list;
}

namespace {

// A press of the HUD button `object` runs `fn` on the voice switches while they exist.
void OnVoicePress(const Ref<GameObject>& object, VoiceManager& voice, void (*fn)(VoiceManager&)) {
    // An unset object, or one without a Button, gets no listener, so a HUD that lacks the button
    // still builds.
    Button* button = object ? object->GetComponent<Button>() : nullptr;
    if (button == nullptr) return;
    button->onClick.AddListener([switches = Ref<VoiceManager>(voice), fn] {
        if (VoiceManager* v = switches.get()) fn(*v);
    });
}

}  // namespace

MatchLobbyParts BuildMatchLobbyParts(World& world, UIManager& hud, const Ref<Text>& heading,
                                     const Ref<Text>& description) {
    BuildScope build(world);
    MatchLobbyParts out;
    GameObject& hudRoot = hud.gameObject();

    // Notifications: the manager's two texts live in a panel of their own, so hiding the
    // panel hides them and nothing else.
    GameObject& panel = Widget(world, hudRoot, "NoticificationPanel");
    panel.AddComponent<Image>().sprite = "ui_notification";
    for (Text* label : {heading.get(), description.get()}) {
        // Either text may be missing and is then skipped. A text that exists is moved into the
        // panel and switched on, which leaves its visibility to the panel alone.
        if (label == nullptr) continue;
        label->transform().SetParent(&panel.transform(), false);
        label->gameObject().SetActive(true);
    }
    GameObject& notices = world.Create("NoticificationManager");
    NoticificationManager& queue = notices.AddComponent<NoticificationManager>();
    queue.noticificationPanel = panel;
    queue.noticificationHeading = heading;
    queue.noticificationDecription = description;
    // The binding sits on the manager's own object, not on the panel. On the panel, each hide
    // would disable it and release the port.
    notices.AddComponent<NotificationsBinding>();
    // This one does belong on the panel, because its timer starts and stops with the panel being
    // shown and hidden.
    PanelAnimationEnd& animation = panel.AddComponent<PanelAnimationEnd>();
    animation.manager = queue;
    out.notifications = &queue;

    // Chat: lines are plain text on the HUD.
    if (Text* line = hud.chatText.get()) line->supportRichText = false;
    if (GameObject* model = hud.chatTextHistory.get()) {
        if (Text* look = model->GetComponent<Text>()) look->supportRichText = false;
    }
    GameObject& chatObject = world.Create("Chat");
    // The view gets a fixed id, so every client that builds the match with this code gives its
    // chat object the same one and chat messages can be matched to it.
    chatObject.AddComponent<NetworkView>().SetSceneViewId(kChatViewId);
    ChatManager& chat = chatObject.AddComponent<ChatManager>();
    chatObject.AddComponent<ChatHudBinding>().hud = hud;
    // The HUD's chat field sends its line when the player finishes typing.
    if (GameObject* field = hud.ChatInputField.get()) {
        if (InputField* input = field->GetComponent<InputField>()) {
            Ref<ChatManager> sender(chat);
            Ref<InputField> typed(input);
            // The event's string is ignored, and SendBtton receives the input field itself. Both
            // Refs are tested because either object may be gone by then.
            input->onEndEdit.AddListener([sender, typed](const std::string&) {
                if (sender && typed) sender->SendBtton(*typed);
            });
        }
    }
    out.chat = &chat;

    // Voice: this phone's recorder and playback with their switches.
    GameObject& voiceObject = world.Create("Voice");
    VoiceManager& voice = voiceObject.AddComponent<VoiceManager>();
    voice.voiceRecorder = voiceObject.AddComponent<VoiceRecorder>();
    voice.speaker = voiceObject.AddComponent<VoiceSpeaker>();
    // The HUD's microphone and speaker buttons switch transmission and playback.
    OnVoicePress(hud.micBtn, voice, [](VoiceManager& v) { v.ToggleTransmission(); });
    // The lambda captures nothing, so it converts to the plain function pointer OnVoicePress
    // takes. The voice object is reached through the Ref held there.
    OnVoicePress(hud.speakerBtn, voice, [](VoiceManager& v) { v.TogglePlayback(); });
    out.voice = &voice;
    return out;
}

}  // namespace pinehunt
