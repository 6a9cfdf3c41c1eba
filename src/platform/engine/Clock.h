#pragma once
// The virtual clock of one device. The runner advances it by a frame time; nothing reads
// wall time, so a run is repeatable and as fast as the CPU allows.

namespace pinehunt {

struct Clock {
    double time = 0;               // scaled seconds since start
    double unscaledTime = 0;       // real (virtual) seconds since start
    float deltaTime = 0;           // scaled length of this frame
    float unscaledDeltaTime = 0;   // real length of this frame
    float smoothDeltaTime = 0;     // deltaTime smoothed over recent frames
    float fixedDeltaTime = 0.02f;  // length of one fixed step
    float timeScale = 1;           // 0 pauses scaled time; fixed steps follow it
    int frameCount = 0;            // frames started so far
    double levelLoadTime = 0;      // scaled time when the active scene was loaded
    double fixedAccumulator = 0;   // scaled time not yet consumed by fixed steps
    bool inFixedStep = false;

    // Starts a frame of the given real length.
    void BeginFrame(float realDelta);
};

// The game-facing clock: reads and writes the current device's clock.
namespace Time {
double time();
double unscaledTime();
float deltaTime();
float unscaledDeltaTime();
float smoothDeltaTime();
float fixedDeltaTime();
float timeScale();
void setTimeScale(float scale);
int frameCount();
double timeSinceLevelLoad();
double realtimeSinceStartup();
}  // namespace Time

}  // namespace pinehunt
