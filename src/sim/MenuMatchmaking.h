#pragma once
// How a simulated phone gets from the menu into a match: the path it takes (the start
// button's mode) and the presses it makes there, through the matchmaking port as the start
// button does, with the friend room's name and password typed into the menu's fields.
//
// Main loop of the phone's device (the caller makes it current).

#include <optional>
#include <string>
#include <string_view>

namespace pinehunt {

class NetworkConnectionManager;

enum class MatchPath { Coop, Bigfoot, Single, Friends };

std::string_view MatchPathName(MatchPath path);
std::optional<MatchPath> MatchPathFromName(std::string_view name);

// The friend room of a run: its name and a password drawn from the run's seed.
struct FriendRoom {
    std::string name;
    std::string password;
};
FriendRoom FriendRoomFor(uint64_t seed);

// The phone's menu can take a start: its connection manager is in the lobby (for the
// friend join, the friend's room is listed too).
bool ReadyToStart(MatchPath path, bool firstPhone, const FriendRoom& room);
// Presses start for the path: the first phone makes the room (public by the automatic
// match, or the friend room), the others find it (join random, or by name and password).
// Through the main menu's mode button and Start, as a player; false when the menu has no
// such buttons to press.
bool PressStart(MatchPath path, bool firstPhone, const FriendRoom& room);
// Why the phone is still in the menu, if the menu says so ("" when it does not).
std::string MenuFailure();

}  // namespace pinehunt
