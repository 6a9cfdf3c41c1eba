#pragma once
// The queue of pop-in notifications of the match scene: one on screen at a time, the
// others waiting in arrival order.
//
// The queue and the "displaying" flag are per device and are recreated by each new
// manager (Awake, which also hides the panel). AddNoticification appends and shows the
// oldest waiting one when none is on screen: the panel shown, its heading and description
// written. DisplayNiticificationAnim, the end event of the panel's show animation, hides
// the panel and shows the next one.
//
// Safety: a notification on screen for kSafetySeconds without its end event is ended as
// if the event had come (a panel whose animation lacks the event, a scene that changed),
// so the queue never stalls; at most kQueueCap notifications wait, and one beyond that is
// dropped (logged). With no live manager on the device a notification waits in the queue.
//
// The panel and its two labels are scene-set (the match manager's notification texts);
// any may be missing. Main loop only.

#include <cstddef>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace pinehunt {

class GameObject;
class Text;

class NoticificationManager : public Component {
  public:
    static constexpr float kSafetySeconds = 6;
    static constexpr size_t kQueueCap = 16;

    struct NoticificationInfo {
        std::string noticificationHeading;
        std::string noticificationDecription;
    };

    Ref<GameObject> noticificationPanel;
    Ref<Text> noticificationHeading;
    Ref<Text> noticificationDecription;

    static NoticificationManager* instance();
    static void AddNoticification(const std::string& noticificationHeading,
                                  const std::string& noticificationDecription);
    // Waiting notifications (not the one on screen).
    static size_t waiting();
    static bool displayeingNoticification();

    void Awake() override;
    void OnDestroy() override;

    void DisplayNoticification();
    void DisplayNiticificationAnim();
};

}  // namespace pinehunt
