#pragma once
// What the game asks of the application: its version and identifier, opening an address,
// quitting, quality level, frame-rate target and screen sleep. Headless: addresses opened
// are recorded, and Quit asks the runner to stop the device after the frame.

#include <string>
#include <vector>

namespace pinehunt {

class Device;

class Application {
  public:
    explicit Application(Device& device) : device_(device) {}

    std::string version = "1.0.0";
    std::string identifier = "com.pinehunt.game";
    int qualityLevel = 2;
    // The project's quality levels, 0 (lowest) to 5.
    std::vector<std::string> qualityNames = {"Very Low", "Low",       "Medium",
                                             "High",     "Very High", "Ultra"};
    int targetFrameRate = -1;
    int sleepTimeout = -2;  // -1: never sleep, -2: the system's setting
    bool isPlaying = true;

    void OpenURL(const std::string& url) { openedUrls.push_back(url); }
    void Quit();
    void SetQualityLevel(int level);

    std::vector<std::string> openedUrls;

  private:
    Device& device_;
};

// The current device's application, for game code.
Application& App();

}  // namespace pinehunt
