/*
 * Builds the menu scene's object tree in code and wires its buttons, fields and labels to the
 * NetworkConnectionManager. BuildMenuScene sets the order of the parts, and BuildConnectionManager
 * copies the values of MenuContent into the manager before adding its windows and overlays. The
 * builders store references to the widgets in the manager's fields, and the widgets' listeners
 * call back into the manager through a Ref that they test first. Room rows are not part of the
 * scene: they come from a template that has to be registered on the device under the name the
 * manager is given.
 */
#include "content/MenuScene.h"

#include <memory>

#include "content/LoadoutContent.h"
#include "content/LobbyListsContent.h"
#include "content/MainMenuContent.h"
#include "content/MenuContent.h"
#include "content/MenuSceneLinks.h"
#include "content/MenuSummaryContent.h"
#include "content/PopupContent.h"
#include "content/SplashScene.h"
#include "content/UiWidgets.h"
#include "lobby/GameDataLoader.h"
#include "lobby/NetworkConnectionManager.h"
#include "lobby/zr_RoomInfo.h"
#include "platform/engine/Device.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Templates.h"
#include "platform/engine/World.h"
#include "platform/engine/media/Animator.h"
#include "platform/engine/ui/Ui.h"

namespace pinehunt {

namespace {

using namespace MenuScene;
using UiWidgets::Label;
using UiWidgets::Widget;

constexpr int kTextSize = UiWidgets::kTextSize;

Button& CaptionedButton(World& world, GameObject& parent, const std::string& name,
                        const std::string& caption) {
    return UiWidgets::CaptionedButton(world, parent, name, caption, kTextSize);
}

// The window starts inactive, and whoever holds the reference shows it. The heading is its only
// text here, so the overlay windows pass their whole message as the heading.
GameObject& Window(World& world, GameObject& parent, const std::string& name,
                   const std::string& heading) {
    GameObject& window = Widget(world, parent, name, false);
    window.AddComponent<Image>().sprite = "ui_popup_panel";
    Label(world, window, "Heading", heading);
    return window;
}

// A text entry with its label (the entry's text shows in the label).
InputField& Entry(World& world, GameObject& parent, const std::string& name,
                  InputContentType type = InputContentType::Standard, int limit = 0) {
    GameObject& object = Widget(world, parent, name);
    object.AddComponent<Image>().sprite = "ui_input";
    InputField& field = object.AddComponent<InputField>();
    field.contentType = type;
    field.setCharacterLimit(limit);
    // The field needs a Text to show what is typed, so an empty label is made under it and linked.
    // Callers can also take that label through textComponent.
    field.textComponent = Label(world, object, "Text", "");
    return field;
}

// Declares the parameters only; it sets no clips or states. An empty list gives an Animator
// without parameters, as the fade image uses.
Animator& AnimatorWith(
    GameObject& object,
    std::initializer_list<std::pair<const char*, AnimatorParameterType>> params) {
    Animator& animator = object.AddComponent<Animator>();
    for (const auto& [name, type] : params)
        animator.AddParameter(name, type);
    return animator;
}

// Makes one row of the lobby room list with empty labels; the room's data is filled in later
// through the zr_RoomInfo fields. It is run once for each row made from the template.
GameObject& BuildRoomRow(World& world, const MenuContent& content) {
    BuildScope build(world);
    GameObject& row = world.Create("RoomRow");
    row.AddComponent<RectTransform>();
    zr_RoomInfo& info = row.AddComponent<zr_RoomInfo>();
    info.RoomNameText = Label(world, row, "RoomName", "");
    info.MapNameText = Label(world, row, "MapName", "");
    info.PlayersText = Label(world, row, "Players", "");
    info.GameModeText = Label(world, row, "GameMode", "");
    info.PingText = Label(world, row, "Ping", "");
    info.MaxKillText = Label(world, row, "MaxKill", "");
    Button& join = CaptionedButton(world, row, "btnJoin", "JOIN");
    // The listener keeps a Ref instead of a plain reference, so a click that arrives after the
    // row's component has gone does nothing.
    Ref<zr_RoomInfo> owner(info);
    join.onClick.AddListener([owner] {
        if (owner) owner->JoinRoom();
    });
    info.JoinButton = join.gameObject();
    // The "FULL" label and the private marker start inactive, while the join button starts active,
    // so a new row looks like an open room until its data says otherwise.
    info.FullText = Label(world, row, "Full", "FULL", kTextSize, false).gameObject();
    info.PrivateUI = Widget(world, row, "Private", false);
    Image& lock = Widget(world, row, "Lock").AddComponent<Image>();
    info.lockImage = lock;
    info.lockSprite = content.lockSprite;
    info.unlockSprite = content.unlockSprite;
    // The row starts with the unlocked picture. Both sprite names are also stored in info, which
    // lets it change the picture for a room with a password.
    lock.sprite = content.unlockSprite;
    return row;
}

// Creates all the windows first and then fills numbers 0 to 5 by fixed index. The numbers are
// positions in menu.json, so reordering its windows would put these fields and buttons under the
// wrong headings. Further windows, such as the reserved-name one, get only their heading here.
void BuildWindows(World& world, GameObject& root, const MenuContent& content,
                  NetworkConnectionManager& m) {
    // Listeners copy this Ref, because they run long after this function has returned and must
    // notice when the manager is gone.
    Ref<NetworkConnectionManager> owner(m);
    GameObject& windows = Widget(world, root, "MenusUI");
    for (const MenuContent::Window& w : content.windows)
        m.MenusUI.push_back(Ref<GameObject>(Window(world, windows, w.name, w.heading)));

    // The name entry (window 0).
    GameObject& nameWindow = *m.MenusUI[MenuContent::kNameWindow].get();
    InputField& name = Entry(world, nameWindow, kPlayerNameField, InputContentType::Name,
                             content.nameCharacterLimit);
    m.PlayerNameField = name;
    Ref<InputField> nameRef(name);
    Ref<GameObject> nameWindowRef(nameWindow);
    CaptionedButton(world, nameWindow, kSubmitName, "OK")
        .onClick.AddListener([owner, nameRef, nameWindowRef] {
            if (!owner) return;
            // EnterName runs before the field is tested, so the text it leaves there decides
            // whether the window closes. With an empty field the window stays open and the player
            // can try again.
            owner->EnterName(nameRef.get());
            if (nameRef && !nameRef->text().empty() && nameWindowRef)
                nameWindowRef->SetActive(false);
        });

    // The custom room (window 1) and the friend rooms (windows 2 and 3).
    GameObject& custom = *m.MenusUI[1].get();
    InputField& roomName = Entry(world, custom, kRoomNameField);
    // Every change of the text goes straight to the manager, so the custom window needs no confirm
    // step for the room name.
    roomName.onValueChanged.AddListener([owner](std::string text) {
        if (owner) owner->ChangeRoomName(text);
    });
    m.RoomNameField = roomName;
    m.MaxPlayerText = Label(world, custom, "MaxPlayerText", "");
    m.GameModeText = Label(world, custom, "GameModeText", "");
    // Windows 1 and 2 get the same four buttons, which change one player limit and one game mode
    // in the manager; only the labels are separate for each window. The outer lambda captures by
    // reference because it is used only inside this function, while the listeners it adds copy
    // owner and so outlive it.
    auto sizeButtons = [&](GameObject& panel) {
        CaptionedButton(world, panel, "btnMorePlayers", "+").onClick.AddListener([owner] {
            if (owner) owner->ChangeMaxPlayer(true);
        });
        CaptionedButton(world, panel, "btnFewerPlayers", "-").onClick.AddListener([owner] {
            if (owner) owner->ChangeMaxPlayer(false);
        });
        CaptionedButton(world, panel, "btnNextMode", ">").onClick.AddListener([owner] {
            if (owner) owner->ChangeGameMode(true);
        });
        CaptionedButton(world, panel, "btnPreviousMode", "<").onClick.AddListener([owner] {
            if (owner) owner->ChangeGameMode(false);
        });
    };
    sizeButtons(custom);
    GameObject& friendRoom = *m.MenusUI[2].get();
    m.PassWordField = Entry(world, friendRoom, kPasswordField, InputContentType::Password);
    m.MaxPlayerTextFriend = Label(world, friendRoom, "MaxPlayerTextFriend", "");
    m.GameModeTextFriend = Label(world, friendRoom, "GameModeTextFriend", "");
    sizeButtons(friendRoom);
    GameObject& joinFriend = *m.MenusUI[3].get();
    // The friend's room name is kept as the entry's label, while the password next to it is kept
    // as the field itself.
    m.friendsRoomName = Entry(world, joinFriend, kFriendRoomField).textComponent;
    m.frienRoomPassword =
        Entry(world, joinFriend, kFriendPasswordField, InputContentType::Password);
    m.matchText = Label(world, joinFriend, "matchText", "");

    // The lobby room list (window 4).
    GameObject& list = *m.MenusUI[4].get();
    GameObject& panel = Widget(world, list, kRoomList);
    m.RoomListPanel = panel;
    m.NoRoomText = Label(world, list, "NoRoomText", content.noRoomsText);
    // Only the template's name is stored. A device that lists rooms must have had
    // RegisterRoomRowTemplate called, or the name leads to nothing.
    m.roomRowTemplate = kRoomRowTemplate;

    // The region list (window 5): positions as the list's table, the automatic switch.
    GameObject& regions = *m.MenusUI[5].get();
    Dropdown& dropdown = Widget(world, regions, kRegionList).AddComponent<Dropdown>();
    // The labels were checked against the position table when the file was read, so the position
    // the dropdown reports can go to ChangeServerCloud without translation.
    dropdown.AddOptions(content.regionList);
    dropdown.onValueChanged.AddListener([owner](int position) {
        if (owner) owner->ChangeServerCloud(position);
    });
    m.ServersDropdown = dropdown;
    Button& autoRegion = CaptionedButton(world, regions, kAutoRegion, content.autoRegionText);
    autoRegion.onClick.AddListener([owner] {
        if (owner) owner->ToggleAutoRegion();
    });
    // The check mark starts hidden and sits under the switch's own button. The click only calls
    // ToggleAutoRegion; showing the mark is left to the manager, which holds this reference.
    m.AutoSerVerCheckbox = Widget(world, autoRegion.gameObject(), "Checkmark", false);
}

// Adds what lies outside the numbered windows: message windows, the password prompt, the fade,
// loading and black screens, and the animated panels. The message windows close themselves through
// a Ref to their own object and do not involve the manager.
void BuildOverlays(World& world, GameObject& root, const MenuContent& content,
                   NetworkConnectionManager& m) {
    Ref<NetworkConnectionManager> owner(m);
    m.PlayerNameText = Label(world, root, "PlayerNameText", "");

    GameObject& failed = Window(world, root, kRoomJoinFailed, content.roomJoinFailedText);
    Ref<GameObject> failedRef(failed);
    CaptionedButton(world, failed, "btnClose", "OK").onClick.AddListener([failedRef] {
        if (failedRef) failedRef->SetActive(false);
    });
    m.RoomJoinginFailed = failed;

    GameObject& password = Window(world, root, kEnterPassword, content.enterPasswordText);
    InputField& typed = Entry(world, password, kEnterPasswordField, InputContentType::Password);
    Ref<InputField> typedRef(typed);
    CaptionedButton(world, password, "btnJoin", "JOIN").onClick.AddListener([owner, typedRef] {
        if (!owner || !typedRef) return;
        // The password is handed over before the field is cleared; the other order would send an
        // empty one. Clearing it means the next prompt does not start with the last room's
        // password. This listener leaves the window open.
        owner->JoinCheckingRoom(typedRef->text());
        typedRef->setText("");
    });
    m.EnterPasswordUI = password;

    GameObject& kicked = Window(world, root, kKickPanel, content.kickedText);
    Ref<GameObject> kickedRef(kicked);
    CaptionedButton(world, kicked, "btnClose", "OK").onClick.AddListener([kickedRef] {
        if (kickedRef) kickedRef->SetActive(false);
    });
    m.kickPanel = kicked;

    // The disconnection window sits in a holder whose transparency group it shows through.
    GameObject& holder = Widget(world, root, "DisconnectCause", false);
    holder.AddComponent<CanvasGroup>();
    GameObject& disconnected = Window(world, holder, kDisconnectWindow, content.disconnectedText);
    // The manager gets the inner window, not the holder that carries the transparency group.
    m.DisconnectCauseUI = disconnected;

    GameObject& fade = Widget(world, root, kFadeImage, false);
    fade.AddComponent<Image>().sprite = "ui_fade";
    AnimatorWith(fade, {});
    m.FadeImage = fade;

    // The loading screen and the black screen start active, unlike the windows and the fade image,
    // so they are already there when the scene opens. The manager gets their CanvasGroup, not the
    // object.
    GameObject& loading = Widget(world, root, kLoadingScreen);
    m.LoadingScreen = loading.AddComponent<CanvasGroup>();
    m.LoadingScreenText = Label(world, loading, "LoadingScreenText", "");
    GameObject& bar = Widget(world, loading, "BottomBar");
    m.loadingBottomBar = AnimatorWith(bar, {{"show", AnimatorParameterType::Bool}});

    GameObject& black = Widget(world, root, kBlackScreen);
    black.AddComponent<Image>().sprite = "ui_black";
    m.BlackScreen = black.AddComponent<CanvasGroup>();

    m.lobbyPanelAnim = AnimatorWith(Widget(world, root, "LobbyPanel"),
                                    {{"Play Main", AnimatorParameterType::Trigger}});
    m.shopButtonAnim = AnimatorWith(Widget(world, root, "ShopButton"),
                                    {{"EntryAnimTrigger", AnimatorParameterType::Trigger}});
}

void EnsureKickedFlagLink(World& world) {
    // The link outlives the menu scene, so a second visit to the menu finds the first one and adds
    // nothing. The search includes inactive objects (true); without this test each return to the
    // menu would leave one more link competing for the same port.
    if (world.FindObjectOfType<KickedFlagLink>(true) != nullptr) return;
    GameObject& kept = world.Create("ConnectionFlags");
    world.DontDestroyOnLoad(kept);
    kept.AddComponent<KickedFlagLink>();
}

// The main menu (MainMenuCntrollor with its panels, the start button calling
// matchmakingPort) comes before the selection panel, whose enabling already plays the
// menu's sounds, and takes over the panel's Start button afterwards. Its room-list panel
// holds the lobby's second room list.
void BuildMainMenuPart(World& world) {
    BuildMainMenu(world);
}

// Runs after the loadout panels exist, since it ties the main menu to the selection panel. The
// second room list is built only if the main menu has made its panel.
void ConnectMainMenuPart(World& world) {
    ConnectMainMenuToSelectionPanel(world);
    if (GameObject* panel = world.Find(MainMenuScene::kRoomListPanel))
        BuildRoomListPanel(world, *panel);
}

}  // namespace

NetworkConnectionManager& BuildConnectionManager(World& world) {
    // The reference stays valid after the temporary pointer has gone, because Shared() keeps its
    // own pointer for the rest of the process.
    const MenuContent& content = *MenuContent::Shared();
    BuildScope build(world);
    GameObject& root = world.Create(kManager);
    root.AddComponent<RectTransform>();
    // 90 places this canvas above the match summary, which uses 50.
    root.AddComponent<Canvas>().sortingOrder = 90;
    NetworkConnectionManager& m = root.AddComponent<NetworkConnectionManager>();
    // The scene values are set before the windows are built and before the build scope closes on
    // return.
    m.gameplaySceneName = content.gameplaySceneName;
    m.RoomNamePrefix = content.RoomNamePrefix;
    m.PlayerNamePrefix = content.PlayerNamePrefix;
    m.DefaultServer = content.DefaultServer;
    m.PendingRegion = content.PendingRegion;
    m.maxPlayers = content.maxPlayers;
    m.nameCharacterLimit = content.nameCharacterLimit;
    m.publicRoomNameRetries = content.publicRoomNameRetries;
    m.fadeCurve = content.fadeCurve;
    BuildWindows(world, root, content, m);
    BuildOverlays(world, root, content, m);
    // The link is added before it knows its manager. A call through the port in between would find
    // an empty Ref and be ignored.
    root.AddComponent<MatchmakingLink>().manager = m;
    root.AddComponent<MenuLinks>();
    EnsureKickedFlagLink(world);
    return m;
}

// The store pages both windows open are on the game-settings asset's store host. The
// builder reads the asset on its own instead of through the device's cached copy, whose
// loading the connection manager times; a broken asset is reported by that load, so here
// it only falls back to the field's default.
std::string StoreHostOfGameData() {
    GameDataLoadResult loaded = LoadGameDataResource();
    return loaded.ok() ? loaded.data->StoreHost : zr_GameData{}.StoreHost;
}

// The order matters: the main menu comes before the loadout panels, and the step that connects the
// two comes after both. The store host is read once and given to both the version gate and the
// rating prompt, so they always agree.
NetworkConnectionManager& BuildMenuScene(World& world) {
    BuildSummaryPanel(world);
    BuildMainMenuPart(world);
    BuildLoadoutPanels(world, SharedLoadoutContent());
    ConnectMainMenuPart(world);
    NetworkConnectionManager& manager = BuildConnectionManager(world);
    const std::string storeHost = StoreHostOfGameData();
    BuildVersionGate(world, storeHost);
    BuildRatingPrompt(world, storeHost);
    return manager;
}

void RegisterRoomRowTemplate(Device& device) {
    // The content is loaded at registration, so a malformed menu.json stops the program here and
    // not when the first row is made. The lambda holds the shared pointer and reuses the same
    // content for each row.
    const std::shared_ptr<const MenuContent> content = MenuContent::Shared();
    device.templates().Register(kRoomRowTemplate, [content](World& world) -> GameObject& {
        return BuildRoomRow(world, *content);
    });
}

// Nothing is built yet: the scene's lambda runs when the scene manager loads "Menu". The row
// template is registered first, so it is ready for the room list of any menu built later.
void RegisterMenuScene(Device& device) {
    RegisterRoomRowTemplate(device);
    device.scenes().Register(kName, kBuildIndex, [](World& world) { BuildMenuScene(world); });
}

}  // namespace pinehunt
