/*
 * Declares the texts as static members read by name through the class, with their wording kept in
 * zr_GameTexts.cpp, so that rewording one recompiles that file alone. A new text needs both a
 * declaration here and a definition there; without the definition, code that uses it fails to
 * link.
 */
#pragma once
// The user-visible texts of the lobby, the match and the multiplayer interface, and the
// first names given to bots. Immutable: filled before first use and shared by every device.
// Texts may hold rich-text tags (<b>, <size=N>, <color=...>) and the placeholders {0}, {1}
// and {2}, which callers fill with fmt::format(fmt::runtime(text), ...).

#include <array>
#include <string>

namespace pinehunt {

class zr_GameTexts {
  public:
    // The class is just a scope for the constants, so creating an object of it is a compile error.
    zr_GameTexts() = delete;

    static const std::string Players;
    static const std::string IAMBIGFOOT;
    static const std::string COOPS;
    static const std::string CTF;
    static const std::string SND;
    static const std::string CP;
    static const std::string GR;
    static const std::string LSM;
    static const std::string PickUpMedicalKit;
    static const std::string PickUpAmmoKit;
    // Takes one value, as does PickUpWeaponEquipped.
    static const std::string PickUpWeapon;
    static const std::string PickUpWeaponEquipped;
    static const std::string PlayerStart;
    static const std::string Killed;
    static const std::string HeadShot;
    static const std::string JoinedInMatch;
    static const std::string LeftOfMatch;
    static const std::string CommittedSuicide;
    static const std::string DeathByFall;
    static const std::string KilledEnemy;
    static const std::string HeatShotBonus;
    static const std::string JoinIn;
    // Takes three values. fmt::runtime turns off the compile-time check, so a missing one throws
    // fmt::format_error when the text is filled.
    static const std::string GRPlayerWinning;
    static const std::string NoLimit;
    static const std::string Spectating;
    static const std::string KillingInAction;
    static const std::string ServerMesagge;
    static const std::string OpenChatStart;
    static const std::string NoOneWonName;
    static const std::string AFKWarning;
    static const std::string FinalOneMatch;
    static const std::string FinalRounds;
    static const std::string FinalWinner;
    static const std::string NoRoomsCreated;
    static const std::string Spectators;
    // Takes two values, in the order they are shown.
    static const std::string WaitingPlayers;
    static const std::string RespawnIn;
    static const std::string LoadingLocalContent;
    static const std::string ConnectingToGameServer;
    // Takes one value, the cause, which fmt inserts as it is: braces inside it are not read as
    // placeholders.
    static const std::string DisconnectCause;
    static const std::string CaptureTheFlag;
    static const std::string ObtainedFlag;
    static const std::string CoverPointTime;
    static const std::string FireTypeAuto;
    static const std::string FireTypeSemi;
    static const std::string FireTypeSingle;
    // Indexes 0 to 2 are valid; operator[] does not check the range.
    static const std::array<std::string, 3> AntiStropicOptions;
    static const std::string RoomsCreated;
    static const std::string PlayersOnline;
    static const std::string PlayersPlaying;
    static const std::string PlayersInLobby;
    static const std::string KickConfirmation;
    static const std::string KickFailed;
    static const std::string VoteBy;
    // Takes one value, which the text itself puts in single quotes, so pass it without them.
    static const std::string KickQuestion;
    static const std::string YouVote;
    static const std::string Kills;
    static const std::string Deaths;
    static const std::string Score;
    static const std::string TimePlayed;
    static const std::string WinMatch;
    static const std::string TotalScore;
    // Plain first names given to bots; all different.
    static const std::array<std::string, 87> RandomNames;
};

}  // namespace pinehunt
