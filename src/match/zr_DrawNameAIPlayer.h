#pragma once
// The floating name tag of a bot hunter, on every client: the bot's name and a health bar
// above it while it is near the render camera, a far icon beyond `m_HideDistance`.
//
// Life cycle:
//   Start     `mh` = the bot's health now (its starting health); the name is the bot
//             behaviour's name (PopulationBot on this object or a parent).
//   Update    `m_dist` = distance from the tag's object to the render camera
//             (GameManager::CameraRendered); unchanged without a render camera.
//   OnGUI     draws through the engine's immediate-mode drawing, unless there is no render
//             camera, `isFinish` is set or the game is paused (UIManager::isGamePaused):
//             with the screen point (x, y) of `m_Target` (in front of the camera) and the
//             screen height H,
//               near: the name in a 10 x 11 rectangle at (x - RightPand, H - y - 15) with
//                     the bar shown, H - y - 10 without; with the bar shown `BarTexture`
//                     at (x - mh/2, H - y), `mh` wide and `HealthBarHeight` high, tinted
//                     `HealthBackColor`, and over it the same texture as wide as the bot's
//                     current health, tinted `HealthBarColor`; the tint is reset to white;
//               far:  with the bar shown `m_HideTexture`, a `LargeIconSize` square centred
//                     on the screen point; without the bar nothing.

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/Object.h"

namespace pinehunt {

class Camera;
class SoldierHealth;

class zr_DrawNameAIPlayer : public Component {
  public:
    // The text style of the name. The engine measures no text, so a name is as wide as
    // its characters times `fontSize` times `glyphWidth`.
    struct TextStyle {
        int fontSize = 12;
        float glyphWidth = 0.6f;
        Color color = Color::white();
        float Measure(const std::string& text) const;
    };

    // Fields (declared order, construction defaults).
    float LargeIconSize = 15;
    float HealthBarHeight = 10;
    Color HealthBackColor{0, 0, 0, 0.5f};
    Color HealthBarColor{0, 1, 0, 0.9f};
    TextStyle m_Skin;
    float m_HideDistance = 60;
    std::string m_HideTexture;
    std::string TalkingIcon;
    std::string BarTexture;
    Ref<GameObject> m_Target;  // where the tag is drawn; the tag's own object when unset
    float m_dist = 0;
    Ref<GameObject> myTransform;
    float RightPand = 0;
    float NameSize = 0;
    Ref<SoldierHealth> AIPlayer;  // the bot's damageable body
    bool ShowHealthBar = true;
    bool isFinish = false;
    float mh = 0;

    const std::string& m_PlayerName() const { return playerName_; }
    // The text and its measured width.
    void SetName(const std::string& DrawName);

    void Start() override;
    void Update() override;
    void OnGUI() override;

  private:
    Camera* RenderCamera() const;
    Vector3 TargetPoint() const;
    std::string playerName_;
};

}  // namespace pinehunt
