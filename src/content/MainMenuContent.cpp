/*
 * Turns the menu's JSON into an immutable MainMenuData and builds the menu's objects from it.
 * ParseMainMenuContent runs ReadContent and hands back either the data or an error text, while
 * SharedMainMenuContent keeps one parsed copy for the process. BuildMainMenu creates the
 * controller first, because the helpers for modes, themes, quality, sounds and lights either write
 * references into it or attach clicks that call it. Two small components serve the ports through
 * which other code reaches the menu, one living with the scene and one kept across scenes. The
 * selection panel can be wired during the build or later, through ConnectMainMenuToSelectionPanel.
 */
#include "content/MainMenuContent.h"

#include <mutex>

#include "content/UiWidgets.h"
#include "match/LobbyPorts.h"
#include "match/SummeryPanal.h"
#include "menu/CoinsHandler.h"
#include "menu/CustomSelectionManager.h"
#include "menu/LoadingHints.h"
#include "menu/MainMenuCntrollor.h"
#include "menu/MainMenuPorts.h"
#include "menu/MenuSoundController.h"
#include "menu/QualitySelector.h"
#include "menu/SelectEnviornment.h"
#include "platform/engine/ContentPaths.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/JsonFields.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/engine/media/Animator.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/engine/media/Light.h"
#include "platform/engine/ui/Ui.h"

