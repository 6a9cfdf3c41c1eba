/*
 * Turns data/menu.json into one MenuContent that the whole process shares. Shared() reads the file
 * once and passes its text to ParseMenuContent, which runs one reader per JSON section, each
 * filling its part of the same object. The readers check ranges, order and counts as they go and
 * throw a FieldError naming the path of the bad value. A failed parse gives an error text and no
 * content, and Shared() treats that as fatal, so scene builders can use the values without
 * checking them again.
 */
#include "content/MenuContent.h"

#include <fmt/format.h>

#include <mutex>

#include "platform/engine/ContentPaths.h"
#include "platform/engine/JsonFields.h"
#include "platform/engine/Log.h"

namespace pinehunt {

namespace {

using JsonFields::FieldError;
using JsonFields::ObjectReader;
using json = nlohmann::json;

// A format with exactly the one placeholder {0}.
std::string NumberFormat(ObjectReader& r, const char* name) {
    // The text before the placeholder and the text from at + 3 on, just past "{0}", may hold no
    // brace. So "Room {0}" passes, while "Room", "{0}-{0}", "{{0}}" and "{0} {1}" are refused
    // here, before the text is used as a format.
    std::string text = r.NonEmptyString(name);
    const size_t at = text.find("{0}");
    if (at == std::string::npos || text.find("{0}", at + 1) != std::string::npos ||
        text.find_first_of("{}", at + 3) != std::string::npos ||
        text.substr(0, at).find_first_of("{}") != std::string::npos) {
        throw FieldError(r.Field(name), "a text with one {0} and no other braces",
                         JsonFields::Describe(text));
    }
    return text;
}

// Fills the connection values in place. It appends to maxPlayers without clearing it, so it
// expects a freshly made MenuContent.
void ReadConnection(const json& value, const std::string& path, MenuContent& c) {
    ObjectReader r(value, path);
    c.gameplaySceneName = r.NonEmptyString("gameplaySceneName");
    c.RoomNamePrefix = NumberFormat(r, "RoomNamePrefix");
    c.PlayerNamePrefix = NumberFormat(r, "PlayerNamePrefix");
    const std::string server = r.NonEmptyString("DefaultServer");
    // The file holds the region as a name. A name without a matching code is refused here, so
    // DefaultServer is always set from a known region.
    const std::optional<SeverRegionCode> code = RegionFromName(server);
    if (!code)
        throw FieldError(r.Field("DefaultServer"), "a region code", JsonFields::Describe(server));
    c.DefaultServer = *code;
    // The upper bound is the last position of the region list. -1 is also accepted, so code that
    // uses this as an index must handle it first.
    c.PendingRegion = r.Int("PendingRegion", -1, kRegionListPositions - 1);
    const json& sizes = r.Array("maxPlayers", 1);
    for (size_t i = 0; i < sizes.size(); ++i)
        c.maxPlayers.push_back(JsonFields::ValueInt(sizes[i], r.Item("maxPlayers", i), 1, 255));
    c.nameCharacterLimit = r.Int("nameCharacterLimit", 1, 64);
    c.publicRoomNameRetries = r.Int("publicRoomNameRetries", 0, 10);
    r.Finish();
}

// Builds the curve from [time, value] pairs, both within 0 to 1. Times must rise strictly: [0, 1],
// [0.5, 0.3], [1, 0] is accepted, but a second key at 0.5 is refused, because two keys at one time
// would leave a zero-length step between them.
FadeCurve ReadCurve(const json& keys, const std::string& path) {
    std::vector<FadeCurve::Key> out;
    for (size_t i = 0; i < keys.size(); ++i) {
        const std::string item = fmt::format("{}[{}]", path, i);
        const json& key = keys[i];
        if (!key.is_array() || key.size() != 2)
            throw FieldError(item, "a pair [time, value]", JsonFields::Describe(key));
        const float time = JsonFields::ValueNumber(key[0], item + "[0]", 0, 1);
        const float value = JsonFields::ValueNumber(key[1], item + "[1]", 0, 1);
        if (!out.empty() && time <= out.back().time)
            throw FieldError(item + "[0]", "a time after the previous key's");
        out.push_back({time, value});
    }
    return FadeCurve(std::move(out));
}

void ReadRegionList(ObjectReader& r, MenuContent& c) {
    c.regionList = r.Strings("regionList", false);
    // The labels must equal the position table entry by entry, since the dropdown hands its bare
    // position to the connection manager. If the first two labels were swapped, picking the first
    // would pass 0 and choose the region whose label stands second. The count is compared first so
    // that the loop can index both lists.
    const auto expected = RegionListLabels();
    if (c.regionList.size() != expected.size())
        throw FieldError(r.Field("regionList"),
                         fmt::format("{} labels, one per list position", expected.size()),
                         fmt::format("{}", c.regionList.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        if (c.regionList[i] != expected[i])
            throw FieldError(r.Item("regionList", i), fmt::format("\"{}\"", expected[i]),
                             JsonFields::Describe(c.regionList[i]));
    }
}

void ReadWindows(ObjectReader& r, MenuContent& c) {
    // The minimum is 9 + 1 = 10 windows, so that the reserved-name window exists. It also covers
    // the fixed indices 0 to 5 that the scene builder uses. The order in the file is the order of
    // the indices.
    const json& windows = r.Array("windows", MenuContent::kReservedNameWindow + 1);
    for (size_t i = 0; i < windows.size(); ++i) {
        ObjectReader w(windows[i], r.Item("windows", i));
        c.windows.push_back({w.NonEmptyString("name"), w.String("heading")});
        w.Finish();
    }
}

void ReadTexts(const json& value, const std::string& path, MenuContent& c) {
    ObjectReader r(value, path);
    c.noRoomsText = r.String("noRooms");
    c.roomJoinFailedText = r.String("roomJoinFailed");
    c.disconnectedText = r.String("disconnected");
    c.kickedText = r.String("kicked");
    c.enterPasswordText = r.String("enterPassword");
    c.autoRegionText = r.String("autoRegion");
    r.Finish();
}

void ReadRoomRow(const json& value, const std::string& path, MenuContent& c) {
    ObjectReader r(value, path);
    c.lockSprite = r.NonEmptyString("lockSprite");
    c.unlockSprite = r.NonEmptyString("unlockSprite");
    r.Finish();
}

}  // namespace

// Gives either content or an error, never both. The readers write into a local object, which
// reaches the result only after the whole document has passed, so a half-filled MenuContent is
// dropped with the failure.
MenuContentLoad ParseMenuContent(std::string_view text, std::string_view source) {
    MenuContentLoad load;
    auto content = std::make_shared<MenuContent>();
    const std::optional<std::string> error =
        JsonFields::ReadDocument(text, source, [&](const json& root) {
            ObjectReader r(root, "");
            ReadConnection(r.Object("connection"), "connection", *content);
            content->fadeCurve = ReadCurve(r.Array("fadeCurve", 2), "fadeCurve");
            ReadRegionList(r, *content);
            ReadWindows(r, *content);
            ReadTexts(r.Object("texts"), "texts", *content);
            ReadRoomRow(r.Object("roomRow"), "roomRow", *content);
            r.Finish();
        });
    if (error) {
        load.error = *error;
        return load;
    }
    load.content = std::move(content);
    return load;
}

std::shared_ptr<const MenuContent> MenuContent::Shared() {
    // Immutable once parsed; every device reads the same content.
    static std::once_flag once;
    static std::shared_ptr<const MenuContent> shared;
    // call_once makes threads that arrive together wait for a single parse. Fatal has to end the
    // program here, because the lines after each check use the text and the content
    // unconditionally.
    std::call_once(once, [] {
        const std::filesystem::path path = ContentPaths::DataDir() / "menu.json";
        const std::optional<std::string> text = ContentPaths::ReadText(path);
        if (!text) Fatal("content error: " + ContentPaths::CannotRead(path));
        MenuContentLoad load = ParseMenuContent(*text, path.filename().string());
        if (!load) Fatal("content error: " + load.error);
        shared = load.content;
    });
    return shared;
}

}  // namespace pinehunt
