/*
 * Assembles the match scene for one device: forest scenery, HUD, shop, match manager, tutorial and
 * pickups. BuildGamePlayScene runs these in a fixed order, since later steps take objects made by
 * earlier ones. The HUD builders create widgets and store them in UIManager's fields, while button
 * handlers that need GameManager look it up when pressed, because the HUD is built before it. Some
 * texts are joined to the manager by widget name alone, so those names are shared between the
 * builders and WireMatchNotifications. Registration only hands the scene manager a function that
 * builds the scene later.
 */
#include "content/GamePlayScene.h"

#include <functional>
#include <string>

#include "content/ControlsContent.h"
#include "content/ForestMap.h"
#include "content/LoadoutMatchBinding.h"
#include "content/LobbyListsContent.h"
#include "content/MatchContent.h"
#include "content/MatchTemplates.h"
#include "content/PickupContent.h"
#include "content/ShopContent.h"
#include "content/TutorialContent.h"
#include "content/UiWidgets.h"
#include "match/GameManager.h"
#include "match/HudWidgets.h"
#include "match/ItemPlacement.h"
#include "match/PowerButton.h"
#include "match/UIManager.h"
#include "platform/engine/Device.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/engine/ui/Ui.h"
#include "platform/kits/creature/CrowdDetail.h"
#include "platform/kits/player/NpcRegistry.h"
#include "platform/physics/PhysicsWorld.h"