namespace pinehunt {

namespace {

using JsonFields::ObjectReader;
using json = nlohmann::json;
using UiWidgets::CaptionedButton;
using UiWidgets::Label;
using UiWidgets::Widget;

// Reads one sound object, whose length has to lie between 0.01 and 600. `path` is the object's
// place in the document, such as "sounds.click", so that an error can name the field. The braces
// make the two reads run left to right, clip before length.
AudioClip ReadClip(const json& value, const std::string& path) {
    ObjectReader r(value, path);
    AudioClip clip{r.NonEmptyString("clip"), r.Number("length", 0.01f, 600)};
    r.Finish();
    return clip;
}

// Walks the document section by section with one reader for each object. Each reader is finished
// only after its last read, because a member nobody has asked for by then counts as unknown and is
// refused. A bad field leaves by exception, so the caller gets a whole MainMenuData or none.
MainMenuData ReadContent(const json& root) {
    MainMenuData data;
    ObjectReader r(root, "");
    const json& themes = r.Array("themes", 2);
    for (size_t i = 0; i < themes.size(); ++i) {
        ObjectReader t(themes[i], r.Item("themes", i));
        // The position in the file becomes the theme's id: BuildThemes passes this index to
        // SelectEnviornmentTheme, so reordering the entries renumbers the themes.
        data.themes.push_back({t.NonEmptyString("name"), t.NonEmptyString("lockSprite")});
        t.Finish();
    }
    ObjectReader quality(r.Object("quality"), "quality");
    data.qualityDefaultSprite = quality.NonEmptyString("defaultSprite");
    data.qualitySelectedSprite = quality.NonEmptyString("selectedSprite");
    quality.Finish();
    ObjectReader hints(r.Object("hints"), "hints");
    data.hintPrefix = hints.String("prefix");
    data.hints = hints.Strings("texts", false);
    // An empty list is turned into a field error here, so parsed content holds at least one hint
    // for the loading screen.
    if (data.hints.empty())
        throw JsonFields::FieldError("hints.texts", "at least one hint", "an empty list");
    hints.Finish();
    ObjectReader sounds(r.Object("sounds"), "sounds");
    data.click = ReadClip(sounds.Object("click"), "sounds.click");
    data.buySuccess = ReadClip(sounds.Object("buySuccess"), "sounds.buySuccess");
    data.buyFail = ReadClip(sounds.Object("buyFail"), "sounds.buyFail");
    const json& guns = sounds.Array("gunSounds", 1);
    // File order is kept, since the list is indexed by menu weapon number: the third entry becomes
    // gunSounds[2], and an error in it is reported under that item's path.
    for (size_t i = 0; i < guns.size(); ++i)
        data.gunSounds.push_back(ReadClip(guns[i], sounds.Item("gunSounds", i)));
    sounds.Finish();
    data.freeCoinsRewardType = r.NonEmptyString("freeCoinsRewardType");
    r.Finish();
    return data;
}

// The summary of the last match, shown in the menu scene when its panel is there.
class MenuSummaryBinding final : public Component, public MenuSummaryPort {
  public:
    void OnEnable() override { menuSummaryPort.Bind(*this, *this); }
    // Gives the port up only while this object still holds it. If the binding of a newly loaded
    // menu has taken the port before the old one is disabled, the new binding stays in place.
    void OnDisable() override {
        if (menuSummaryPort.BoundBy(*this)) menuSummaryPort.Unbind(*this);
    }
    // Looks the panel up at each call instead of storing it, so the panel may be built after the
    // menu. Without a panel the call does nothing.
    void EnableSummeryPopup() override {
        if (SummeryPanal* summary = gameObject().world().FindObjectOfType<SummeryPanal>(true))
            summary->EnableSummeryPopup();
    }
};

// The match asks whether it is the single-player game after the menu scene is gone: the
// flag is the menu's per-device static, served from an object kept across scenes.
class MainMenuMatchBinding final : public Component, public MainMenuPort {
  public:
    void OnEnable() override { mainMenuPort.Bind(*this, *this); }
    void OnDisable() override {
        if (mainMenuPort.BoundBy(*this)) mainMenuPort.Unbind(*this);
    }
    bool IsPlayingSinglePlayer() override { return MainMenuCntrollor::isPLayingSinglePlayer(); }
};

// Gives each clip its own AudioSource on the shared host, so a caller can play one without
// swapping the clip of another. playOnAwake is off, otherwise every menu sound would start when
// the menu appears.
Ref<AudioSource> Sound(GameObject& host, const AudioClip& clip) {
    AudioSource& source = host.AddComponent<AudioSource>();
    source.clip = clip;
    source.playOnAwake = false;
    return source;
}

// Connects a click to a call on the controller. The listener holds a Ref and checks it at click
// time, so a click that comes when the controller is gone does nothing. Listeners add up:
// connecting the same button twice makes one click call `fn` twice.
template <typename Fn>
void OnMenu(Button& button, MainMenuCntrollor& menu, Fn fn) {
    Ref<MainMenuCntrollor> ref(menu);
    button.onClick.AddListener([ref, fn] {
        if (MainMenuCntrollor* m = ref.get()) fn(*m);
    });
}

Button& MenuButton(World& world, GameObject& parent, const std::string& name,
                   const std::string& caption) {
    return CaptionedButton(world, parent, name, caption, UiWidgets::kTextSize);
}

GameObject& Panel(World& world, GameObject& parent, const std::string& name, bool active) {
    GameObject& panel = Widget(world, parent, name, active);
    panel.AddComponent<Image>().sprite = "ui_panel";
    return panel;
}

// Makes the mode buttons and the main panel's action buttons. The captions are indexed by mode
// number, so the table needs an entry for each mode up to kModeRoomList, in the controller's
// numbering. Mode 4, for example, gives "btnMode4" with the caption "JOIN FRIEND", and a click
// calls SelectGameMode(4).
void BuildModes(World& world, GameObject& mainPanel, MainMenuCntrollor& menu) {
    static constexpr const char* kCaptions[] = {"SINGLE PLAYER", "CO-OP",       "I AM BIGFOOT",
                                                "FRIEND ROOM",   "JOIN FRIEND", "CUSTOM ROOM",
                                                "ROOM LIST"};
    for (int mode = 0; mode <= MainMenuCntrollor::kModeRoomList; ++mode) {
        Button& b = MenuButton(world, mainPanel, "btnMode" + std::to_string(mode), kCaptions[mode]);
        OnMenu(b, menu, [mode](MainMenuCntrollor& m) { m.SelectGameMode(mode); });
    }
    OnMenu(MenuButton(world, mainPanel, "btnStart", "START"), menu,
           [](MainMenuCntrollor& m) { m.StartMatch(); });
    OnMenu(MenuButton(world, mainPanel, "btnCustomPlay", "CUSTOM"), menu,
           [](MainMenuCntrollor& m) { m.OnCustomPlay(); });
    OnMenu(MenuButton(world, mainPanel, "btnPlayWithFriend", "WITH A FRIEND"), menu,
           [](MainMenuCntrollor& m) { m.OnPlayWithFriend(); });
    OnMenu(MenuButton(world, mainPanel, "btnIAmBigfoot", "QUICK PLAY"), menu,
           [](MainMenuCntrollor& m) { m.OnIAmBigfoot(); });
    OnMenu(MenuButton(world, mainPanel, "btnRateUs", "RATE US"), menu,
           [](MainMenuCntrollor& m) { m.RateUs(); });
    OnMenu(MenuButton(world, mainPanel, "btnMoreGames", "MORE GAMES"), menu,
           [](MainMenuCntrollor& m) { m.MoreGames(); });
    OnMenu(MenuButton(world, mainPanel, "btnPrivacy", "PRIVACY"), menu,
           [](MainMenuCntrollor& m) { m.PrivacyPolicy(); });
    OnMenu(MenuButton(world, mainPanel, "btnQuit", "QUIT"), menu,
           [](MainMenuCntrollor& m) { m.QuitGame(); });
}

// Keeps one index for everything about a theme: theme i has button "btnTheme<i>", lockImages[i]
// and myAnimators[i]. The lists are appended to, so running this twice on one controller would
// break that match.
void BuildThemes(World& world, GameObject& root, MainMenuCntrollor& menu,
                 const MainMenuData& content) {
    GameObject& themes = Widget(world, root, "Themes");
    for (size_t i = 0; i < content.themes.size(); ++i) {
        const int id = static_cast<int>(i);
        Button& b =
            MenuButton(world, themes, "btnTheme" + std::to_string(i), content.themes[i].name);
        OnMenu(b, menu, [id](MainMenuCntrollor& m) { m.SelectEnviornmentTheme(id); });
        GameObject& lock = Widget(world, b.gameObject(), "Lock");
        lock.AddComponent<Image>().sprite = content.themes[i].lockSprite;
        menu.lockImages.emplace_back(lock);
        Animator& animator = b.gameObject().AddComponent<Animator>();
        // Starts disabled, so the theme's animation does not run until other code enables it.
        animator.setEnabled(false);
        menu.myAnimators.emplace_back(animator);
    }
}

QualitySelector& BuildQuality(World& world, GameObject& root, const MainMenuData& content) {
    GameObject& strip = Widget(world, root, "Quality");
    QualitySelector& quality = strip.AddComponent<QualitySelector>();
    quality.defualtSprite = content.qualityDefaultSprite;
    quality.selectedSprite = content.qualitySelectedSprite;
    Ref<QualitySelector> ref(quality);
    // `slots` and `levels` run in parallel, so the slot number is not the quality level. For k = 1
    // the button is "btnQuality2" with the caption "2", its click calls SetQualityLevel(2), and
    // its Image goes into button2.
    Ref<Image>* slots[] = {&quality.button1, &quality.button2, &quality.button3};
    const int levels[] = {0, 2, 4};
    for (int k = 0; k < 3; ++k) {
        const int level = levels[k];
        Button& b =
            MenuButton(world, strip, "btnQuality" + std::to_string(level), std::to_string(level));
        b.onClick.AddListener([ref, level] {
            if (QualitySelector* q = ref.get()) q->SetQualityLevel(level);
        });
        *slots[k] = b.gameObject().GetComponent<Image>();
    }
    // Placed under the root and not under the strip, and built hidden. The selector gets the
    // reference through which it can show the dialog.
    GameObject& dialog = Panel(world, root, MainMenuScene::kQualityDialog, false);
    Label(world, dialog, "Heading", "CHOOSE GRAPHICS QUALITY");
    quality.QuaitySettingDB = dialog;
    return quality;
}

// Fills the controller's sources from the content. Gun sounds are appended in content order, so a
// menu weapon number picks the same entry in both lists.
void BuildSounds(GameObject& host, MenuSoundController& sounds, const MainMenuData& content) {
    sounds.clickSound = Sound(host, content.click);
    sounds.buyItemSuccess = Sound(host, content.buySuccess);
    sounds.buyItemFail = Sound(host, content.buyFail);
    for (const AudioClip& clip : content.gunSounds)
        sounds.gunSounds.push_back(Sound(host, clip));
}

// Builds the two lights under their own top-level object, apart from the menu's canvas. Parenting
// with `false` keeps each light's local placement, and SelectEnviornment receives both lights by
// reference.
SelectEnviornment& BuildLights(World& world) {
    GameObject& lights = world.Create(MainMenuScene::kLights);
    Light& sun = world.Create("Directional Light").AddComponent<Light>();
    sun.type = LightType::Directional;
    sun.transform().SetParent(&lights.transform(), false);
    Light& character = world.Create("CharacterLight").AddComponent<Light>();
    character.type = LightType::Point;
    character.transform().SetParent(&lights.transform(), false);
    SelectEnviornment& environment = lights.AddComponent<SelectEnviornment>();
    environment.enviornmentLight = sun;
    environment.pointlightCharacter = character;
    return environment;
}

void KeepMainMenuPortBinding(World& world) {
    // The kept object outlives the scene, so a later visit to the menu finds it by name and stops
    // here. Without this test each visit would leave one more binding behind.
    if (world.Find(MainMenuScene::kKeptBinding) != nullptr) return;
    GameObject& kept = world.Create(MainMenuScene::kKeptBinding);
    world.DontDestroyOnLoad(kept);
    kept.AddComponent<MainMenuMatchBinding>();
}

// Hands the selection panel to the controller and connects its Start button. It serves both build
// orders: BuildMainMenu calls it for a panel that already exists, ConnectMainMenuToSelectionPanel
// for one made afterwards.
void WireSelectionPanel(World& world, MainMenuCntrollor& menu) {
    CustomSelectionManager* selection = world.FindObjectOfType<CustomSelectionManager>(true);
    // A panel the menu already holds is skipped, because a second pass would add a second
    // StartMatch listener to the same button.
    if (selection == nullptr || menu.SelectionPanel.get() == &selection->gameObject()) return;
    menu.SelectionPanel = selection->gameObject();
    // A panel without a Start object, or whose Start object has no Button, is still handed to the
    // menu but gets no click handler.
    if (GameObject* start = selection->StartButton.get()) {
        if (Button* b = start->GetComponent<Button>())
            OnMenu(*b, menu, [](MainMenuCntrollor& m) { m.StartMatch(); });
    }
}

}  // namespace

void ConnectMainMenuToSelectionPanel(World& world) {
    MainMenuCntrollor* menu = world.FindObjectOfType<MainMenuCntrollor>(true);
    if (menu != nullptr) WireSelectionPanel(world, *menu);
}

MainMenuContentLoad ParseMainMenuContent(std::string_view text, std::string_view source) {
    MainMenuContentLoad result;
    MainMenuData data;
    // `data` is assigned only after ReadContent has returned, so a failure midway leaves no
    // half-read content. On an error `content` stays null, which makes the result test as false.
    if (std::optional<std::string> error = JsonFields::ReadDocument(
            text, source, [&](const json& root) { data = ReadContent(root); })) {
        result.error = std::move(*error);
        return result;
    }
    result.content = std::make_shared<const MainMenuData>(std::move(data));
    return result;
}

const MainMenuData& SharedMainMenuContent() {
    // Immutable content, parsed once per process.
    static std::once_flag once;
    static std::shared_ptr<const MainMenuData> shared;
    // call_once lets one caller parse while concurrent first callers wait, so `shared` is set
    // before anyone dereferences it. Being static, it keeps the returned reference valid after the
    // call.
    std::call_once(once, [] {
        const auto file = ContentPaths::DataFile("menu_main.json");
        const std::optional<std::string> text = ContentPaths::ReadText(file);
        if (!text) Fatal(ContentPaths::CannotRead(file));
        MainMenuContentLoad load = ParseMainMenuContent(*text, file.string());
        if (!load) Fatal(load.error);
        shared = std::move(load.content);
    });
    return *shared;
}

MainMenu BuildMainMenu(World& world, const MainMenuData& content) {
    // Components wake when this build ends, which happens on return. That is why fields may be set
    // after AddComponent: by the time a component wakes, its references are in place.
    BuildScope build(world);
    MainMenu out;
    GameObject& root = world.Create(MainMenuScene::kRoot);
    root.AddComponent<RectTransform>();
    root.AddComponent<Canvas>();
    MainMenuCntrollor& menu = root.AddComponent<MainMenuCntrollor>();
    root.AddComponent<MenuSummaryBinding>();
    out.menu = &menu;

    GameObject& mainPanel = Panel(world, root, MainMenuScene::kMainPanel, true);
    menu.mainmenuPanel = mainPanel;
    BuildModes(world, mainPanel, menu);
    Button& freeCoins = MenuButton(world, mainPanel, "btnFreeCoins", "FREE COINS");
    // Copied so that the listener owns its text. The button can outlive the content a caller
    // passed in, and a captured reference would then dangle.
    const std::string rewardType = content.freeCoinsRewardType;
    OnMenu(freeCoins, menu, [rewardType](MainMenuCntrollor& m) { m.OnRewardedAd(rewardType); });

    menu.CustomOptionsPanel = Panel(world, root, "CustomOptionsPanel", false);
    menu.PlayWithFriendPanel = Panel(world, root, "PlayWithFriendPanel", false);
    menu.QuickPlayPanel = Panel(world, root, "QuickPlayPanel", false);
    menu.roomListPanel = Panel(world, root, MainMenuScene::kRoomListPanel, false);
    GameObject& lowOnCoins = Panel(world, root, "lowOnCoinsPanel", false);
    Label(world, lowOnCoins, "Text", "NOT ENOUGH COINS");
    menu.lowOnCoinsPanel = lowOnCoins;
    GameObject& trial = Panel(world, root, "testWeaponUnlocked", false);
    Label(world, trial, "Text", "WEAPON UNLOCKED FOR THIS MATCH");
    menu.testWeaponUnlocked = trial;
    BuildThemes(world, root, menu, content);
    // Has an effect only when the selection panel was built before the menu.
    WireSelectionPanel(world, menu);

    CoinsHandler& coins = Widget(world, root, "Coins").AddComponent<CoinsHandler>();
    // Both texts are named "CoinsText" but sit under different parents. The handler holds
    // references to the two, so neither has to be found by name.
    coins.coinsText.emplace_back(Label(world, mainPanel, "CoinsText", "0"));
    coins.coinsText.emplace_back(Label(world, lowOnCoins, "CoinsText", "0"));
    out.coins = &coins;

    GameObject& soundHost = Widget(world, root, "MenuSounds");
    MenuSoundController& sounds = soundHost.AddComponent<MenuSoundController>();
    BuildSounds(soundHost, sounds, content);
    out.sounds = &sounds;

    out.quality = &BuildQuality(world, root, content);

    // Built hidden and with an empty hint text. The component gets its own copy of the hints and
    // the prefix, and so does not depend on `content` afterwards.
    GameObject& loading = Panel(world, root, MainMenuScene::kLoadingScreen, false);
    LoadingHints& hints = loading.AddComponent<LoadingHints>();
    hints.hintText = Label(world, loading, "HintText", "");
    hints.hints = content.hints;
    hints.Prefix = content.hintPrefix;
    out.hints = &hints;

    out.environment = &BuildLights(world);
    KeepMainMenuPortBinding(world);
    return out;
}

}  // namespace pinehunt
