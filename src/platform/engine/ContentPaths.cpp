/*
 * Resolves the content root anew on each call, builds data paths on it and reads files whole.
 * Paths are not checked for existence; a missing file shows only in ReadText.
 */
#include "platform/engine/ContentPaths.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/engine/Device.h"
#include "platform/engine/DeviceLocal.h"

// The build names the data/ folder of the source tree it was made from.
#ifndef PINEHUNT_DATA_DIR
#define PINEHUNT_DATA_DIR "data"
#endif

namespace pinehunt {

namespace {
const DeviceLocal<std::filesystem::path> g_deviceRoot;
}  // namespace

std::filesystem::path ContentPaths::DefaultRoot() {
    // A variable set to an empty string counts as unset.
    if (const char* fromEnvironment = std::getenv("PINEHUNT_CONTENT_ROOT");
        fromEnvironment != nullptr && *fromEnvironment != '\0') {
        return fromEnvironment;
    }
    // DataDir appends data again, so /src/data becomes /src here.
    return std::filesystem::path(PINEHUNT_DATA_DIR).parent_path();
}

std::filesystem::path ContentPaths::Root() {
    if (Device* device = Device::currentOrNull()) {
        const std::filesystem::path& own = g_deviceRoot.get(*device);
        if (!own.empty()) return own;
    }
    return DefaultRoot();
}

// Needs a current device, unlike Root.
void ContentPaths::SetRoot(std::filesystem::path root) {
    g_deviceRoot.get() = std::move(root);
}

std::filesystem::path ContentPaths::DataDir() {
    return Root() / "data";
}

std::filesystem::path ContentPaths::DataFile(std::string_view relative) {
    // An absolute argument would replace the data directory instead of extending it.
    return DataDir() / std::filesystem::path(relative);
}

std::optional<std::string> ContentPaths::ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    // An empty file sets the fail bit on text, not on in, so it gives an empty string, not none.
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(text).str();
}

std::string ContentPaths::CannotRead(const std::filesystem::path& file) {
    return file.string() + ": cannot be read";
}

}  // namespace pinehunt
