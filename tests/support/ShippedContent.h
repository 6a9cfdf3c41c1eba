#pragma once
// The content files as shipped under data/, for tests that check or mutate them.

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>

#include "platform/engine/ContentPaths.h"

namespace pinehunt::testing {

// The whole text of data/<name> of the default content root; throws when it is missing, so
// a test never checks an empty file by mistake.
inline std::string ShippedText(const std::string& name) {
    const std::filesystem::path file = ContentPaths::DefaultRoot() / "data" / name;
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("shipped content missing: " + file.string());
    std::ostringstream text;
    text << in.rdbuf();
    return std::move(text).str();
}

inline nlohmann::json ShippedJson(const std::string& name) {
    return nlohmann::json::parse(ShippedText(name));
}

}  // namespace pinehunt::testing