namespace pinehunt {

namespace GamePlayScene {

namespace {
// Content: the item pickups the match creates by name. Indices 18, 20 and 22 are the drops
// of a dead hunter (health, trap, grenade; MatchTemplates.h); the others are the field
// pickups the scatter draws from (all of them data/pickups.json's item pickups).
const std::vector<std::string> kItemTemplates = {"MedKitItem",
                                                 "FoodItem",
                                                 "DrinkItem",
                                                 "TrapItem",
                                                 "MeatBaitItem",
                                                 "GoggleItem",
                                                 "AmmoItem",
                                                 "MedKitItem",
                                                 "FoodItem",
                                                 "DrinkItem",
                                                 "TrapItem",
                                                 "MeatBaitItem",
                                                 "AmmoItem",
                                                 "MedKitItem",
                                                 "FoodItem",
                                                 "DrinkItem",
                                                 "TrapItem",
                                                 "MeatBaitItem",
                                                 MatchTemplates::kHealthDrop,  // 18
                                                 "AmmoItem",
                                                 MatchTemplates::kTrapDrop,  // 20
                                                 "GoggleItem",
                                                 MatchTemplates::kGrenadeDrop};  // 22
// These are positions in kItemTemplates: 0 to 6 cover MedKitItem, FoodItem, DrinkItem, TrapItem,
// MeatBaitItem, GoggleItem and AmmoItem once each and none of the drops. Inserting a template near
// the front would shift both these and the drops at 18, 20 and 22.
const std::vector<int> kFreeItemsToSpawn = {0, 1, 2, 3, 4, 5, 6};
}  // namespace

const std::vector<std::string>& ItemTemplates() {
    return kItemTemplates;
}

const std::vector<int>& FreeItemsToSpawn() {
    return kFreeItemsToSpawn;
}

}  // namespace GamePlayScene

namespace {

using namespace GamePlayScene;

using UiWidgets::Label;
using UiWidgets::Widget;

// Passing false for active builds the button hidden, for controls that are shown later.
Button& ButtonWithCaption(World& world, GameObject& parent, const std::string& name,
                          const std::string& caption, bool active = true) {
    return UiWidgets::CaptionedButton(world, parent, name, caption, 22, active);
}

GameObject& Panel(World& world, GameObject& parent, const std::string& name, bool active) {
    GameObject& panel = Widget(world, parent, name, active);
    panel.AddComponent<Image>().sprite = "ui_panel";
    return panel;
}

// Button handlers reach the match manager when they run, so a button pressed while the
// manager is gone (leaving the match) does nothing.
template <typename Fn>
void OnManager(Button& button, Fn fn) {
    // The listener keeps its own copy of fn and looks the manager up at each press. That lets
    // buttons be wired while the HUD is built, before BuildMatchManager has run.
    button.onClick.AddListener([fn] {
        if (GameManager* manager = GameManager::instance()) fn(*manager);
    });
}

// The goggle power: a fill image over the button and the radar shown while it is on.
void BuildGoggleButton(World& world, Button& button) {
    GameObject& object = button.gameObject();
    Image& fill = Widget(world, object, "filler").AddComponent<Image>();
    fill.sprite = "hud_goggle_fill";
    fill.type = ImageType::Filled;
    fill.setFillAmount(0);
    // PowerButton sits on the button's own object and is given the fill, the button and the radar
    // before the click listener is added. The listener holds it by reference, which works because
    // both belong to the same object.
    PowerButton& power = object.AddComponent<PowerButton>();
    power.filler = fill;
    power.thisButton = button;
    power.radar = Widget(world, object, "radar", false);
    button.onClick.AddListener([&power] { power.UsePower(); });
}

// Does nothing for an empty reference or an object without a Button, so a button that is not built
// yet is silently left without a handler. Callers must fill the UIManager fields first.
void OnClick(const Ref<GameObject>& object, std::function<void(GameManager&)> fn) {
    Button* button = object ? object->GetComponent<Button>() : nullptr;
    if (button != nullptr) OnManager(*button, std::move(fn));
}

// The field-item buttons of the HUD. A place button shows when its placement mode was
// entered (the placement leaves it hidden when the mode ends).
void BindFieldItemButtons(UIManager& hud) {
    OnClick(hud.buttonMedkit, [](GameManager& m) { m.AddHealth(); });
    // place is copied out of hud when the handler is bound, so placeTrapButton has to be set by
    // then; a later change to the field would not reach the handler.
    OnClick(hud.buttonEnableTrapPlacement, [place = hud.placeTrapButton](GameManager& m) {
        m.SetPlayerTrapControl(true);
        const ItemPlacement* placement = ItemPlacement::instance();
        // Asking for the mode does not mean it was entered, so the PLACE button is shown only if
        // ItemPlacement reports that it was.
        if (placement != nullptr && placement->isPlacingTrap) HudWidgets::SetVisible(place, true);
    });
    OnClick(hud.buttonSwitchBackfromTrap, [](GameManager& m) { m.SetPlayerTrapControl(false); });
    OnClick(hud.placeTrapButton, [](GameManager& m) { m.SpawnTrap(); });
    OnClick(hud.buttonEnableBaitPlacement, [place = hud.placeBaitButton](GameManager& m) {
        m.SetPlayerBaitControl(true);
        const ItemPlacement* placement = ItemPlacement::instance();
        if (placement != nullptr && placement->isPlacingBait) HudWidgets::SetVisible(place, true);
    });
    OnClick(hud.buttonSwitchBackfromBait, [](GameManager& m) { m.SetPlayerBaitControl(false); });
    OnClick(hud.placeBaitButton, [](GameManager& m) { m.SpawnBait(); });
}

// Returns the pause button, which opens the pause panel built with the end panels.
Button& BuildControls(World& world, GameObject& hudRoot, UIManager& hud) {
    // The buttons, counters and health icon hang below this one object, so they can be switched
    // off together through controlsObj. BuildTouchControls and BuildEndPanels later rely on fields
    // set in this function.
    GameObject& controls = Widget(world, hudRoot, kControls);
    hud.controlsObj = controls;

    hud.buttonShoot = ButtonWithCaption(world, controls, "buttonShoot", "FIRE").gameObject();
    hud.buttonZoom = ButtonWithCaption(world, controls, "buttonZoom", "ZOOM").gameObject();
    hud.buttonReload = ButtonWithCaption(world, controls, "buttonReload", "RELOAD").gameObject();
    hud.buttonSwitchWeapon =
        ButtonWithCaption(world, controls, "buttonSwitchWeapon", "SWITCH").gameObject();
    hud.buttonMedkit = ButtonWithCaption(world, controls, "buttonMedkit", "MEDKIT").gameObject();
    hud.buttonEnableTrapPlacement =
        ButtonWithCaption(world, controls, "buttonEnableTrapPlacement", "TRAP").gameObject();
    // BACK and PLACE start hidden, as they have a use only inside a placement mode.
    hud.buttonSwitchBackfromTrap =
        ButtonWithCaption(world, controls, "buttonSwitchBackfromTrap", "BACK", false).gameObject();
    hud.placeTrapButton =
        ButtonWithCaption(world, controls, "placeTrapButton", "PLACE", false).gameObject();
    hud.buttonEnableBaitPlacement =
        ButtonWithCaption(world, controls, "buttonEnableBaitPlacement", "BAIT").gameObject();
    hud.buttonSwitchBackfromBait =
        ButtonWithCaption(world, controls, "buttonSwitchBackfromBait", "BACK", false).gameObject();
    hud.placeBaitButton =
        ButtonWithCaption(world, controls, "placeBaitButton", "PLACE", false).gameObject();
    // Kept as a Button, because BuildGoggleButton needs the component as well as its object.
    Button& goggles = ButtonWithCaption(world, controls, "goggleButtton", "GOGGLES", false);
    hud.goggleButtton = goggles.gameObject();
    BuildGoggleButton(world, goggles);
    hud.weaponPickUpButtton =
        ButtonWithCaption(world, controls, "weaponPickUpButtton", "PICK UP", false).gameObject();
    hud.WatchAdsToUnlockGunBtn =
        ButtonWithCaption(world, controls, "WatchAdsToUnlockGunBtn", "UNLOCK", false).gameObject();
    hud.micBtn = ButtonWithCaption(world, controls, "micBtn", "MIC").gameObject();
    hud.speakerBtn = ButtonWithCaption(world, controls, "speakerBtn", "SPEAKER").gameObject();
    hud.chatBtn = ButtonWithCaption(world, controls, "chatBtn", "CHAT").gameObject();

    // Offers: the heal offers appear below 150 hit points; the others stay.
    Button& adHeal = ButtonWithCaption(world, controls, "rewardedButtonHeal", "HEAL (AD)", false);
    // The string is handed to the manager unchanged. Odd spellings, such as rewardedGernade
    // further down, are part of what is sent, so tidying one here changes the request.
    OnManager(adHeal, [](GameManager& m) { m.RewardedAd("rewardedHealth"); });
    hud.rewardedButtonHeal = adHeal.gameObject();
    Button& coinHeal = ButtonWithCaption(world, controls, "coinButtonHeal", "HEAL 2000", false);
    OnManager(coinHeal, [](GameManager& m) { m.coinPurchase("Health"); });
    hud.coinButtonHeal = coinHeal.gameObject();
    Button& adGrenade =
        ButtonWithCaption(world, controls, "rewardedButtonGernade", "GRENADES (AD)");
    OnManager(adGrenade, [](GameManager& m) { m.RewardedAd("rewardedGernade"); });
    hud.rewardedButtonGernade = adGrenade.gameObject();
    Button& coinGrenade = ButtonWithCaption(world, controls, "coinButtonGernade", "GRENADES 2000");
    OnManager(coinGrenade, [](GameManager& m) { m.coinPurchase("Gernade"); });
    hud.coinButtonGernade = coinGrenade.gameObject();
    Button& adAmmo = ButtonWithCaption(world, controls, "rewardedButtonWeapon", "AMMO (AD)");
    OnManager(adAmmo, [](GameManager& m) { m.RewardedAd("rewardedAmo"); });
    hud.rewardedButtonWeapon = adAmmo.gameObject();
    Button& coinAmmo = ButtonWithCaption(world, controls, "coinButtonWeapon", "AMMO 2000");
    OnManager(coinAmmo, [](GameManager& m) { m.coinPurchase("Ammo"); });
    hud.coinButtonWeapon = coinAmmo.gameObject();

    // Must follow the creation of the medkit, trap and bait buttons: OnClick skips references that
    // are still empty.
    BindFieldItemButtons(hud);

    Button& pause = ButtonWithCaption(world, controls, kPauseButton, "II");
    // First of two listeners on this button. This one pauses the game; BuildEndPanels adds the one
    // that opens the pause panel, which does not exist yet.
    pause.onClick.AddListener([&hud] { hud.GamePaused(true); });

    GameObject& health = Widget(world, controls, "healthUiObj");
    hud.healthUiObj = health;
    Image& healthIcon = Widget(world, health, "playerHealth").AddComponent<Image>();
    healthIcon.sprite = "hud_health_hunter";
    hud.playerHealth = healthIcon;
    hud.PlayerbigFootIcon = "hud_health_bigfoot";

    hud.grenadeAmmo = Label(world, controls, "grenadeAmmo", "0");
    hud.weaponAmmo = Label(world, controls, "weaponAmmo", "0");
    hud.itemPickText = Label(world, controls, "itemPickText", "", 24, false);
    hud.CoinsText = Label(world, controls, "CoinsText", "0");
    hud.trapsInHandText = Label(world, controls, "trapsInHandText", "0");
    hud.baitInHandText = Label(world, controls, "baitInHandText", "0");
    hud.healthkitsInHandText = Label(world, controls, "healthkitsInHandText", "0");
    hud.hungerItemInHandText = Label(world, controls, "hungerItemInHandText", "0");
    hud.thirstItemInHandText = Label(world, controls, "thirstItemInHandText", "0");
    return pause;
}

// These texts hang from the HUD root, beside the controls, so hiding controlsObj does not take
// them along. playerConnectingStatus alone starts hidden; the others start as 0 or blank.
void BuildStatusTexts(World& world, GameObject& hudRoot, UIManager& hud) {
    hud.shopCoinsText = Label(world, hudRoot, "shopCoinsText", "0");
    hud.playerConnectingStatus = Label(world, hudRoot, "playerConnectingStatus", "", 24, false);
    hud.playerCountDisplayer = Label(world, hudRoot, "playerCountDisplayer", "");
    hud.region = Label(world, hudRoot, "region", "", 18);
    hud.playerInRoom = Label(world, hudRoot, "playerInRoom", "", 18);
}

void BuildEnemyHealth(World& world, GameObject& hudRoot, UIManager& hud) {
    // The panel itself is not stored in hud, which gets just the bar and the name label inside it.
    // It starts hidden and has to be found by its name, kEnemyHealthPanel.
    GameObject& panel = Panel(world, hudRoot, kEnemyHealthPanel, false);
    Image& bar = Widget(world, panel, "intractedEnemyHealth").AddComponent<Image>();
    bar.sprite = "hud_enemy_health";
    bar.type = ImageType::Filled;
    bar.fillMethod = FillMethod::Horizontal;
    hud.intractedEnemyHealth = bar;
    hud.intractedEnemyName = Label(world, panel, "intractedEnemyName", "", 22);
}

void BuildChat(World& world, GameObject& hudRoot, UIManager& hud) {
    GameObject& chat = Widget(world, hudRoot, "Chat");
    hud.chatText = Label(world, chat, "chatText", "", 20);
    hud.chatTextHistoryParent = Widget(world, chat, "chatTextHistoryParent");
    // The model line is kept hidden outside the history; each message adds a copy.
    Text& model = Label(world, chat, "chatTextHistory", "", 18, false);
    model.alignment = TextAnchor::MiddleLeft;
    hud.chatTextHistory = model.gameObject();
    hud.ChatInputField = Widget(world, chat, "ChatInputField", false);
    hud.ChatInputField->AddComponent<InputField>();
}

// Runs after BuildControls, whose pause button it takes as an argument and whose health object it
// reads from hud. The panels start hidden and each hangs directly from the HUD root, so one can be
// shown without the others.
void BuildEndPanels(World& world, GameObject& hudRoot, UIManager& hud, Button& pause) {
    GameObject& shade = Panel(world, hudRoot, "GameOverShade", false);
    hud.objectToDisable = {shade};

    GameObject& gameOver = Panel(world, hudRoot, kGameOverPanel, false);
    hud.gameOverPanel = gameOver;
    Label(world, gameOver, "Heading", "GAME OVER", 40);
    Button& reviveAd = ButtonWithCaption(world, gameOver, kReviveByAd, "REVIVE (AD)", false);
    OnManager(reviveAd, [](GameManager& m) { m.RewardedAd("continue"); });
    hud.btnRevive = reviveAd.gameObject();
    Button& reviveCash = ButtonWithCaption(world, gameOver, kReviveForCoins, "REVIVE 2000", false);
    OnManager(reviveCash, [](GameManager& m) { m.coinPurchase("Revive"); });
    hud.btnReviveCash = reviveCash.gameObject();
    Button& spectate = ButtonWithCaption(world, gameOver, kSpectateButton, "SPECTATE");
    OnManager(spectate, [](GameManager& m) {
        m.LogEvent("spectate");
        m.Spactate();
    });
    hud.spectateButton = spectate.gameObject();
    Button& lobby = ButtonWithCaption(world, gameOver, kLobbyButton, "LOBBY");
    // Written without OnManager because leaving must work even with no manager: the ad is skipped
    // then, but GoToLobby still runs. With a manager, the ad request comes first.
    lobby.onClick.AddListener([&hud] {
        if (GameManager* manager = GameManager::instance())
            manager->MasterRestrictedShowAd("lobby");
        hud.GoToLobby(true);
    });
    hud.lobbyButton = lobby.gameObject();
    // healthUiObj was set by BuildControls; if this ran earlier, the list would hold an empty
    // reference in its place.
    hud.objectToDisableForSpectating = {gameOver, shade, hud.healthUiObj};

    GameObject& mission = Panel(world, hudRoot, kMissionPanel, false);
    hud.missionSuccessfullPanel = mission;
    Label(world, mission, "Heading", "MISSION COMPLETE", 40);
    hud.cointextOnGamecomplete = Label(world, mission, "cointextOnGamecomplete", "0", 30);
    Button& doubleReward = ButtonWithCaption(world, mission, kMissionDoubleReward, "DOUBLE (AD)");
    doubleReward.onClick.AddListener([&hud] { hud.DoubleReward(); });
    Button& missionLobby = ButtonWithCaption(world, mission, kMissionLobbyButton, "LOBBY");
    missionLobby.onClick.AddListener([&hud] {
        if (GameManager* manager = GameManager::instance())
            manager->MasterRestrictedShowAd("lobby");
        hud.GoToLobby(true);
    });

    hud.firstSuccessfulldb = Panel(world, hudRoot, "firstSuccessfulldb", false);
    hud.tutorialCompleteFinalPanel = Panel(world, hudRoot, "tutorialCompleteFinalPanel", false);
    hud.spactatePlayerStick = Widget(world, hudRoot, "spactatePlayerStick", false);

    GameObject& names = Panel(world, hudRoot, "gameCompleteNameContent", false);
    hud.gameCompleteNameContent = names;
    hud.gameCompleteNameContentInfo =
        Label(world, names, "gameCompleteNameContentInfo", "", 22).gameObject();
    // Colours are red, green, blue and alpha from 0 to 1: gold, silver and bronze for the first
    // three places, and a light blue for gcMyColor.
    hud.gcFirstPosition = Color{1.0f, 0.84f, 0.0f, 1.0f};
    hud.gcSecondPosition = Color{0.75f, 0.75f, 0.75f, 1.0f};
    hud.gcThirdPosition = Color{0.8f, 0.5f, 0.2f, 1.0f};
    hud.gcMyColor = Color{0.44f, 0.67f, 1.0f, 1.0f};

    GameObject& pausePanel = Panel(world, hudRoot, "PausePanel", false);
    Button& resume = ButtonWithCaption(world, pausePanel, kResumeButton, "RESUME");
    // Undoes both halves of a pause: it resumes the game and hides the panel. Leaving either out
    // would give a running game behind the panel, or a paused one without its RESUME button.
    resume.onClick.AddListener([&hud, &pausePanel] {
        hud.GamePaused(false);
        pausePanel.SetActive(false);
    });
    // Second listener on the pause button. The panel is captured by reference, so button and panel
    // have to share a lifetime, as they do under one HUD root.
    pause.onClick.AddListener([&pausePanel] { pausePanel.SetActive(true); });

    hud.TeamSelectPopup = Panel(world, hudRoot, "TeamSelectPopup", false);
}

// The notification texts of the match manager, and the hunters' own layer.
void BuildNotifications(World& world, GameObject& hudRoot, UIManager& hud) {
    // Each slot's name is kSideMessageSlot plus its number, and WireMatchNotifications rebuilds
    // the same names to find the texts. A change to the pattern has to be made in both places.
    GameObject& side = Widget(world, hudRoot, kSideMessages);
    for (int slot = 0; slot < kSideMessageSlots; ++slot) {
        Label(world, side, kSideMessageSlot + std::to_string(slot), "", 22, false).alignment =
            TextAnchor::MiddleRight;
    }
    // hud gets no reference to these three texts; WireMatchNotifications finds them by name, so a
    // label renamed here has to be renamed there too.
    Label(world, hudRoot, kCenterMessage, "", 34, false);
    Label(world, hudRoot, "noticificationHeading", "", 26, false);
    Label(world, hudRoot, "noticificationDecription", "", 22, false);

    GameObject& layer = Widget(world, hudRoot, "HudLayer");
    hud.HudCanvas = layer.AddComponent<Canvas>();
    // With overrideSorting the layer is sorted by its own order, 1, and not along with the root
    // canvas, so it can draw over the rest of the HUD.
    hud.HudCanvas->overrideSorting = true;
    hud.HudCanvas->sortingOrder = 1;
    GameObject& quest = Panel(world, layer, "IngameQuestPanel", true);
    Label(world, quest, "inGameNoticificationHeading", "", 24);
    Label(world, quest, "IngameQuestDisplayer", "", 20);
    GameObject& coins = Panel(world, layer, "coinupdateTextPanel", false);
    Label(world, coins, "coinupdateText", "", 24);
    hud.safeZone = Widget(world, layer, "safeZone");
    hud.parentCanvas = hudRoot;
}

}  // namespace

// Builds the HUD tree under one root and returns its UIManager. The order of the calls matters:
// BuildControls comes first because its controls object, pause button and health object feed later
// steps. No match manager is needed here; WireMatchNotifications joins the two afterwards.
UIManager& BuildMatchHud(World& world) {
    BuildScope build(world);
    GameObject& environment = world.Create(kEnvironment);
    environment.SetActive(false);  // the HUD shows it when it wakes

    GameObject& root = world.Create(kHud);
    root.AddComponent<RectTransform>();
    root.AddComponent<Canvas>();
    UIManager& hud = root.AddComponent<UIManager>();
    hud.Environment = environment;

    Button& pause = BuildControls(world, root, hud);
    BuildTouchControls(world, root, *hud.controlsObj);
    BuildStatusTexts(world, root, hud);
    BuildEnemyHealth(world, root, hud);
    BuildChat(world, root, hud);
    BuildEndPanels(world, root, hud, pause);
    BuildNotifications(world, root, hud);

    hud.allItemsInGame = ItemTemplates();
    // The values are indices into allItemsInGame, set on the line above, so the two have to come
    // from the same table.
    hud.freeItemsToSpawn.assign(FreeItemsToSpawn().begin(), FreeItemsToSpawn().end());
    return hud;
}

// Finds by name the texts that BuildNotifications made and hands them to the manager, so the HUD
// has to be built first.
void WireMatchNotifications(GameManager& manager, UIManager& hud) {
    GameObject& root = hud.gameObject();
    // Cleared so that a second wiring replaces the slots and does not append another set. They are
    // then pushed in number order, so list position equals slot number.
    manager.SideNoticification.clear();
    for (int slot = 0; slot < kSideMessageSlots; ++slot) {
        manager.SideNoticification.push_back(
            FindWidget<Text>(root, kSideMessageSlot + std::to_string(slot)));
    }
    manager.CenterNoticification = FindWidget<Text>(root, kCenterMessage);
    manager.noticificationHeading = FindWidget<Text>(root, "noticificationHeading");
    manager.noticificationDecription = FindWidget<Text>(root, "noticificationDecription");
    manager.inGameNoticificationHeading = FindWidget<Text>(root, "inGameNoticificationHeading");
    manager.IngameQuestDisplayer = FindWidget<Text>(root, "IngameQuestDisplayer");
    manager.coinupdateTextPanel = FindDescendant(root, "coinupdateTextPanel");
    manager.coinupdateText = FindWidget<Text>(root, "coinupdateText");
}

// The build scope lasts until this function returns, so the steps below happen inside one build.
// The forest comes first, then the HUD, then the manager; the shop, tutorial and pickups take the
// HUD as an argument, and the notification wiring needs both HUD and manager.
void BuildGamePlayScene(World& world, const MatchManagerOptions& options) {
    BuildScope build(world);
    // The forest itself: terrain, trees, rocks, houses and the named volumes, and the
    // device's navigation on the map's shared navmesh (built once per process).
    const ForestMap& map = ForestMap::Shared();
    // Every device builds the same forest: one rebuild of its scenery tree serves them all.
    world.device().Service<PhysicsWorld>().ShareSceneryTrees(ForestMap::SharedSceneryTrees());
    // The crowd steers in full only near the hunters (the forest serves its detail port).
    map.BuildScenery(world).AddComponent<CrowdDetail>();
    map.AttachNavigation(world.device(), ForestMap::SharedNavMesh());
    // The soldiers' registry the bots join when they spawn.
    world.Create(NpcRegistry::kObjectName).AddComponent<NpcRegistry>();
    UIManager& hud = BuildMatchHud(world);
    BuildShop(world, hud);
    for (const MapPlace& spot : map.ItemSpawnPositions()) {
        hud.ItemSpawnPositions.push_back(ItemSpawnPosition{spot.position, spot.rotation()});
    }
    // The manager wakes with the scene's build, after its notification texts are set.
    GameManager& manager = BuildMatchManager(world, options);
    // Comes before BuildMatchLobbyParts, which is passed two of the texts set here.
    WireMatchNotifications(manager, hud);
    // The pop-in notifications, the chat and the voice switches.
    BuildMatchLobbyParts(world, hud, manager.noticificationHeading,
                         manager.noticificationDecription);
    BuildTutorial(world, hud);  // a new player's lesson: only before the tutorial is complete
    // Weapons dressed as the menu left them, and other hunters' camouflages shown.
    if (options.loadout) BindLoadoutToMatch(world);
    AddPickupsToMatch(world, hud);  // map weapons and ammunition boxes, the ammunition counter
}

// Building is deferred: the scene manager is given a function that fills the world passed to it.
// options is captured by value, because the caller's object may be gone by the time the scene
// loads.
void RegisterGamePlayScene(Device& device, const MatchManagerOptions& options) {
    device.scenes().Register(kName, kBuildIndex,
                             [options](World& world) { BuildGamePlayScene(world, options); });
}

}  // namespace pinehunt
