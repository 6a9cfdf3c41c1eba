/*
 * Draws a bot's floating name and health bar with immediate-mode calls. Start fixes the bar's full
 * width and the name, Update measures the distance to the render camera, and OnGUI uses that
 * distance to choose between the near tag and the far icon. Measuring and drawing take the camera
 * from the same helper, so both refer to the same view.
 */
#include "match/zr_DrawNameAIPlayer.h"

#include "match/AIManager.h"
#include "match/GameManager.h"
#include "match/UIManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/media/Camera.h"
#include "platform/engine/media/Screen.h"
#include "platform/engine/ui/Utf8.h"
#include "platform/kits/player/SoldierHealth.h"

namespace pinehunt {

namespace {
// How far above the name's box line the name sits, with and without the bar.
constexpr float kNameRaiseWithBar = 15;
constexpr float kNameRaiseAlone = 10;
constexpr float kNameBoxWidth = 10;
constexpr float kNameBoxHeight = 11;
constexpr float kNamePadding = 2;
}  // namespace

// Counts characters rather than bytes, so an accented letter is no wider than a plain one. At the
// default style a 5-letter name measures 5 * 12 * 0.6 = 36.
float zr_DrawNameAIPlayer::TextStyle::Measure(const std::string& text) const {
    return static_cast<float>(utf8::Count(text)) * static_cast<float>(fontSize) * glyphWidth;
}

void zr_DrawNameAIPlayer::SetName(const std::string& DrawName) {
    playerName_ = DrawName;
    NameSize = m_Skin.Measure(DrawName);
    // Half the width plus the padding, subtracted from the screen x to centre the name: a width of
    // 36 gives 18 + 2 = 20.
    RightPand = NameSize / 2 + kNamePadding;
}

void zr_DrawNameAIPlayer::Start() {
    if (!myTransform) myTransform = Ref<GameObject>(gameObject());
    if (!AIPlayer) AIPlayer = Ref<SoldierHealth>(GetComponentInParent<SoldierHealth>());
    // Later damage does not change mh, so the dark backing keeps its width while the coloured part
    // shrinks.
    if (SoldierHealth* body = AIPlayer.get()) mh = body->hitPoints;
    if (auto* bot = GetComponentInParent<PopulationBot>()) {
        SetName(bot->PopulationName());
    } else {
        Log::Warning("name tag '{}' belongs to no bot: it shows no name", gameObject().name());
    }
}

Camera* zr_DrawNameAIPlayer::RenderCamera() const {
    if (GameManager* manager = GameManager::instance()) return manager->CameraRendered();
    return Camera::current();
}

Vector3 zr_DrawNameAIPlayer::TargetPoint() const {
    if (GameObject* target = m_Target.get()) return target->transform().position();
    return transform().position();
}

void zr_DrawNameAIPlayer::Update() {
    Camera* camera = RenderCamera();
    if (camera == nullptr) return;
    const GameObject* here = myTransform.get();
    const Vector3 from = here != nullptr ? here->transform().position() : transform().position();
    m_dist = Math::Distance(from, camera->transform().position());
}

void zr_DrawNameAIPlayer::OnGUI() {
    Camera* camera = RenderCamera();
    if (camera == nullptr || isFinish) return;
    if (const UIManager* hud = UIManager::instance(); hud != nullptr && hud->isGamePaused) return;
    const Vector3 screen = camera->WorldToScreenPoint(TargetPoint());
    // A point behind the camera still projects to some x and y, so without this test the tag would
    // show up while looking away from the bot.
    if (screen.z <= 0) return;
    const float x = screen.x;
    const float y = screen.y;
    // Screen points count y from the bottom and the drawing counts from the top, hence H - y: with
    // H = 720, a y of 200 is drawn at 520.
    const float H = static_cast<float>(Screen::height());
    const bool near = m_dist < m_HideDistance;

    if (near) {
        const float raise = ShowHealthBar ? kNameRaiseWithBar : kNameRaiseAlone;
        GUI::SetFontSize(m_Skin.fontSize);
        GUI::SetColor(m_Skin.color);
        GUI::Label(Rect{x - RightPand, H - y - raise, kNameBoxWidth, kNameBoxHeight}, playerName_);
        GUI::SetColor(Color::white());
    }
    if (!ShowHealthBar) return;
    if (near) {
        const float health = AIPlayer ? AIPlayer->hitPoints : 0.0f;
        GUI::SetColor(HealthBackColor);
        GUI::DrawTexture(Rect{x - mh / 2, H - y, mh, HealthBarHeight}, BarTexture);
        GUI::SetColor(HealthBarColor);
        // Both bars share the left edge x - mh / 2, so health drains from the right. With mh =
        // 100, x = 200 and 40 hit points, the backing spans 150 to 250 and the fill 150 to 190.
        GUI::DrawTexture(Rect{x - mh / 2, H - y, health, HealthBarHeight}, BarTexture);
        GUI::SetColor(Color::white());
    } else {
        GUI::DrawTexture(
            Rect{x - LargeIconSize / 2, H - y - LargeIconSize / 2, LargeIconSize, LargeIconSize},
            m_HideTexture);
    }
}

}  // namespace pinehunt
