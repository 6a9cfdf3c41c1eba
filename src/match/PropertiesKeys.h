#pragma once
// The keys of the networked player and room properties and the device keys the network
// layer of the game stores. Matched exactly, letter case included.

#include <array>
#include <string_view>

namespace pinehunt {

struct PropertiesKeys {
    PropertiesKeys() = delete;

    // Player properties.
    static constexpr std::string_view TeamKey = "Team";
    static constexpr std::string_view KillsKey = "Kills";
    static constexpr std::string_view KillKeyBigfoot = "KillBigfoot";
    static constexpr std::string_view KillKeyDeamonLoard = "KillDeamonLoard";
    static constexpr std::string_view KillKeyGolem = "KillGolem";
    static constexpr std::string_view KillKeyWareWolf = "KillWareWolf";
    static constexpr std::string_view KillWolf = "KillWolf";
    static constexpr std::string_view KillFeralPig = "KillFeralPig";
    static constexpr std::string_view KillBear = "KillBear";
    static constexpr std::string_view KillPlayer = "KillPlayer";
    static constexpr std::string_view DeathsKey = "Deaths";
    static constexpr std::string_view ScoreKey = "Score";
    static constexpr std::string_view UserRole = "UserRole";
    static constexpr std::string_view KickKey = "Kick";
    // Written by AddDieCount only; nothing reads it.
    static constexpr std::string_view DeathKey = "Death";

    // Room properties.
    static constexpr std::string_view GameModeKey = "GameMode";
    static constexpr std::string_view RoomPassworld = "RoomPassworld";
    static constexpr std::string_view WithBots = "withbots";
    static constexpr std::string_view Offline = "Offline";

    // Device keys.
    static constexpr std::string_view PlayerName = "tovra.game.username";
    static constexpr std::string_view PreferredRegion = "tovra.lobby.region";
    static constexpr std::string_view MuteVoiceChat = "tovra.settings.mutevoicechat";

    // The nine kill values that a match start and the menu's summary send as 0 together,
    // in the order they are sent.
    static constexpr std::array<std::string_view, 9> MatchKillValues = {
        KillsKey, KillKeyBigfoot, KillKeyDeamonLoard, KillKeyWareWolf, KillKeyGolem,
        KillBear, KillFeralPig,   KillWolf,           KillPlayer};
};

}  // namespace pinehunt
