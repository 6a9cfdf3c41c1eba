#pragma once
// A single device for engine tests, current for the test's lifetime, stepped on virtual
// time at 60 frames per second.

#include "platform/engine/Engine.h"

namespace pinehunt::testing {

class TestDevice {
  public:
    explicit TestDevice(std::string name = "test", std::filesystem::path dataDir = {})
        : device_(Config(std::move(name), std::move(dataDir))), scope_(device_) {}

    Device& device() { return device_; }
    World& world() { return device_.world(); }
    Device* operator->() { return &device_; }

    void Frame(float seconds = kFrame) { device_.Frame(seconds); }
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    // Whole frames until `seconds` of virtual time have passed.
    void Advance(double seconds) {
        const int frames = static_cast<int>(seconds / kFrame + 0.5);
        Frames(frames);
    }

    static constexpr float kFrame = 1.0f / 60.0f;

  private:
    static DeviceConfig Config(std::string name, std::filesystem::path dataDir) {
        DeviceConfig c;
        c.name = std::move(name);
        c.dataDir = std::move(dataDir);
        c.echoLevel = LogLevel::Off;
        return c;
    }
    Device device_;
    DeviceScope scope_;
};

// A fresh directory under the system's temp dir, removed with the object.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

inline TempDir::TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "pinehunt-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) Fatal("cannot make a temp dir");
    path_ = pattern;
}
inline TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace pinehunt::testing
