/*
 * Holds the wording of the texts declared in zr_GameTexts.h. The strings are built during static
 * initialization, so a static initializer in another source file must not read them: the order
 * between files is not fixed. In texts with placeholders a brace meant literally would have to be
 * doubled, as fmt reads a single one as a placeholder.
 */
#include "lobby/zr_GameTexts.h"

namespace pinehunt {

const std::string zr_GameTexts::Players = "Players";
// This and the six texts after it are display names of modes. Rooms carry GameModeName(mode)
// instead, so rewording one here does not change matchmaking.
const std::string zr_GameTexts::IAMBIGFOOT = "I am Bigfoot";
const std::string zr_GameTexts::COOPS = "Co-op";
const std::string zr_GameTexts::CTF = "Capture The Flag";
const std::string zr_GameTexts::SND = "Search And Destroy";
const std::string zr_GameTexts::CP = "Cover Point";
const std::string zr_GameTexts::GR = "Gun Race";
const std::string zr_GameTexts::LSM = "Last Man Standing";
const std::string zr_GameTexts::PickUpMedicalKit = "Pick up medical kit";
const std::string zr_GameTexts::PickUpAmmoKit = "Pick up Ammo";
// The key in brackets is fixed text and does not follow a change of the key binding. The color tag
// closes right after the placeholder, so just the inserted name is tinted.
const std::string zr_GameTexts::PickUpWeapon = "Press [E] for pick up <color=#70ABFF>{0}</color>";
const std::string zr_GameTexts::PickUpWeaponEquipped =
    "<color=#70ABFF>{0}</color> is already equipped.";
// Two lines in one label: with "Sam" the second shows Sam in black at size 14. The tags close in
// the reverse order of opening; keep that when editing.
const std::string zr_GameTexts::PlayerStart =
    "PLAYER STAR:\n<size=14><color=black>{0}</color></size>";
const std::string zr_GameTexts::Killed = "Killed";
const std::string zr_GameTexts::HeadShot = "HeadShot!";
const std::string zr_GameTexts::JoinedInMatch = "Joined in the match";
const std::string zr_GameTexts::LeftOfMatch = "Left of match";
const std::string zr_GameTexts::CommittedSuicide = "Has committed suicide";
const std::string zr_GameTexts::DeathByFall = "Death by Fall";
const std::string zr_GameTexts::KilledEnemy = "Killed Enemy";
const std::string zr_GameTexts::HeatShotBonus = "HeadShot Bonus";
// The trailing space is part of the text, so that whatever is appended stands apart from it.
const std::string zr_GameTexts::JoinIn = "Join in ";
// Takes three values: "Sam", 3 and 10 make the second line "Sam | 3/10".
const std::string zr_GameTexts::GRPlayerWinning =
    "PLAYER WINNING:\n<size=10><color=black>{0} | {1}/{2}</color></size>";
const std::string zr_GameTexts::NoLimit = "No Limit";
const std::string zr_GameTexts::Spectating = "Spectating";
const std::string zr_GameTexts::KillingInAction = "KILLED IN ACTION";
const std::string zr_GameTexts::ServerMesagge = "[Server]";
// The sender tag is written out here, not taken from ServerMesagge, so a change to one needs the
// same change in the other.
const std::string zr_GameTexts::OpenChatStart = "[Server]: Press 'T' or 'Y' for open chat box";
const std::string zr_GameTexts::NoOneWonName = "No One";
const std::string zr_GameTexts::AFKWarning = "You are AFK, you will be kicked in: {0}";
// This text and the next hold no placeholder. fmt ignores surplus arguments, so a number passed to
// them would vanish without an error; it has to be shown separately.
const std::string zr_GameTexts::FinalOneMatch = "Return to Lobby in";
const std::string zr_GameTexts::FinalRounds = "Next Round in";
const std::string zr_GameTexts::FinalWinner = "Won this round!";
const std::string zr_GameTexts::NoRoomsCreated =
    "THERE ARE NOT ROOMS CREATED YET, CREATE ONE TO PLAY.";
const std::string zr_GameTexts::Spectators = "<b>{0}</b> SPECTATORS";
// The first value is the count so far and the second the total: 2 and 4 give "2 OF 4" in bold.
const std::string zr_GameTexts::WaitingPlayers = "WAITING FOR PLAYERS <b>{0} OF {1}</b>";
const std::string zr_GameTexts::RespawnIn = "RESPAWN IN: {0}";
const std::string zr_GameTexts::LoadingLocalContent = "LOADING LOCAL GAME CONTENT...";
const std::string zr_GameTexts::ConnectingToGameServer = "CONNECTING TO FOG SERVER...";
// The large bold heading closes its tags before the line break, so the cause below it appears in
// the label's normal size.
const std::string zr_GameTexts::DisconnectCause =
    "<size=60><b>OPPS!</b></size>\nCOULD NOT CONNECT TO THE SERVER.\nCAUSE: {0}";
const std::string zr_GameTexts::CaptureTheFlag = "Has capture Flag";
const std::string zr_GameTexts::ObtainedFlag = "Obtained at the {0} flag";
const std::string zr_GameTexts::CoverPointTime = "COVER POINT IN: <b>{0}</b>";
const std::string zr_GameTexts::FireTypeAuto = "AUTO";
const std::string zr_GameTexts::FireTypeSemi = "SEMI";
const std::string zr_GameTexts::FireTypeSingle = "SINGLE";
// The position is the choice: 0 Disable, 1 Enable, 2 Force Enable. Reordering the entries would
// change what a stored or passed index shows.
const std::array<std::string, 3> zr_GameTexts::AntiStropicOptions = {"Disable", "Enable",
                                                                     "Force Enable"};
// In this group of four the label is bold and the number after it plain.
const std::string zr_GameTexts::RoomsCreated = "<b>ROOMS CREATED:</b> {0}";
const std::string zr_GameTexts::PlayersOnline = "<b>PLAYERS ONLINE:</b> {0}";
const std::string zr_GameTexts::PlayersPlaying = "<b>PLAYERS PLAYING:</b> {0}";
const std::string zr_GameTexts::PlayersInLobby = "<b>PLAYERS IN LOBBY:</b> {0}";
const std::string zr_GameTexts::KickConfirmation = "{0} HAS BEEN KICKED!";
const std::string zr_GameTexts::KickFailed = "{0} HAS NOT BEEN KICKED!";
const std::string zr_GameTexts::VoteBy = "VOTE BY: {0}";
const std::string zr_GameTexts::KickQuestion = "KICK '{0}'?";
const std::string zr_GameTexts::YouVote = "YOU VOTE {0}";
const std::string zr_GameTexts::Kills = "Kills";
const std::string zr_GameTexts::Deaths = "Deaths";
const std::string zr_GameTexts::Score = "Score";
const std::string zr_GameTexts::TimePlayed = "Time Played";
// The plus sign is fixed text: the default ScoreForWinMatch of 100 reads "Win Match: +100", and a
// negative value would show both signs.
const std::string zr_GameTexts::WinMatch = "Win Match: +{0}";
const std::string zr_GameTexts::TotalScore = "Total Score";

// The size must equal the number of names: one name more does not compile, while one fewer
// compiles and leaves an empty string at the end. Change the size here and in the header together.
const std::array<std::string, 87> zr_GameTexts::RandomNames = {
    "Aaron",  "Abel",   "Adam",  "Alan",  "Albert", "Alex",   "Alfred", "Andrew", "Arthur",
    "Austin", "Barry",  "Ben",   "Bill",  "Bobby",  "Brad",   "Brian",  "Bruce",  "Carl",
    "Chad",   "Chris",  "Clark", "Colin", "Craig",  "Dale",   "Dan",    "Dave",   "Dean",
    "Dennis", "Derek",  "Dylan", "Eddie", "Edgar",  "Elliot", "Emil",   "Eric",   "Evan",
    "Felix",  "Frank",  "Fred",  "Gary",  "George", "Glen",   "Greg",   "Hank",   "Harold",
    "Harvey", "Henry",  "Hugo",  "Ian",   "Isaac",  "Jack",   "Jake",   "James",  "Jason",
    "Jeff",   "Jesse",  "Joel",  "John",  "Jordan", "Karl",   "Keith",  "Kevin",  "Kyle",
    "Lance",  "Leo",    "Liam",  "Louis", "Luke",   "Marcus", "Mark",   "Martin", "Max",
    "Miles",  "Nathan", "Neil",  "Nick",  "Noah",   "Oliver", "Oscar",  "Owen",   "Paul",
    "Peter",  "Ralph",  "Ray",   "Roger", "Ryan",   "Sam"};

}  // namespace pinehunt
