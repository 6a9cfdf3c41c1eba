/*
 * Builds the property table and the options a room is created with, and reads the mode and the
 * offline flag back from such a table. RoomOptionsFor takes its table from RoomPropertiesFor.
 * AutoMatchFilter repeats the values a Public or Custom room gets there, so a change to one must
 * be made in the other as well.
 */
#include "lobby/RoomSetup.h"

#include <string>

namespace pinehunt {

namespace {
// Keys are Values, not plain strings, because the same table also holds the boolean key of
// PublicFlag().
Value Key(std::string_view name) {
    return Value(name);
}
}  // namespace

PropertyTable RoomPropertiesFor(RoomPath path, GameMode mode) {
    PropertyTable props;
    props.Set(Key(RoomKeys::GameMode), Value(GameModeName(mode)));
    if (path != RoomPath::Friend) props.Set(Key(RoomKeys::RoomPassworld), Value(std::string()));
    // Custom counts as public here, so it carries the flag value the automatic match asks for;
    // SinglePlayer and Friend store false.
    props.Set(RoomKeys::PublicFlag(), Value(path == RoomPath::Public || path == RoomPath::Custom));
    props.Set(Key(RoomKeys::WithBots), Value(true));
    props.Set(Key(RoomKeys::Offline), Value(path == RoomPath::SinglePlayer));
    return props;
}

RoomOptions RoomOptionsFor(RoomPath path, GameMode mode, int maxPlayers) {
    RoomOptions o;
    o.customRoomProperties = RoomPropertiesFor(path, mode);
    o.customRoomPropertiesForLobby = {Key(RoomKeys::GameMode), Key(RoomKeys::RoomPassworld),
                                      Key(RoomKeys::WithBots), Key(RoomKeys::Offline)};
    o.cleanupCacheOnLeave = true;
    const RoomOptions serviceDefaults;
    switch (path) {
        case RoomPath::SinglePlayer:
            o.maxPlayers = 1;
            // This is the one path that sets isVisible and isOpen; the others keep what a default
            // RoomOptions holds.
            o.isVisible = false;
            o.isOpen = false;
            o.publishUserId = true;
            o.emptyRoomTtl = 0;
            break;
        case RoomPath::Public:
            o.maxPlayers = maxPlayers;
            // Keeps this path on the service's own values, where the other paths set true and 0.
            o.publishUserId = serviceDefaults.publishUserId;
            o.emptyRoomTtl = serviceDefaults.emptyRoomTtl;
            break;
        case RoomPath::Custom:
        case RoomPath::Friend:
            o.maxPlayers = maxPlayers;
            o.publishUserId = true;
            o.emptyRoomTtl = 0;
            break;
    }
    return o;
}

PropertyTable AutoMatchFilter(GameMode mode) {
    PropertyTable expected;
    expected.Set(Key(RoomKeys::GameMode), Value(GameModeName(mode)));
    expected.Set(RoomKeys::PublicFlag(), Value(true));
    expected.Set(Key(RoomKeys::RoomPassworld), Value(std::string()));
    expected.Set(Key(RoomKeys::WithBots), Value(true));
    return expected;
}

std::optional<GameMode> RoomGameMode(const PropertyTable& props) {
    const Value* value = props.Find(Key(RoomKeys::GameMode));
    if (value == nullptr) return GameMode::COOPS;
    // The type is checked before as<> is dereferenced: a number stored under the key gives none,
    // not the COOPS of a missing key.
    if (!value->is<std::string>()) return std::nullopt;
    return GameModeFromName(*value->as<std::string>());
}

bool RoomIsOffline(const PropertyTable& props) {
    const Value* value = props.Find(Key(RoomKeys::Offline));
    return value != nullptr && value->get<bool>(false);
}

}  // namespace pinehunt
