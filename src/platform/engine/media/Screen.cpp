/*
 * Reads and writes the size and density held by the current device's ScreenSettings service. The
 * service is fetched anew on each call, so nothing here keeps settings from a device that was
 * current earlier.
 */
#include "platform/engine/media/Screen.h"

#include "platform/engine/Log.h"

namespace pinehunt {

namespace {
ScreenSettings& Settings() {
    return Device::current().Service<ScreenSettings>();
}
}  // namespace

int Screen::width() {
    return Settings().width;
}
int Screen::height() {
    return Settings().height;
}
float Screen::dpi() {
    return Settings().dpi;
}

void Screen::SetResolution(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::Error("Screen resolution {} x {} refused: sizes must be positive", width, height);
        return;
    }
    Settings().width = width;
    Settings().height = height;
}

}  // namespace pinehunt
