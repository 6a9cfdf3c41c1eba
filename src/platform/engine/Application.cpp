/*
 * Passes quit requests to the owning device and refuses quality levels that have no name.
 */
#include "platform/engine/Application.h"

#include "platform/engine/Device.h"
#include "platform/engine/Log.h"

namespace pinehunt {

void Application::Quit() {
    device_.RequestQuit();
}

void Application::SetQualityLevel(int level) {
    // With the six default names, 5 passes and 6 is refused.
    if (level < 0 || level >= static_cast<int>(qualityNames.size())) {
        Log::Warning("Quality level {} does not exist; kept {}", level, qualityLevel);
        return;
    }
    qualityLevel = level;
}

Application& App() {
    return Device::current().application();
}

}  // namespace pinehunt
