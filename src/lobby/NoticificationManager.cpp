/*
 * Holds heading and description pairs in a first-in, first-out queue and puts them on a panel
 * singly. Adding an entry prompts the live manager to show the front one, which it does only while
 * nothing is displayed. The end of a notification, by event or by timer, clears the flag and asks
 * for the next. Queue and flag sit outside the component, so the static calls work without a
 * manager.
 */
#include "lobby/NoticificationManager.h"

#include <deque>

#include "platform/engine/DeviceLocal.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/ui/Text.h"

namespace pinehunt {

namespace {

struct Queue {
    std::deque<NoticificationManager::NoticificationInfo> infos;
    bool displaying = false;
};

const DeviceLocal<Queue> g_queue;
const DeviceLocal<Ref<NoticificationManager>> g_noticificationManager;

constexpr const char* kSafetyTimeout = "NoticificationSafetyTimeout";

void Show(const Ref<GameObject>& object, bool visible) {
    if (GameObject* o = object.get()) o->SetActive(visible);
}

}  // namespace

NoticificationManager* NoticificationManager::instance() {
    // A manager already marked for destruction counts as absent, even while its ref still
    // resolves.
    NoticificationManager* manager = g_noticificationManager.get().get();
    return manager != nullptr && !manager->destroyRequested() ? manager : nullptr;
}

size_t NoticificationManager::waiting() {
    return g_queue.get().infos.size();
}

bool NoticificationManager::displayeingNoticification() {
    return g_queue.get().displaying;
}

void NoticificationManager::Awake() {
    g_noticificationManager.get() = Ref<NoticificationManager>(this);
    // A displaying flag left set by an earlier manager would make DisplayNoticification return
    // every time.
    g_queue.get() = Queue{};
    Show(noticificationPanel, false);
}

void NoticificationManager::OnDestroy() {
    // A newer manager may have registered already; the old one must not clear its registration or
    // flag.
    if (g_noticificationManager.get().get() != this) return;
    g_noticificationManager.get().reset();
    // What was on screen went with the panel; the next manager starts afresh.
    g_queue.get().displaying = false;
}

void NoticificationManager::AddNoticification(const std::string& heading,
                                              const std::string& description) {
    Queue& queue = g_queue.get();
    if (queue.infos.size() >= kQueueCap) {
        Log::Warning("notification '{}' dropped: {} are waiting already", heading, kQueueCap);
        return;
    }
    queue.infos.push_back(NoticificationInfo{heading, description});
    if (NoticificationManager* manager = instance()) manager->DisplayNoticification();
}

void NoticificationManager::DisplayNoticification() {
    Queue& queue = g_queue.get();
    if (queue.displaying || queue.infos.empty()) return;
    const NoticificationInfo next = std::move(queue.infos.front());
    queue.infos.pop_front();
    Show(noticificationPanel, true);
    if (Text* t = noticificationHeading.get()) t->text = next.noticificationHeading;
    if (Text* t = noticificationDecription.get()) t->text = next.noticificationDecription;
    queue.displaying = true;
    // A timer left from an earlier notification would cut this one short.
    CancelInvoke(kSafetyTimeout);
    Invoke(kSafetyTimeout, kSafetySeconds, [this] {
        Log::Warning("notification panel: no end of animation after {} s; the next one is shown",
                     kSafetySeconds);
        DisplayNiticificationAnim();
    });
}

void NoticificationManager::DisplayNiticificationAnim() {
    CancelInvoke(kSafetyTimeout);
    Show(noticificationPanel, false);
    // Must come before the next call, which returns at once while the flag is set.
    g_queue.get().displaying = false;
    DisplayNoticification();
}

}  // namespace pinehunt
