/*
 * Advances scaled and unscaled time once per frame, and gives game code free functions that look
 * up the current device's clock on each call.
 */
#include "platform/engine/Clock.h"

#include "platform/engine/Device.h"

namespace pinehunt {

void Clock::BeginFrame(float realDelta) {
    ++frameCount;
    unscaledDeltaTime = realDelta;
    unscaledTime += realDelta;
    // With realDelta 0.02 and timeScale 0.5, time gains 0.01 while unscaledTime gains 0.02.
    deltaTime = realDelta * timeScale;
    time += deltaTime;
    // An exponential average keeps one number of state and reacts within a few frames.
    smoothDeltaTime = frameCount == 1 ? deltaTime : smoothDeltaTime * 0.8f + deltaTime * 0.2f;
}

namespace Time {
namespace {
Clock& clock() {
    return Device::current().time();
}
}  // namespace
double time() {
    return clock().time;
}
double unscaledTime() {
    return clock().unscaledTime;
}
float deltaTime() {
    // Inside a fixed step callers get the step length, so code that moves by deltaTime suits both
    // kinds of update.
    return clock().inFixedStep ? clock().fixedDeltaTime : clock().deltaTime;
}
float unscaledDeltaTime() {
    return clock().unscaledDeltaTime;
}
float smoothDeltaTime() {
    return clock().smoothDeltaTime;
}
float fixedDeltaTime() {
    return clock().fixedDeltaTime;
}
float timeScale() {
    return clock().timeScale;
}
void setTimeScale(float scale) {
    clock().timeScale = scale < 0 ? 0 : scale;
}
int frameCount() {
    return clock().frameCount;
}
double timeSinceLevelLoad() {
    // Both values are scaled, so this stands still while timeScale is 0.
    return clock().time - clock().levelLoadTime;
}
double realtimeSinceStartup() {
    return clock().unscaledTime;
}
}  // namespace Time

}  // namespace pinehunt
