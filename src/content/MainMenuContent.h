#pragma once
// The main menu of the "Menu" scene, from data/menu_main.json: the environment themes
// (one lock image and one animator each), the quality buttons' looks, the loading hints
// with their prefix, the menu sounds (click, purchase, refusal, one gun sound per menu
// weapon) and the reward type of the free-coins button.
//
// Every member is required and checked; unknown members and repeated keys are refused
// with a message naming the file and the field. SharedMainMenuContent() reads the file
// once per process and stops the program on an error; ParseMainMenuContent returns the
// message instead (tests, tools).
//
// BuildMainMenu makes the root "MainMenu" (its canvas, MainMenuCntrollor, the coin texts,
// the sounds, the quality buttons and first-run dialog, the theme locks and buttons, the
// mode buttons and panels, the room-list panel "roomListPanel", the low-on-coins and
// trial-weapon notices, the loading screen with its hint) and "MenuLights" (the main and
// character lights with SelectEnviornment). It opens its own build. When the scene
// already holds the loadout's selection panel, the menu shows and hides it and its Start
// button calls StartMatch. It binds the menu's summary port to the scene's summary panel
// (when there is one) and, once per device, the match's main-menu port to the menu's
// single-player flag (a kept object: the match reads it after the menu is gone).
//
// Button bindings: "btnMode<n>" -> SelectGameMode(n) for n = 0..6; "btnStart" -> StartMatch;
// "btnCustomPlay" / "btnPlayWithFriend" / "btnIAmBigfoot" open their panels;
// "btnTheme<i>" -> SelectEnviornmentTheme(i); "btnQuality<q>" -> SetQualityLevel(q) for
// q = 0, 2, 4; "btnFreeCoins" -> OnRewardedAd(freeCoinsRewardType); "btnRateUs",
// "btnMoreGames", "btnPrivacy", "btnQuit" -> RateUs, MoreGames, PrivacyPolicy, QuitGame.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/media/AudioClip.h"

namespace pinehunt {

class CoinsHandler;
class LoadingHints;
class MainMenuCntrollor;
class MenuSoundController;
class QualitySelector;
class SelectEnviornment;
class World;

struct MainMenuData {
    struct Theme {
        std::string name;
        std::string lockSprite;
    };
    std::vector<Theme> themes;
    std::string qualityDefaultSprite;
    std::string qualitySelectedSprite;
    std::string hintPrefix;
    std::vector<std::string> hints;
    AudioClip click;
    AudioClip buySuccess;
    AudioClip buyFail;
    std::vector<AudioClip> gunSounds;  // by menu weapon number
    std::string freeCoinsRewardType;
};

struct MainMenuContentLoad {
    std::shared_ptr<const MainMenuData> content;
    std::string error;
    explicit operator bool() const { return content != nullptr; }
};

MainMenuContentLoad ParseMainMenuContent(std::string_view text,
                                         std::string_view source = "menu_main.json");
const MainMenuData& SharedMainMenuContent();

namespace MainMenuScene {
inline constexpr const char* kRoot = "MainMenu";
inline constexpr const char* kLights = "MenuLights";
inline constexpr const char* kRoomListPanel = "roomListPanel";
// Not "LoadingScreen": that is the connection manager's screen in the same scene.
inline constexpr const char* kLoadingScreen = "HintLoadingScreen";
inline constexpr const char* kMainPanel = "mainmenuPanel";
inline constexpr const char* kQualityDialog = "QuaitySettingDB";
inline constexpr const char* kKeptBinding = "MainMenuMatchBinding";
}  // namespace MainMenuScene

struct MainMenu {
    MainMenuCntrollor* menu = nullptr;
    MenuSoundController* sounds = nullptr;
    CoinsHandler* coins = nullptr;
    SelectEnviornment* environment = nullptr;
    QualitySelector* quality = nullptr;
    LoadingHints* hints = nullptr;
};

// The components are valid while the scene that holds them lives.
MainMenu BuildMainMenu(World& world, const MainMenuData& content = SharedMainMenuContent());
// For a selection panel built after the main menu (the "Menu" scene builds the menu first,
// so that its ports are bound when the panel enables): the menu shows and hides it and
// its Start button calls StartMatch. Once per panel.
void ConnectMainMenuToSelectionPanel(World& world);

}  // namespace pinehunt
