/*
 * Holds the player-facing texts to their exact wording, fills two of the templates through the
 * formatter, and checks the pool of random first names. The texts are static strings that carry
 * their own markup and numbered placeholders, so a change of a single character can alter what a
 * caller gets after formatting. The table guards the wording, the second test the order of the
 * arguments, and the last the size and spelling of the name pool.
 */
#include "lobby/zr_GameTexts.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace pinehunt {
namespace {

using T = zr_GameTexts;

// The text is held by reference, not copied, so each entry has to name a string object that
// outlives the table; the static texts do.
struct TextCase {
    const std::string& actual;
    const char* expected;
};

// The comparison is exact, including case, line breaks, colour tags and the trailing space of
// "Join in ", to which a caller can append directly. A deliberate change of wording has to be made
// in this table too.
TEST(GameTexts, EveryTextAsWritten) {
    const std::vector<TextCase> cases = {
        {T::Players, "Players"},
        {T::IAMBIGFOOT, "I am Bigfoot"},
        {T::COOPS, "Co-op"},
        {T::CTF, "Capture The Flag"},
        {T::SND, "Search And Destroy"},
        {T::CP, "Cover Point"},
        {T::GR, "Gun Race"},
        {T::LSM, "Last Man Standing"},
        {T::PickUpMedicalKit, "Pick up medical kit"},
        {T::PickUpAmmoKit, "Pick up Ammo"},
        {T::PickUpWeapon, "Press [E] for pick up <color=#70ABFF>{0}</color>"},
        {T::PickUpWeaponEquipped, "<color=#70ABFF>{0}</color> is already equipped."},
        {T::PlayerStart, "PLAYER STAR:\n<size=14><color=black>{0}</color></size>"},
        {T::Killed, "Killed"},
        {T::HeadShot, "HeadShot!"},
        {T::JoinedInMatch, "Joined in the match"},
        {T::LeftOfMatch, "Left of match"},
        {T::CommittedSuicide, "Has committed suicide"},
        {T::DeathByFall, "Death by Fall"},
        {T::KilledEnemy, "Killed Enemy"},
        {T::HeatShotBonus, "HeadShot Bonus"},
        {T::JoinIn, "Join in "},
        {T::GRPlayerWinning, "PLAYER WINNING:\n<size=10><color=black>{0} | {1}/{2}</color></size>"},
        {T::NoLimit, "No Limit"},
        {T::Spectating, "Spectating"},
        {T::KillingInAction, "KILLED IN ACTION"},
        {T::ServerMesagge, "[Server]"},
        {T::OpenChatStart, "[Server]: Press 'T' or 'Y' for open chat box"},
        {T::NoOneWonName, "No One"},
        {T::AFKWarning, "You are AFK, you will be kicked in: {0}"},
        {T::FinalOneMatch, "Return to Lobby in"},
        {T::FinalRounds, "Next Round in"},
        {T::FinalWinner, "Won this round!"},
        {T::NoRoomsCreated, "THERE ARE NOT ROOMS CREATED YET, CREATE ONE TO PLAY."},
        {T::Spectators, "<b>{0}</b> SPECTATORS"},
        {T::WaitingPlayers, "WAITING FOR PLAYERS <b>{0} OF {1}</b>"},
        {T::RespawnIn, "RESPAWN IN: {0}"},
        {T::LoadingLocalContent, "LOADING LOCAL GAME CONTENT..."},
        {T::ConnectingToGameServer, "CONNECTING TO FOG SERVER..."},
        {T::DisconnectCause,
         "<size=60><b>OPPS!</b></size>\nCOULD NOT CONNECT TO THE SERVER.\nCAUSE: {0}"},
        {T::CaptureTheFlag, "Has capture Flag"},
        {T::ObtainedFlag, "Obtained at the {0} flag"},
        {T::CoverPointTime, "COVER POINT IN: <b>{0}</b>"},
        {T::FireTypeAuto, "AUTO"},
        {T::FireTypeSemi, "SEMI"},
        {T::FireTypeSingle, "SINGLE"},
        {T::AntiStropicOptions[0], "Disable"},
        {T::AntiStropicOptions[1], "Enable"},
        {T::AntiStropicOptions[2], "Force Enable"},
        {T::RoomsCreated, "<b>ROOMS CREATED:</b> {0}"},
        {T::PlayersOnline, "<b>PLAYERS ONLINE:</b> {0}"},
        {T::PlayersPlaying, "<b>PLAYERS PLAYING:</b> {0}"},
        {T::PlayersInLobby, "<b>PLAYERS IN LOBBY:</b> {0}"},
        {T::KickConfirmation, "{0} HAS BEEN KICKED!"},
        {T::KickFailed, "{0} HAS NOT BEEN KICKED!"},
        {T::VoteBy, "VOTE BY: {0}"},
        {T::KickQuestion, "KICK '{0}'?"},
        {T::YouVote, "YOU VOTE {0}"},
        {T::Kills, "Kills"},
        {T::Deaths, "Deaths"},
        {T::Score, "Score"},
        {T::TimePlayed, "Time Played"},
        {T::WinMatch, "Win Match: +{0}"},
        {T::TotalScore, "Total Score"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

TEST(GameTexts, PlaceholdersFillWithTheFormatter) {
    // The formatter checks literal format strings at compile time; these are ordinary strings, so
    // runtime() moves the check to the call. The arguments go in by number: {0} is Ann, {1} is 3
    // and {2} is 10.
    EXPECT_EQ(fmt::format(fmt::runtime(T::GRPlayerWinning), "Ann", 3, 10),
              "PLAYER WINNING:\n<size=10><color=black>Ann | 3/10</color></size>");
    EXPECT_EQ(fmt::format(fmt::runtime(T::WaitingPlayers), 1, 4),
              "WAITING FOR PLAYERS <b>1 OF 4</b>");
}

TEST(GameTexts, EightySevenDistinctPlainFirstNames) {
    // A set drops duplicates, so equal sizes of list and set prove that no name occurs twice.
    const std::set<std::string> distinct(T::RandomNames.begin(), T::RandomNames.end());
    EXPECT_EQ(T::RandomNames.size(), 87u);
    EXPECT_EQ(distinct.size(), 87u);
    for (const auto& name : T::RandomNames) {
        // Ends the test on an empty name, because the next line reads its first character.
        ASSERT_FALSE(name.empty());
        // The character functions take values of unsigned char; a negative char passed directly
        // would be undefined behaviour.
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(name[0]))) << name;
        // Letters only, so a name holds no spaces, digits, brackets or markup characters.
        for (const char c : name)
            EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(c))) << name;
    }
}

}  // namespace
}  // namespace pinehunt
