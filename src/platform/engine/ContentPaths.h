#pragma once
// Where the game's content files are. The content root is the directory that holds data/;
// it is, in order of precedence:
//   1. the root set for the current device with SetRoot (a test giving one phone its own
//      files),
//   2. the environment variable PINEHUNT_CONTENT_ROOT,
//   3. the source tree the program was built from.
// Reading the root needs no current device (start-up code may ask).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pinehunt {

class ContentPaths {
  public:
    ContentPaths() = delete;

    static std::filesystem::path Root();
    // For the current device only; an empty path goes back to the default.
    static void SetRoot(std::filesystem::path root);
    static std::filesystem::path DefaultRoot();

    // Root()/data
    static std::filesystem::path DataDir();
    // A file under data/, e.g. DataFile("gamedata.json").
    static std::filesystem::path DataFile(std::string_view relative);

    // The whole file, or none when it cannot be read; every content loader reads this way.
    static std::optional<std::string> ReadText(const std::filesystem::path& file);
    // The loaders' message for a file that cannot be read: "<file>: cannot be read".
    static std::string CannotRead(const std::filesystem::path& file);
};

}  // namespace pinehunt
