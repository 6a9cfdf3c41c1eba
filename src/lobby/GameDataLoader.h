#pragma once
// Reads and checks the game-settings asset. Every field of the file is required and must
// have its type and range; an unknown field is an error too, so a misspelt name is caught.
// A failure names the file and the field ("data/gamedata.json: GameTeam[1].m_Role: ...").

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "lobby/zr_GameData.h"

namespace pinehunt {

struct GameDataLoadResult {
    std::shared_ptr<zr_GameData> data;  // null on failure
    std::string error;                  // set on failure
    bool ok() const { return data != nullptr; }
};

// Parses JSON text; `source` names it in errors.
GameDataLoadResult ParseGameData(std::string_view text, std::string_view source);
GameDataLoadResult LoadGameDataFile(const std::filesystem::path& file);
// The resource "GameData" of the current device's content root.
GameDataLoadResult LoadGameDataResource();

}  // namespace pinehunt
