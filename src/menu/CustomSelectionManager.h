#pragma once
// The selection panel: three tabs (0 weapon, 1 character, 2 environment), the preview
// character models, the cameras and the Start button, which is shown only while what is
// previewed is owned (the tabs show and hide it).
//
// Lifecycle: registers as the device's instance when created (the first live one keeps
// it; a destroyed one counts as absent) and hides itself 2 seconds later; the main menu
// shows it. Each showing resets the open tab, opens tab 0, previews the equipped
// character and shows the previewed gun (EnableSelectedGun); hiding closes the tabs.
// OpenSelectionPanel is a timed routine (0.5 s exit animation); it ends if the panel is hidden
// meanwhile. Main loop only.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/media/Animator.h"
#include "platform/engine/media/Camera.h"
#include "platform/engine/ui/Text.h"

namespace pinehunt {

class WeaponModelSelector;

class CustomSelectionManager : public Component {
  public:
    static constexpr float kHideDelay = 2;
    static constexpr float kExitAnimation = 0.5f;

    Ref<Text> headingTitleText;
    Ref<GameObject> weaponStats;
    Ref<GameObject> StartButton;
    Ref<Animator> selectionPanelAnim;
    std::vector<Ref<GameObject>> environmentSelectImage;
    Ref<GameObject> weaponSelectBtnImage;
    Ref<GameObject> characterSelectBtnImage;
    Ref<GameObject> environmentSelectBtnImage;
    Ref<GameObject> weaponSelectionPanel;
    Ref<GameObject> characterSelectionPanel;
    Ref<GameObject> environmentSelectionPanel;
    std::vector<Ref<GameObject>> characterModels;  // by character number
    Ref<WeaponModelSelector> weponModleSelector;
    Ref<Camera> weaponCamera;
    Ref<Camera> PlayerCamera;
    Ref<Camera> LoadingCamera;
    int32_t lastSelectedPanel = -1;

    static CustomSelectionManager* instance();

    // Bound to the tab buttons.
    void OpenSelectionPanel(int panelIndex);
    // Bound to the rewarded-ad buttons of both tabs: a rewarded ad of type "EventReward".
    void ShowRewardAd();
    // Shows preview model `characterIndex` (hiding the others) with the selected weapon's pose.
    void PreviewCharacter(int characterIndex);
    void OnEnvironmentSelectPanelOpen();
    void RefreshEnvironmentSelectImages(int index);

    void SetStartButtonVisible(bool visible);
    // The preview model of character `n`, or null when there is none.
    GameObject* CharacterModel(int n) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    Routine OpenSelectionPanelRoutine(int i);
    void HidePages();
    void PreviewEquippedCharacter();
};

}  // namespace pinehunt
