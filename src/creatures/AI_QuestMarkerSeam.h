#pragma once
// The quest seam of the bot hunters: while the in-game quest is number 10 (kill a hunter),
// one bot carries the shown quest marker. When that bot dies or goes, the marker passes to
// a living bot drawn uniformly from the bot list (none when no bot is left).
//
// This is the bots' side only; the in-match quest tracking owns the quest number and shows
// the first marker, and may replace this seam with its own hand-on.

namespace pinehunt {

class BotHealth;

namespace BotQuestMarkerSeam {

inline constexpr int kKillHunterQuest = 10;

// The current in-game quest is number 10 (false without a match or a quest provider).
bool KillHunterQuestIsCurrent();
// `leaving` dies or is destroyed: when quest 10 is current and its marker is shown, show
// the marker of a bot drawn uniformly from the other listed bots and hide this one.
void HandOn(BotHealth& leaving);

}  // namespace BotQuestMarkerSeam

}  // namespace pinehunt
